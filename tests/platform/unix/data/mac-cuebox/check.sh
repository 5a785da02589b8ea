#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}

stage="/T/.HxStage.Halvexa"
[ -f "$stage/pkg/Cuebox.zip/Cuebox.app/Contents/MacOS/Cuebox" ] || failed "Cuebox.zip"
exit "$status"