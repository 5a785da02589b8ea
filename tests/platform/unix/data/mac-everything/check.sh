#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}

stage="/T/.HxStage.Halvexa"
[ -f "$stage/pkg/Cuebox.zip/Cuebox.app/Contents/MacOS/Cuebox" ] || failed "Cuebox.zip"
[ -f "$stage/pkg/Stagel.zip/Stagel.app/Contents/MacOS/Stagel" ] || failed "Stagel.zip"
[ -f "$stage/pkg/Stagel2.zip/Stagel2.app/Contents/MacOS/Stagel2" ] || failed "Stagel2.zip"
[ -f "$stage/pkg/GRIDMO.zip/GRIDMO.app/Contents/MacOS/GRIDMO" ] || failed "GRIDMO.zip"
[ -f "$stage/pkg/SkyVo.zip/SkyVo.app/Contents/MacOS/SkyVo" ] || failed "SkyVo.zip"
[ -f "$stage/pkg/Vizo.zip/Vizo.app/Contents/MacOS/Vizo" ] || failed "Vizo.zip"
[ -f "$stage/pkg/Rigkit.zip/Rigkit.app/Contents/MacOS/Rigkit" ] || failed "Rigkit.zip"
exit "$status"