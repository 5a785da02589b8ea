#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
put() {
    if { [ ! -L "$3" ] || rm -f -- "$3"; } && [ ! -d "$3" ] && mkdir -p -- "${3%/*}"; then
        install -m "$1" -o 0 -g 0 -- "$2" "$3" || failed "${3##*/}"
    else
        failed "${3##*/}"
    fi
}
lock() {
    find "$1" ! -user 0 -prune -o -type d \( -perm -1000 -o -perm -020 -o -perm -002 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( -perm -4000 -o -perm -2000 -o -perm -020 -o -perm -002 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o -perm -020 -o -perm -002 \) -print -quit)" ]
}
remove() {
    rm -rf -- "$@" && return 0
    for path in "$@"; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            failed "${path##*/}"
        fi
    done
}

umask 022
stage="/T/.HxStage.Halvexa"
tree="$stage/new/Halvexa"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    { lock "/T/Halvexa" && { cp -pPRc -- "/T/Halvexa" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/Halvexa" "$tree"; }; }; } || failed "Halvexa"
else
    mkdir -- "$tree" || failed "Halvexa"
fi
remove \
    "$tree"/Manuals
{ chown -hR root "$tree" && chmod -R u=rwX,go=rX "$tree" && chgrp -hR staff "$tree"; } || failed "Halvexa"

put 644 "/T/Halvexa temp/scripts"/"Halvexa.log" "/T/.HxStage.Halvexa/new/Halvexa.log"
rm -rf -- "$stage/pkg"

exit "$status"