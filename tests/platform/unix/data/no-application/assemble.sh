#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
put() {
    install -D -m "$1" -o root -g root -T -- "$2" "$3" || failed "${3##*/}"
}
lock() {
    find "$1" ! -user 0 -prune -o -type d \( -perm /1022 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( -perm /6022 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o -perm /022 \) -print -quit)" ]
}
remove() {
    rm -rf -- "$@" && return 0
    for path in "$@"; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            failed "${path##*/}"
        fi
    done
}
fresh() {
    rm -rf -- "$1" && mkdir -m 700 -- "$1" && mkdir -- "$1/new" "$1/old"
}

umask 022
stage="/T/.HxStage.Halvexa"
tree="$stage/new/Halvexa"
fresh "/usr/local/.HxStage.Halvexa" || failed "/usr/local"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    { lock "/T/Halvexa" && { cp -al -- "/T/Halvexa" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/Halvexa" "$tree"; }; }; } || failed "Halvexa"
else
    mkdir -- "$tree" || failed "Halvexa"
fi
remove \
    "$tree"/Manuals
{ chown -hR root:root "$tree" && chmod -R a-st,u=rwX,go=rX "$tree"; } || failed "Halvexa"

put 644 "/T/Halvexa temp/scripts"/"Halvexa.log" "/usr/local/.HxStage.Halvexa/new/Halvexa.log"
rm -rf -- "$stage/pkg"

exit "$status"