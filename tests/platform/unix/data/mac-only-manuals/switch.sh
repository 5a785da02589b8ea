#!/bin/sh

swap() {
    if [ -e "$1" ] || [ -L "$1" ]; then
        mv -f -- "$1" "$2/old/${1##*/}" || return 1
    fi
    [ "$3" = 0 ] || mv -f -- "$2/new/${1##*/}" "$1"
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

undo "/T/Halvexa.log" "/T/.HxStage.Halvexa" 1
undo "/T/Halvexa" "/T/.HxStage.Halvexa" 1
[ "$status" = 0 ] && rm -rf -- "/T/.HxStage.Halvexa" && rm -f -- "/usr/local/Halvexa.journal"
exit "$status"
HX_JOURNAL_END
} && mv -f -- "$journal.new" "$journal" || exit 1
if
    swap "/T/Halvexa" "/T/.HxStage.Halvexa" 1 &&
    swap "/T/Halvexa.log" "/T/.HxStage.Halvexa" 1 &&
    rm -f -- "$journal"; then
    rm -rf -- "/T/.HxStage.Halvexa"
    exit 0
fi
sh "$journal" >&2
exit 1