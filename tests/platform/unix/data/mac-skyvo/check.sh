#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}

stage="/T/.HxStage.Halvexa"
[ -f "$stage/pkg/SkyVo.zip/SkyVo.app/Contents/MacOS/SkyVo" ] || failed "SkyVo.zip"
exit "$status"