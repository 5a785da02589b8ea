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

{ rm -rf /usr/local/lib/Qt && cp -R "/T/Halvexa temp"/Qt /usr/local/lib/Qt &&
    chown -hR root:root /usr/local/lib/Qt && chmod -R a-st,u=rwX,go=rX /usr/local/lib/Qt; } || failed Qt

# Doc
{ mkdir -p /usr/share/doc/"Halvexa" && ln -sfn "/T/Halvexa"/Manuals /usr/share/doc/"Halvexa"/Manuals; } || failed Manuals

# Shortcuts
put 644 "/T/Halvexa temp"/cuebox.desktop /usr/share/applications/cuebox.desktop
put 755 "/T/Halvexa temp"/Cuebox.sh "/T/Halvexa"/Cuebox.sh

mode 755 "/T/Halvexa"/Cuebox
ln -sfn "/T/Halvexa"/Cuebox.sh /usr/bin/Cuebox.sh || failed Cuebox.sh

put 644 "/T/Halvexa temp"/stagel.desktop /usr/share/applications/stagel.desktop
put 755 "/T/Halvexa temp"/Stagel.sh "/T/Halvexa"/Stagel.sh

mode 755 "/T/Halvexa"/Stagel
ln -sfn "/T/Halvexa"/Stagel.sh /usr/bin/Stagel.sh || failed Stagel.sh

put 644 "/T/Halvexa temp"/stagel2.desktop /usr/share/applications/stagel2.desktop
put 755 "/T/Halvexa temp"/Stagel2.sh "/T/Halvexa"/Stagel2.sh

mode 755 "/T/Halvexa"/Stagel2
ln -sfn "/T/Halvexa"/Stagel2.sh /usr/bin/Stagel2.sh || failed Stagel2.sh

put 644 "/T/Halvexa temp"/gridmo.desktop /usr/share/applications/gridmo.desktop
put 755 "/T/Halvexa temp"/Gridmo.sh "/T/Halvexa"/Gridmo.sh

mode 755 "/T/Halvexa"/GRIDMO
ln -sfn "/T/Halvexa"/Gridmo.sh /usr/bin/Gridmo.sh || failed Gridmo.sh

put 644 "/T/Halvexa temp"/skyvo.desktop /usr/share/applications/skyvo.desktop
put 755 "/T/Halvexa temp"/SkyVo.sh "/T/Halvexa"/SkyVo.sh

mode 755 "/T/Halvexa"/SkyVo
ln -sfn "/T/Halvexa"/SkyVo.sh /usr/bin/SkyVo.sh || failed SkyVo.sh

mode 755 "/T/Halvexa"/Vizo
if [ -e "/T/Halvexa"/Setup ]; then
    mv -fT "/T/Halvexa"/Setup "/T/Halvexa"/"setup_win_halvexa" || failed "setup_win_halvexa"
fi
put 755 "/T/Halvexa temp"/"setup_win_halvexa.sh" "/T/Halvexa"/"setup_win_halvexa.sh"

mode 755 "/T/Halvexa"/"setup_win_halvexa"

exit "$status"