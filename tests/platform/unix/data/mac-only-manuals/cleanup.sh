#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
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

if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    lock "/T/Halvexa" || failed "/T/Halvexa"
fi
remove \
    "/T/Halvexa"/Manuals

exit "$status"