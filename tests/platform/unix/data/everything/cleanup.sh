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

if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    lock "/T/Halvexa" || failed "/T/Halvexa"
fi
remove /usr/local/lib/Qt
remove "/T/Halvexa"/*.aeb
remove "/T/Halvexa"/*.ini
remove "/T/Halvexa"/*.txt
remove "/T/Halvexa"/*.eff
remove "/T/Halvexa"/*.cfg

remove "/T/Halvexa"/System
remove "/T/Halvexa"/Tools
remove /usr/bin/Cuebox.sh
remove "/T/Halvexa"/Cuebox
remove "/T/Halvexa"/Cuebox.sh
remove /usr/share/applications/cuebox.desktop
remove /usr/bin/Stagel.sh
remove "/T/Halvexa"/Stagel
remove "/T/Halvexa"/Stagel.sh
remove /usr/share/applications/stagel.desktop
remove /usr/bin/Stagel2.sh
remove "/T/Halvexa"/Stagel2
remove "/T/Halvexa"/Stagel2.sh
remove /usr/share/applications/stagel2.desktop
remove /usr/bin/Gridmo.sh
remove "/T/Halvexa"/GRIDMO
remove "/T/Halvexa"/Gridmo.sh
remove /usr/share/applications/gridmo.desktop
remove /usr/bin/SkyVo.sh
remove "/T/Halvexa"/SkyVo
remove "/T/Halvexa"/SkyVo.sh
remove /usr/share/applications/skyvo.desktop
remove "/T/Halvexa"/Vizo
remove "/T/Halvexa"/Vizo_Data
remove "/T/Halvexa"/"setup_win_halvexa"
remove "/T/Halvexa"/"setup_win_halvexa.sh"

remove "/T/Halvexa"/Manuals

# FTDI drivers
remove /usr/local/lib/libftd2xx.*

# Lib USB drivers
remove /usr/local/lib/libusb-0.1.*

exit "$status"