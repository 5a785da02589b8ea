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
    /usr/local/lib/Qt \
    "/T/Halvexa"/*.aeb \
    "/T/Halvexa"/*.ini \
    "/T/Halvexa"/*.txt \
    "/T/Halvexa"/*.eff \
    "/T/Halvexa"/*.cfg \
    "/T/Halvexa"/System \
    "/T/Halvexa"/Tools \
    /usr/bin/Cuebox.sh \
    "/T/Halvexa"/Cuebox \
    "/T/Halvexa"/Cuebox.sh \
    /usr/share/applications/cuebox.desktop \
    /usr/bin/Stagel.sh \
    "/T/Halvexa"/Stagel \
    "/T/Halvexa"/Stagel.sh \
    /usr/share/applications/stagel.desktop \
    /usr/bin/Stagel2.sh \
    "/T/Halvexa"/Stagel2 \
    "/T/Halvexa"/Stagel2.sh \
    /usr/share/applications/stagel2.desktop \
    /usr/bin/Gridmo.sh \
    "/T/Halvexa"/GRIDMO \
    "/T/Halvexa"/Gridmo.sh \
    /usr/share/applications/gridmo.desktop \
    /usr/bin/SkyVo.sh \
    "/T/Halvexa"/SkyVo \
    "/T/Halvexa"/SkyVo.sh \
    /usr/share/applications/skyvo.desktop \
    "/T/Halvexa"/Vizo \
    "/T/Halvexa"/Vizo_Data \
    "/T/Halvexa"/"setup_win_halvexa" \
    "/T/Halvexa"/"setup_win_halvexa.sh" \
    "/T/Halvexa"/Manuals \
    /usr/local/lib/libftd2xx.* \
    /usr/local/lib/libusb-0.1.*

exit "$status"