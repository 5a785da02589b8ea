#!/bin/sh

swap() {
    if [ -e "$1" ] || [ -L "$1" ]; then
        mv -fT -- "$1" "$2/old/${1##*/}" || return 1
    fi
    [ "$3" = 0 ] || mv -fT -- "$2/new/${1##*/}" "$1"
}

umask 022
journal="/usr/local/Lumora.journal"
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

undo "/usr/local/Lumora.log" "/usr/local/.HxStage.Lumora" 1
undo "/usr/local/lib/libusb-0.1.so.4" "/usr/local/lib/.HxStage.Lumora" 1
undo "/usr/local/lib/libftd2xx.so" "/usr/local/lib/.HxStage.Lumora" 1
undo "/usr/local/lib/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Lumora" 1
undo "/usr/local/lib/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Lumora" 1
undo "/etc/udev/rules.d/60-Lumora.rules" "/etc/udev/rules.d/.HxStage.Lumora" 1
undo "/usr/share/doc/Lumora/Manuals" "/usr/share/doc/Lumora/.HxStage.Lumora" 1
undo "/usr/bin/SkyVo.sh" "/usr/bin/.HxStage.Lumora" 1
undo "/usr/share/applications/skyvo.desktop" "/usr/share/applications/.HxStage.Lumora" 1
undo "/usr/bin/Gridmo.sh" "/usr/bin/.HxStage.Lumora" 1
undo "/usr/share/applications/gridmo.desktop" "/usr/share/applications/.HxStage.Lumora" 1
undo "/usr/local/lib/Qt" "/usr/local/lib/.HxStage.Lumora" 1
undo "/T/My \"Show\" \$HOME \`id\` a\\b" "/T/.HxStage.Lumora" 1
[ "$status" = 0 ] && rm -rf -- "/T/.HxStage.Lumora" "/usr/local/lib/.HxStage.Lumora" "/usr/share/applications/.HxStage.Lumora" "/usr/bin/.HxStage.Lumora" "/usr/share/doc/Lumora/.HxStage.Lumora" "/etc/udev/rules.d/.HxStage.Lumora" "/usr/local/.HxStage.Lumora" && rm -f -- "/usr/local/Lumora.journal"
exit "$status"
HX_JOURNAL_END
} && mv -f -- "$journal.new" "$journal" || exit 1
if
    swap "/T/My \"Show\" \$HOME \`id\` a\\b" "/T/.HxStage.Lumora" 1 &&
    swap "/usr/local/lib/Qt" "/usr/local/lib/.HxStage.Lumora" 1 &&
    swap "/usr/share/applications/gridmo.desktop" "/usr/share/applications/.HxStage.Lumora" 1 &&
    swap "/usr/bin/Gridmo.sh" "/usr/bin/.HxStage.Lumora" 1 &&
    swap "/usr/share/applications/skyvo.desktop" "/usr/share/applications/.HxStage.Lumora" 1 &&
    swap "/usr/bin/SkyVo.sh" "/usr/bin/.HxStage.Lumora" 1 &&
    swap "/usr/share/doc/Lumora/Manuals" "/usr/share/doc/Lumora/.HxStage.Lumora" 1 &&
    swap "/etc/udev/rules.d/60-Lumora.rules" "/etc/udev/rules.d/.HxStage.Lumora" 1 &&
    swap "/usr/local/lib/libftd2xx.so.1.3.6" "/usr/local/lib/.HxStage.Lumora" 1 &&
    swap "/usr/local/lib/libusb-0.1.so.4.4.4" "/usr/local/lib/.HxStage.Lumora" 1 &&
    swap "/usr/local/lib/libftd2xx.so" "/usr/local/lib/.HxStage.Lumora" 1 &&
    swap "/usr/local/lib/libusb-0.1.so.4" "/usr/local/lib/.HxStage.Lumora" 1 &&
    swap "/usr/local/Lumora.log" "/usr/local/.HxStage.Lumora" 1 &&
    rm -f -- "$journal"; then
    rm -rf -- "/T/.HxStage.Lumora" "/usr/local/lib/.HxStage.Lumora" "/usr/share/applications/.HxStage.Lumora" "/usr/bin/.HxStage.Lumora" "/usr/share/doc/Lumora/.HxStage.Lumora" "/etc/udev/rules.d/.HxStage.Lumora" "/usr/local/.HxStage.Lumora"
    service udev restart >&2
    exit 0
fi
sh "$journal" >&2
exit 1