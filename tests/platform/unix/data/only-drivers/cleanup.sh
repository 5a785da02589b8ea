#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
lock() {
    find "$1" -type d \( ! -user root -o -perm /1022 \) -exec chown root:root {} \; -exec chmod 755 {} \; &&
        find "$1" ! -type d ! -type f ! -user root -exec rm -f {} + &&
        find "$1" -type f \( ! -user root -o -perm /6022 -o ! -perm -444 \) \
            -exec chown root:root {} + -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user root -o -perm /022 \) -print -quit)" ]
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
    /usr/local/lib/libftd2xx.* \
    /usr/local/lib/libusb-0.1.*

exit "$status"