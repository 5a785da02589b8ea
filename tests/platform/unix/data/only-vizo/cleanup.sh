#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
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

if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    lock "/T/Halvexa" || failed "/T/Halvexa"
fi
remove \
    /usr/local/lib/Qt \
    "/T/Halvexa"/*.aeb \
    "/T/Halvexa"/*.ini \
    "/T/Halvexa"/*.txt \
    "/T/Halvexa"/*.eff \
    "/T/Halvexa"/*.cfg \
    "/T/Halvexa"/System \
    "/T/Halvexa"/Tools \
    "/T/Halvexa"/Vizo \
    "/T/Halvexa"/Vizo_Data \
    "/T/Halvexa"/"setup_win_halvexa" \
    "/T/Halvexa"/"setup_win_halvexa.sh"

exit "$status"