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
stage="/T/.HxStage.Halvexa"
tree="$stage/new/Halvexa"
mkdir -p -- "/usr/share/doc/Halvexa" || failed Manuals
mkdir -p -- /etc/udev/rules.d || failed "60-Halvexa.rules"
fresh "/usr/local/lib/.HxStage.Halvexa" || failed "/usr/local/lib"
fresh "/usr/share/applications/.HxStage.Halvexa" || failed "/usr/share/applications"
fresh "/usr/bin/.HxStage.Halvexa" || failed "/usr/bin"
fresh "/usr/share/doc/Halvexa/.HxStage.Halvexa" || failed "/usr/share/doc/Halvexa"
fresh "/etc/udev/rules.d/.HxStage.Halvexa" || failed "/etc/udev/rules.d"
fresh "/usr/local/.HxStage.Halvexa" || failed "/usr/local"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    { lock "/T/Halvexa" && { cp -al -- "/T/Halvexa" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/Halvexa" "$tree"; }; }; } || failed "Halvexa"
else
    mkdir -- "$tree" || failed "Halvexa"
fi
remove \
    "$tree"/*.aeb \
    "$tree"/*.ini \
    "$tree"/*.txt \
    "$tree"/*.eff \
    "$tree"/*.cfg \
    "$tree"/System \
    "$tree"/Tools \
    "$tree"/Cuebox \
    "$tree"/Cuebox.sh \
    "$tree"/Stagel \
    "$tree"/Stagel.sh \
    "$tree"/Stagel2 \
    "$tree"/Stagel2.sh \
    "$tree"/GRIDMO \
    "$tree"/Gridmo.sh \
    "$tree"/SkyVo \
    "$tree"/SkyVo.sh \
    "$tree"/Vizo \
    "$tree"/Vizo_Data \
    "$tree"/"setup_win_halvexa" \
    "$tree"/"setup_win_halvexa.sh" \
    "$tree"/Manuals
place "$stage/pkg/Common.zip" "$tree" || failed "Common.zip"
place "$stage/pkg/Firmwares.ini" "$tree" || failed "Firmwares.ini"
put 755 "/T/Halvexa temp/scripts"/Cuebox.sh "$tree"/Cuebox.sh
mode 755 "$tree"/Cuebox
put 755 "/T/Halvexa temp/scripts"/Stagel.sh "$tree"/Stagel.sh
mode 755 "$tree"/Stagel
put 755 "/T/Halvexa temp/scripts"/Stagel2.sh "$tree"/Stagel2.sh
mode 755 "$tree"/Stagel2
put 755 "/T/Halvexa temp/scripts"/Gridmo.sh "$tree"/Gridmo.sh
mode 755 "$tree"/GRIDMO
put 755 "/T/Halvexa temp/scripts"/SkyVo.sh "$tree"/SkyVo.sh
mode 755 "$tree"/SkyVo
mode 755 "$tree"/Vizo
if [ -e "$tree"/Setup ]; then
    mv -fT -- "$tree"/Setup "$tree"/"setup_win_halvexa" || failed "setup_win_halvexa"
fi
put 755 "/T/Halvexa temp/scripts"/"setup_win_halvexa.sh" "$tree"/"setup_win_halvexa.sh"
mode 755 "$tree"/"setup_win_halvexa"
put 644 "/T/Halvexa temp/scripts"/Versions.ini "$tree"/Versions.ini
{ chown -hR root:root "$tree" && chmod -R a-st,u=rwX,go=rX "$tree"; } || failed "Halvexa"

{ mv -- "$stage/pkg/Qt.zip/Qt" "/usr/local/lib/.HxStage.Halvexa/new/Qt" &&
    chown -hR root:root "/usr/local/lib/.HxStage.Halvexa/new/Qt" && chmod -R a-st,u=rwX,go=rX "/usr/local/lib/.HxStage.Halvexa/new/Qt"; } || failed Qt
put 644 "/T/Halvexa temp/scripts"/cuebox.desktop "/usr/share/applications/.HxStage.Halvexa/new/cuebox.desktop"
ln -s -- "/T/Halvexa"/Cuebox.sh "/usr/bin/.HxStage.Halvexa/new/Cuebox.sh" || failed Cuebox.sh
put 644 "/T/Halvexa temp/scripts"/stagel.desktop "/usr/share/applications/.HxStage.Halvexa/new/stagel.desktop"
ln -s -- "/T/Halvexa"/Stagel.sh "/usr/bin/.HxStage.Halvexa/new/Stagel.sh" || failed Stagel.sh
put 644 "/T/Halvexa temp/scripts"/stagel2.desktop "/usr/share/applications/.HxStage.Halvexa/new/stagel2.desktop"
ln -s -- "/T/Halvexa"/Stagel2.sh "/usr/bin/.HxStage.Halvexa/new/Stagel2.sh" || failed Stagel2.sh
put 644 "/T/Halvexa temp/scripts"/gridmo.desktop "/usr/share/applications/.HxStage.Halvexa/new/gridmo.desktop"
ln -s -- "/T/Halvexa"/Gridmo.sh "/usr/bin/.HxStage.Halvexa/new/Gridmo.sh" || failed Gridmo.sh
put 644 "/T/Halvexa temp/scripts"/skyvo.desktop "/usr/share/applications/.HxStage.Halvexa/new/skyvo.desktop"
ln -s -- "/T/Halvexa"/SkyVo.sh "/usr/bin/.HxStage.Halvexa/new/SkyVo.sh" || failed SkyVo.sh
ln -s -- "/T/Halvexa"/Manuals "/usr/share/doc/Halvexa/.HxStage.Halvexa/new/Manuals" || failed Manuals

put 644 "/T/Halvexa temp/scripts"/"60-Halvexa.rules" "/etc/udev/rules.d/.HxStage.Halvexa/new/60-Halvexa.rules"
put 755 "$stage/pkg/Drivers.zip/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Halvexa/new/libftd2xx.so.1.3.6"
put 755 "$stage/pkg/Drivers.zip/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Halvexa/new/libusb-0.1.so.4.4.4"
ln -s -- /usr/local/lib/libftd2xx.so.1.3.6 "/usr/local/lib/.HxStage.Halvexa/new/libftd2xx.so" || failed libftd2xx.so
ln -s -- /usr/local/lib/libusb-0.1.so.4.4.4 "/usr/local/lib/.HxStage.Halvexa/new/libusb-0.1.so.4" || failed libusb-0.1.so.4

put 644 "/T/Halvexa temp/scripts"/"Halvexa.log" "/usr/local/.HxStage.Halvexa/new/Halvexa.log"
rm -rf -- "$stage/pkg"

exit "$status"