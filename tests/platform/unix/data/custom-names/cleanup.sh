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

if [ -d "/T/My \"Show\" \$HOME \`id\` a\\b" ] && [ ! -L "/T/My \"Show\" \$HOME \`id\` a\\b" ]; then
    lock "/T/My \"Show\" \$HOME \`id\` a\\b" || failed "/T/My \"Show\" \$HOME \`id\` a\\b"
fi
remove \
    /usr/local/lib/Qt \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/*.aeb \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/*.ini \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/*.txt \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/*.eff \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/*.cfg \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/System \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/Tools \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/GRIDMO \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora" \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh" \
    "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals \
    /usr/bin/Gridmo.sh \
    /usr/share/applications/gridmo.desktop \
    /usr/bin/SkyVo.sh \
    /usr/share/applications/skyvo.desktop \
    /usr/local/lib/libftd2xx.* \
    /usr/local/lib/libusb-0.1.*

exit "$status"