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
mode 755 "/T/Halvexa"/Vizo
if [ -e "/T/Halvexa"/Setup ]; then
    mv -fT "/T/Halvexa"/Setup "/T/Halvexa"/"setup_win_halvexa" || failed "setup_win_halvexa"
fi
put 755 "/T/Halvexa temp"/"setup_win_halvexa.sh" "/T/Halvexa"/"setup_win_halvexa.sh"

mode 755 "/T/Halvexa"/"setup_win_halvexa"

exit "$status"