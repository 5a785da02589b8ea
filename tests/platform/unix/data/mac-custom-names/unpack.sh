#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
unpack() {
    if mkdir -- "$stage/pkg/$2" &&
        case "$2" in
        *.zip) unzip -qq "$1" -d "$stage/pkg/$2" ;;
        *) cp -- "$1" "$stage/pkg/$2/$2" ;;
        esac &&
        [ -z "$(find "$stage/pkg/$2" \( ! -type f ! -type d -o -perm -4000 -o -perm -2000 \) -print)" ]; then
        return 0
    fi
    rm -rf -- "${stage:?}/pkg/$2"
    return 1
}

umask 022
stage="/T/.HxStage.Lumora"
if mkdir -p -- "/T" && rm -rf -- "$stage" && mkdir -m 700 -- "$stage" &&
    mkdir -- "$stage/pkg" "$stage/new" "$stage/old"; then
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Common.zip" "Common.zip" || failed "Common.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Firmwares.zip" "Firmwares.zip" || failed "Firmwares.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Firmwares.ini" "Firmwares.ini" || failed "Firmwares.ini"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/lumora.cfg" "lumora.cfg" || failed "lumora.cfg"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Manuals.zip" "Manuals.zip" || failed "Manuals.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/ffmpeg.zip" "ffmpeg.zip" || failed "ffmpeg.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/fmod.zip" "fmod.zip" || failed "fmod.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Tools.zip" "Tools.zip" || failed "Tools.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Misc.zip" "Misc.zip" || failed "Misc.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Cuebox.zip" "Cuebox.zip" || failed "Cuebox.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Cuebox.icns" "Cuebox.icns" || failed "Cuebox.icns"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Stagel.zip" "Stagel.zip" || failed "Stagel.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Stagel.icns" "Stagel.icns" || failed "Stagel.icns"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Stagel2.zip" "Stagel2.zip" || failed "Stagel2.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Stagel2.icns" "Stagel2.icns" || failed "Stagel2.icns"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/GRIDMO.zip" "GRIDMO.zip" || failed "GRIDMO.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Gridmo.icns" "Gridmo.icns" || failed "Gridmo.icns"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/SkyVo.zip" "SkyVo.zip" || failed "SkyVo.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/SkyVo.icns" "SkyVo.icns" || failed "SkyVo.icns"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Setup.zip" "Setup.zip" || failed "Setup.zip"
    unpack "/T/My \"Show\" \$HOME \`id\` a\\b temp/Drivers.zip" "Drivers.zip" || failed "Drivers.zip"
else
    failed "Common.zip"
    failed "Firmwares.zip"
    failed "Firmwares.ini"
    failed "lumora.cfg"
    failed "Manuals.zip"
    failed "ffmpeg.zip"
    failed "fmod.zip"
    failed "Tools.zip"
    failed "Misc.zip"
    failed "Cuebox.zip"
    failed "Cuebox.icns"
    failed "Stagel.zip"
    failed "Stagel.icns"
    failed "Stagel2.zip"
    failed "Stagel2.icns"
    failed "GRIDMO.zip"
    failed "Gridmo.icns"
    failed "SkyVo.zip"
    failed "SkyVo.icns"
    failed "Setup.zip"
    failed "Drivers.zip"
fi
exit "$status"