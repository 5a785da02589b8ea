#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}

stage="/T/.HxStage.Halvexa"
[ -f "$stage/pkg/Vizo.zip/Vizo.app/Contents/MacOS/Vizo" ] || failed "Vizo.zip"
[ -f "$stage/pkg/Rigkit.zip/Rigkit.app/Contents/MacOS/Rigkit" ] || failed "Rigkit.zip"
exit "$status"