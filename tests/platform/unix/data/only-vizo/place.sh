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
place() {
    if [ -d "$1" ] && [ ! -L "$1" ] && [ -d "$2" ] && [ ! -L "$2" ]; then
        for entry in "$1"/* "$1"/.[!.]* "$1"/..?*; do
            if [ -e "$entry" ] || [ -L "$entry" ]; then
                place "$entry" "$2/${entry##*/}" || return 1
            fi
        done
    else
        if [ -e "$2" ] || [ -L "$2" ]; then
            rm -rf -- "$2" || return 1
        fi
        mv -fT -- "$1" "$2"
    fi
}
unpack() {
    case "$2" in
    *.zip) unzip -o -qq "$1" -d "$stage/$2" ;;
    *) mkdir -- "$stage/$2" && cp -- "$1" "$stage/$2/$2" ;;
    esac || { rm -rf -- "${stage:?}/$2"; false; }
}
placed() {
    [ ! -d "$stage/$1" ] || place "$stage/$1" "$inst"
}

umask 022
inst="/T/Halvexa"
if mkdir -p -- "$inst" && [ ! -L "$inst" ] && [ -d "$inst" ] && lock "$inst" &&
    rm -rf -- "$inst"/.HxStage.* && stage=$(mktemp -d "$inst/.HxStage.XXXXXX"); then
    unpack "/T/Halvexa temp/Common.zip" "Common.zip" || failed "Common.zip"
    unpack "/T/Halvexa temp/Firmwares.ini" "Firmwares.ini" || failed "Firmwares.ini"
    if chown -hR root:root "$stage" && chmod -R a-st,u=rwX,go=rX "$stage"; then
        placed "Common.zip" || failed "Common.zip"
        placed "Firmwares.ini" || failed "Firmwares.ini"
    else
        failed "Common.zip"
        failed "Firmwares.ini"
    fi
    rm -rf -- "$stage"
else
    failed "Common.zip"
    failed "Firmwares.ini"
fi
exit "$status"