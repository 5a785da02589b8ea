#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
unpack() {
    mkdir -- "$stage/pkg/$2" && cp -- "$1" "$stage/pkg/$2.in" &&
        [ "$(sha256sum <"$stage/pkg/$2.in")" = "$3  -" ] &&
        case "$2" in
        *.zip) unzip -qq "$stage/pkg/$2.in" -d "$stage/pkg/$2" ;;
        *) cp -- "$stage/pkg/$2.in" "$stage/pkg/$2/$2" ;;
        esac &&
        [ -z "$(find "$stage/pkg/$2" \( ! -type f ! -type d -o -perm /6000 \) -print)" ]
    unpacked=$?
    rm -f -- "$stage/pkg/$2.in"
    [ "$unpacked" = 0 ] || { rm -rf -- "${stage:?}/pkg/$2"; return 1; }
}

umask 022
stage="/T/.HxStage.Halvexa"
if mkdir -p -- "/T" && rm -rf -- "$stage" && mkdir -m 700 -- "$stage" &&
    mkdir -- "$stage/pkg" "$stage/new" "$stage/old"; then
    unpack "/T/Halvexa temp/Common.zip" "Common.zip" f23900df826aebc2cfa27a9abae0b78a1e78c708f0ab640ab64d6f1233dc074d || failed "Common.zip"
    unpack "/T/Halvexa temp/Firmwares.ini" "Firmwares.ini" 91797f168817a5e29d6bf31f332638902e7e7f93474576976e3cc8d89e4e4ee3 || failed "Firmwares.ini"
    unpack "/T/Halvexa temp/Qt.zip" "Qt.zip" 97b08dfa9b804a3eacbddcb4faa4a1bcf46a35a39185f2c2aee8f06f3da75798 || failed "Qt.zip"
    unpack "/T/Halvexa temp/Drivers.zip" "Drivers.zip" f025ed97476d9a61fced8d5aad472a9d0c64461b8377ae685ce70493a7b8926c || failed "Drivers.zip"
else
    failed "Common.zip"
    failed "Firmwares.ini"
    failed "Qt.zip"
    failed "Drivers.zip"
fi
exit "$status"