#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
unpack() {
    mkdir -- "$stage/pkg/$2" && cp -- "$1" "$stage/pkg/$2.in" &&
        [ "$(shasum -a 256 <"$stage/pkg/$2.in")" = "$3  -" ] &&
        case "$2" in
        *.zip) unzip -qq "$stage/pkg/$2.in" -d "$stage/pkg/$2" ;;
        *) cp -- "$stage/pkg/$2.in" "$stage/pkg/$2/$2" ;;
        esac &&
        [ -z "$(find "$stage/pkg/$2" \( ! -type f ! -type d -o -perm -4000 -o -perm -2000 \) -print)" ]
    unpacked=$?
    rm -f -- "$stage/pkg/$2.in"
    [ "$unpacked" = 0 ] || { rm -rf -- "${stage:?}/pkg/$2"; return 1; }
}

umask 022
stage="/T/.HxStage.Halvexa"
if mkdir -p -- "/T" && rm -rf -- "$stage" && mkdir -m 700 -- "$stage" &&
    mkdir -- "$stage/pkg" "$stage/new" "$stage/old"; then
    unpack "/T/Halvexa temp/Common.zip" "Common.zip" f23900df826aebc2cfa27a9abae0b78a1e78c708f0ab640ab64d6f1233dc074d || failed "Common.zip"
    unpack "/T/Halvexa temp/Firmwares.zip" "Firmwares.zip" 2706284f35e637eef280d21a7866d8cfab031d81deff8bad399739a79e73772b || failed "Firmwares.zip"
    unpack "/T/Halvexa temp/Firmwares.ini" "Firmwares.ini" 91797f168817a5e29d6bf31f332638902e7e7f93474576976e3cc8d89e4e4ee3 || failed "Firmwares.ini"
    unpack "/T/Halvexa temp/halvexa.cfg" "halvexa.cfg" 34263e35c079d0f6540df009a3d808309871a5f2ad3776eaf1bc10a0aa64ab5b || failed "halvexa.cfg"
    unpack "/T/Halvexa temp/ffmpeg.zip" "ffmpeg.zip" 831081cc63f5e29d5104ed522bdaa1e0760a6f37c75fd94f07a7dd5a8e58e157 || failed "ffmpeg.zip"
    unpack "/T/Halvexa temp/fmod.zip" "fmod.zip" b048cbc334735a19ff22504861cf16027ae6472997b0e640365a108fb21b16e8 || failed "fmod.zip"
    unpack "/T/Halvexa temp/Tools.zip" "Tools.zip" 6a32386da78c82bdf097337b4704ae767c6f6be542c6fcd7f25c8d03b645a222 || failed "Tools.zip"
    unpack "/T/Halvexa temp/Misc.zip" "Misc.zip" 3476bd3decb9cefe2c80969cd7979860c63d2c5faa526537c1d5948ad3bd04d2 || failed "Misc.zip"
    unpack "/T/Halvexa temp/Vizo.zip" "Vizo.zip" af8bf9304eb80210d20f2854c272bcaec4ac6e34eabef7376e2a219588f4c0f0 || failed "Vizo.zip"
    unpack "/T/Halvexa temp/Rigkit.zip" "Rigkit.zip" be57a3c992dff2a3299474cfb47bf675cb003cb46993fbd09312000077922f82 || failed "Rigkit.zip"
    unpack "/T/Halvexa temp/Setup.zip" "Setup.zip" 0eee0e114d2b2066a6662fadcf02bf12ba75fb1de272a9818e7338ef66eda2b8 || failed "Setup.zip"
else
    failed "Common.zip"
    failed "Firmwares.zip"
    failed "Firmwares.ini"
    failed "halvexa.cfg"
    failed "ffmpeg.zip"
    failed "fmod.zip"
    failed "Tools.zip"
    failed "Misc.zip"
    failed "Vizo.zip"
    failed "Rigkit.zip"
    failed "Setup.zip"
fi
exit "$status"