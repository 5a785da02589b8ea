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
    unpack "/T/Halvexa temp/Manuals.zip" "Manuals.zip" || failed "Manuals.zip"
else
    failed "Manuals.zip"
fi
exit "$status"