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

{ rm -rf /usr/local/lib/Qt && cp -R "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Qt /usr/local/lib/Qt &&
    chown -hR root:root /usr/local/lib/Qt && chmod -R a-st,u=rwX,go=rX /usr/local/lib/Qt; } || failed Qt

# Doc
{ mkdir -p /usr/share/doc/"Lumora" && ln -sfn "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals /usr/share/doc/"Lumora"/Manuals; } || failed Manuals

# Shortcuts
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/gridmo.desktop /usr/share/applications/gridmo.desktop
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Gridmo.sh "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh

mode 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/GRIDMO
ln -sfn "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh /usr/bin/Gridmo.sh || failed Gridmo.sh

put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/skyvo.desktop /usr/share/applications/skyvo.desktop
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/SkyVo.sh "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh

mode 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo
ln -sfn "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh /usr/bin/SkyVo.sh || failed SkyVo.sh

if [ -e "/T/My \"Show\" \$HOME \`id\` a\\b"/Setup ]; then
    mv -fT "/T/My \"Show\" \$HOME \`id\` a\\b"/Setup "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora" || failed "setup_win_lumora"
fi
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/"setup_win_lumora.sh" "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh"

mode 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora"

exit "$status"