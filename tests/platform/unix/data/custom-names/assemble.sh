#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
put() {
    install -D -m "$1" -o root -g root -T -- "$2" "$3" || failed "${3##*/}"
}
mode() {
    if [ -L "$2" ] || { [ -e "$2" ] && [ ! -f "$2" ]; }; then
        failed "${2##*/}"
    elif [ -e "$2" ]; then
        chmod "$1" "$2" || failed "${2##*/}"
    fi
}
lock() {
    find "$1" ! -user 0 -prune -o -type d \( -perm /1022 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( -perm /6022 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o -perm /022 \) -print -quit)" ]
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
stage="/T/.HxStage.Lumora"
tree="$stage/new/My \"Show\" \$HOME \`id\` a\\b"
mkdir -p -- "/usr/share/doc/Lumora" || failed Manuals
mkdir -p -- /etc/udev/rules.d || failed "60-Lumora.rules"
fresh "/usr/local/lib/.HxStage.Lumora" || failed "/usr/local/lib"
fresh "/usr/share/applications/.HxStage.Lumora" || failed "/usr/share/applications"
fresh "/usr/bin/.HxStage.Lumora" || failed "/usr/bin"
fresh "/usr/share/doc/Lumora/.HxStage.Lumora" || failed "/usr/share/doc/Lumora"
fresh "/etc/udev/rules.d/.HxStage.Lumora" || failed "/etc/udev/rules.d"
fresh "/usr/local/.HxStage.Lumora" || failed "/usr/local"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/My \"Show\" \$HOME \`id\` a\\b" ] && [ ! -L "/T/My \"Show\" \$HOME \`id\` a\\b" ]; then
    { lock "/T/My \"Show\" \$HOME \`id\` a\\b" && { cp -al -- "/T/My \"Show\" \$HOME \`id\` a\\b" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/My \"Show\" \$HOME \`id\` a\\b" "$tree"; }; }; } || failed "My \"Show\" \$HOME \`id\` a\\b"
else
    mkdir -- "$tree" || failed "My \"Show\" \$HOME \`id\` a\\b"
fi
remove \
    "$tree"/*.aeb \
    "$tree"/*.ini \
    "$tree"/*.txt \
    "$tree"/*.eff \
    "$tree"/*.cfg \
    "$tree"/System \
    "$tree"/Tools \
    "$tree"/GRIDMO \
    "$tree"/Gridmo.sh \
    "$tree"/SkyVo \
    "$tree"/SkyVo.sh \
    "$tree"/"setup_win_lumora" \
    "$tree"/"setup_win_lumora.sh" \
    "$tree"/Manuals
place "$stage/pkg/Common.zip" "$tree" || failed "Common.zip"
place "$stage/pkg/Firmwares.ini" "$tree" || failed "Firmwares.ini"
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Gridmo.sh "$tree"/Gridmo.sh
mode 755 "$tree"/GRIDMO
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/SkyVo.sh "$tree"/SkyVo.sh
mode 755 "$tree"/SkyVo
if [ -e "$tree"/Setup ]; then
    mv -fT -- "$tree"/Setup "$tree"/"setup_win_lumora" || failed "setup_win_lumora"
fi
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/"setup_win_lumora.sh" "$tree"/"setup_win_lumora.sh"
mode 755 "$tree"/"setup_win_lumora"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Versions.ini "$tree"/Versions.ini
{ chown -hR root:root "$tree" && chmod -R a-st,u=rwX,go=rX "$tree"; } || failed "My \"Show\" \$HOME \`id\` a\\b"

{ mv -- "$stage/pkg/Qt.zip/Qt" "/usr/local/lib/.HxStage.Lumora/new/Qt" &&
    chown -hR root:root "/usr/local/lib/.HxStage.Lumora/new/Qt" && chmod -R a-st,u=rwX,go=rX "/usr/local/lib/.HxStage.Lumora/new/Qt"; } || failed Qt
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/gridmo.desktop "/usr/share/applications/.HxStage.Lumora/new/gridmo.desktop"
ln -s -- "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh "/usr/bin/.HxStage.Lumora/new/Gridmo.sh" || failed Gridmo.sh
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/skyvo.desktop "/usr/share/applications/.HxStage.Lumora/new/skyvo.desktop"
ln -s -- "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh "/usr/bin/.HxStage.Lumora/new/SkyVo.sh" || failed SkyVo.sh
ln -s -- "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals "/usr/share/doc/Lumora/.HxStage.Lumora/new/Manuals" || failed Manuals

put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/"60-Lumora.rules" "/etc/udev/rules.d/.HxStage.Lumora/new/60-Lumora.rules"
put 755 "$stage/pkg/Drivers.zip/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Lumora/new/libftd2xx.so.1.3.6"
put 755 "$stage/pkg/Drivers.zip/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Lumora/new/libusb-0.1.so.4.4.4"
ln -s -- /usr/local/lib/libftd2xx.so.1.3.6 "/usr/local/lib/.HxStage.Lumora/new/libftd2xx.so" || failed libftd2xx.so
ln -s -- /usr/local/lib/libusb-0.1.so.4.4.4 "/usr/local/lib/.HxStage.Lumora/new/libusb-0.1.so.4" || failed libusb-0.1.so.4

put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/"Lumora.log" "/usr/local/.HxStage.Lumora/new/Lumora.log"
rm -rf -- "$stage/pkg"

exit "$status"