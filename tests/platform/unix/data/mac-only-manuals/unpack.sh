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
    unpack "/T/Halvexa temp/Manuals.zip" "Manuals.zip" 1f400b94ca172bc700c7f94b871666335a07aa10e77b431c7812d0597a0a1fee || failed "Manuals.zip"
else
    failed "Manuals.zip"
fi
exit "$status"