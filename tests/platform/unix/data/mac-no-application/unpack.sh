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
stage="/T/.HxStage.Halvexa"
if mkdir -p -- "/T" && rm -rf -- "$stage" && mkdir -m 700 -- "$stage" &&
    mkdir -- "$stage/pkg" "$stage/new" "$stage/old"; then
    unpack "/T/Halvexa temp/Common.zip" "Common.zip" || failed "Common.zip"
    unpack "/T/Halvexa temp/Firmwares.zip" "Firmwares.zip" || failed "Firmwares.zip"
    unpack "/T/Halvexa temp/Firmwares.ini" "Firmwares.ini" || failed "Firmwares.ini"
    unpack "/T/Halvexa temp/halvexa.cfg" "halvexa.cfg" || failed "halvexa.cfg"
    unpack "/T/Halvexa temp/ffmpeg.zip" "ffmpeg.zip" || failed "ffmpeg.zip"
    unpack "/T/Halvexa temp/fmod.zip" "fmod.zip" || failed "fmod.zip"
    unpack "/T/Halvexa temp/Tools.zip" "Tools.zip" || failed "Tools.zip"
    unpack "/T/Halvexa temp/Misc.zip" "Misc.zip" || failed "Misc.zip"
    unpack "/T/Halvexa temp/Setup.zip" "Setup.zip" || failed "Setup.zip"
    unpack "/T/Halvexa temp/Drivers.zip" "Drivers.zip" || failed "Drivers.zip"
else
    failed "Common.zip"
    failed "Firmwares.zip"
    failed "Firmwares.ini"
    failed "halvexa.cfg"
    failed "ffmpeg.zip"
    failed "fmod.zip"
    failed "Tools.zip"
    failed "Misc.zip"
    failed "Setup.zip"
    failed "Drivers.zip"
fi
exit "$status"