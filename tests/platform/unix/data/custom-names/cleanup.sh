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
remove() {
    rm -rf -- "$@" || failed "${1##*/}"
}

if [ -d "/T/My \"Show\" \$HOME \`id\` a\\b" ] && [ ! -L "/T/My \"Show\" \$HOME \`id\` a\\b" ]; then
    lock "/T/My \"Show\" \$HOME \`id\` a\\b" || failed "/T/My \"Show\" \$HOME \`id\` a\\b"
fi
remove /usr/local/lib/Qt
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/*.aeb
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/*.ini
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/*.txt
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/*.eff
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/*.cfg

remove "/T/My \"Show\" \$HOME \`id\` a\\b"/System
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/Tools
remove /usr/bin/Gridmo.sh
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/GRIDMO
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh
remove /usr/share/applications/gridmo.desktop
remove /usr/bin/SkyVo.sh
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh
remove /usr/share/applications/skyvo.desktop
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora"
remove "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh"

remove "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals

# FTDI drivers
remove /usr/local/lib/libftd2xx.*

# Lib USB drivers
remove /usr/local/lib/libusb-0.1.*

exit "$status"