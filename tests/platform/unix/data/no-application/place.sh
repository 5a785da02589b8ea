#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
lock() {
    find "$1" -type d \( ! -user root -o -perm /7022 \) -exec chown root:root {} \; -exec chmod 755 {} \; &&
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
        rm -rf -- "$2" && mv -fT -- "$1" "$2"
    fi
}
package() {
    mkdir -- "$stage/$2" &&
        case "$2" in
        *.zip) unzip -o -qq "$1" -d "$stage/$2" ;;
        *) cp -- "$1" "$stage/$2/$2" ;;
        esac &&
        chown -hR root:root "$stage/$2" && chmod -R a-st,u=rwX,go=rX "$stage/$2" &&
        place "$stage/$2" "$inst"
}

umask 022
inst="/T/Halvexa"
if mkdir -p -- "$inst" && [ ! -L "$inst" ] && [ -d "$inst" ] && lock "$inst" &&
    rm -rf -- "$inst"/.HxStage.* && stage=$(mktemp -d "$inst/.HxStage.XXXXXX"); then
    package "/T/Halvexa temp/Common.zip" "Common.zip" || failed "Common.zip"
    package "/T/Halvexa temp/Firmwares.ini" "Firmwares.ini" || failed "Firmwares.ini"
    rm -rf -- "$stage"
else
    failed "Common.zip"
    failed "Firmwares.ini"
fi
exit "$status"