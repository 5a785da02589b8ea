#!/bin/sh

swap() {
    if [ -e "$1" ] || [ -L "$1" ]; then
        mv -fT -- "$1" "$2/old/${1##*/}" || return 1
    fi
    [ "$3" = 0 ] || mv -fT -- "$2/new/${1##*/}" "$1"
}

umask 022
journal="/usr/local/Halvexa.journal"
# The way back, where only root can write, before the first rename.
{ cat >"$journal.new" <<'HX_JOURNAL_END'
#!/bin/sh

status=0
undo() {
    if [ -e "$2/old/${1##*/}" ] || [ -L "$2/old/${1##*/}" ]; then
        { { [ ! -e "$1" ] && [ ! -L "$1" ]; } || rm -rf -- "$1"; } && mv -f -- "$2/old/${1##*/}" "$1" || status=1
    elif [ "$3" = 1 ] && [ ! -e "$2/new/${1##*/}" ] && [ ! -L "$2/new/${1##*/}" ]; then
        rm -rf -- "$1" || status=1
    fi
}

undo "/usr/local/Halvexa.log" "/usr/local/.HxStage.Halvexa" 1
undo "/usr/local/lib/libusb-0.1.so.4" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libftd2xx.so" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/etc/udev/rules.d/60-Halvexa.rules" "/etc/udev/rules.d/.HxStage.Halvexa" 1
undo "/usr/share/doc/Halvexa/Manuals" "/usr/share/doc/Halvexa/.HxStage.Halvexa" 1
undo "/usr/bin/SkyVo.sh" "/usr/bin/.HxStage.Halvexa" 1
undo "/usr/share/applications/skyvo.desktop" "/usr/share/applications/.HxStage.Halvexa" 1
undo "/usr/bin/Gridmo.sh" "/usr/bin/.HxStage.Halvexa" 1
undo "/usr/share/applications/gridmo.desktop" "/usr/share/applications/.HxStage.Halvexa" 1
undo "/usr/bin/Stagel2.sh" "/usr/bin/.HxStage.Halvexa" 1
undo "/usr/share/applications/stagel2.desktop" "/usr/share/applications/.HxStage.Halvexa" 1
undo "/usr/bin/Stagel.sh" "/usr/bin/.HxStage.Halvexa" 1
undo "/usr/share/applications/stagel.desktop" "/usr/share/applications/.HxStage.Halvexa" 1
undo "/usr/bin/Cuebox.sh" "/usr/bin/.HxStage.Halvexa" 1
undo "/usr/share/applications/cuebox.desktop" "/usr/share/applications/.HxStage.Halvexa" 1
undo "/usr/local/lib/Qt" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/T/Halvexa" "/T/.HxStage.Halvexa" 1
[ "$status" = 0 ] && rm -rf -- "/T/.HxStage.Halvexa" "/usr/local/lib/.HxStage.Halvexa" "/usr/share/applications/.HxStage.Halvexa" "/usr/bin/.HxStage.Halvexa" "/usr/share/doc/Halvexa/.HxStage.Halvexa" "/etc/udev/rules.d/.HxStage.Halvexa" "/usr/local/.HxStage.Halvexa" && rm -f -- "/usr/local/Halvexa.journal"
exit "$status"
HX_JOURNAL_END
} && mv -f -- "$journal.new" "$journal" || exit 1
if
    swap "/T/Halvexa" "/T/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/Qt" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/share/applications/cuebox.desktop" "/usr/share/applications/.HxStage.Halvexa" 1 &&
    swap "/usr/bin/Cuebox.sh" "/usr/bin/.HxStage.Halvexa" 1 &&
    swap "/usr/share/applications/stagel.desktop" "/usr/share/applications/.HxStage.Halvexa" 1 &&
    swap "/usr/bin/Stagel.sh" "/usr/bin/.HxStage.Halvexa" 1 &&
    swap "/usr/share/applications/stagel2.desktop" "/usr/share/applications/.HxStage.Halvexa" 1 &&
    swap "/usr/bin/Stagel2.sh" "/usr/bin/.HxStage.Halvexa" 1 &&
    swap "/usr/share/applications/gridmo.desktop" "/usr/share/applications/.HxStage.Halvexa" 1 &&
    swap "/usr/bin/Gridmo.sh" "/usr/bin/.HxStage.Halvexa" 1 &&
    swap "/usr/share/applications/skyvo.desktop" "/usr/share/applications/.HxStage.Halvexa" 1 &&
    swap "/usr/bin/SkyVo.sh" "/usr/bin/.HxStage.Halvexa" 1 &&
    swap "/usr/share/doc/Halvexa/Manuals" "/usr/share/doc/Halvexa/.HxStage.Halvexa" 1 &&
    swap "/etc/udev/rules.d/60-Halvexa.rules" "/etc/udev/rules.d/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libftd2xx.so" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libusb-0.1.so.4" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Halvexa.log" "/usr/local/.HxStage.Halvexa" 1 &&
    rm -f -- "$journal"; then
    rm -rf -- "/T/.HxStage.Halvexa" "/usr/local/lib/.HxStage.Halvexa" "/usr/share/applications/.HxStage.Halvexa" "/usr/bin/.HxStage.Halvexa" "/usr/share/doc/Halvexa/.HxStage.Halvexa" "/etc/udev/rules.d/.HxStage.Halvexa" "/usr/local/.HxStage.Halvexa"
    service udev restart >&2
    exit 0
fi
sh "$journal" >&2
exit 1