#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
put() {
    if { [ ! -L "$3" ] || rm -f -- "$3"; } && [ ! -d "$3" ] && mkdir -p -- "${3%/*}"; then
        install -m "$1" -o 0 -g 0 -- "$2" "$3" || failed "${3##*/}"
    else
        failed "${3##*/}"
    fi
}
lock() {
    find "$1" ! -user 0 -prune -o -type d \( -perm -1000 -o -perm -020 -o -perm -002 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( -perm -4000 -o -perm -2000 -o -perm -020 -o -perm -002 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o -perm -020 -o -perm -002 \) -print -quit)" ]
}
place() {
    if [ -d "$1" ] && [ ! -L "$1" ] && [ -d "$2" ] && [ ! -L "$2" ]; then
        for entry in "$1"/* "$1"/.[!.]* "$1"/..?*; do
            if [ -e "$entry" ] || [ -L "$entry" ]; then
                place "$entry" "$2/${entry##*/}" || return 1
            fi
        done
    else
        if [ -e "$2" ] || [ -L "$2" ]; then
            rm -rf -- "$2" || return 1
        fi
        mv -f -- "$1" "$2"
    fi
}
remove() {
    rm -rf -- "$@" && return 0
    for path in "$@"; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            failed "${path##*/}"
        fi
    done
}

umask 022
stage="/T/.HxStage.Lumora"
tree="$stage/new/My \"Show\" \$HOME \`id\` a\\b"
mkdir -p -- "/usr/local/lib" || failed "lib"
mkdir -p -- "/usr/local/Cellar/faac" || failed "faac"
mkdir -p -- "/usr/local/Cellar/ffmpeg" || failed "ffmpeg"
mkdir -p -- "/usr/local/Cellar/lame" || failed "lame"
mkdir -p -- "/usr/local/Cellar/openssl" || failed "openssl"
mkdir -p -- "/usr/local/Cellar/x264" || failed "x264"
mkdir -p -- "/usr/local/Cellar/xvid" || failed "xvid"
{ rm -rf -- "/usr/local/Cellar/faac/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/faac/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/faac/.HxStage.Lumora"/new "/usr/local/Cellar/faac/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/faac"
{ rm -rf -- "/usr/local/Cellar/ffmpeg/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/ffmpeg/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/ffmpeg/.HxStage.Lumora"/new "/usr/local/Cellar/ffmpeg/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/ffmpeg"
{ rm -rf -- "/usr/local/Cellar/lame/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/lame/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/lame/.HxStage.Lumora"/new "/usr/local/Cellar/lame/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/lame"
{ rm -rf -- "/usr/local/Cellar/openssl/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/openssl/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/openssl/.HxStage.Lumora"/new "/usr/local/Cellar/openssl/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/openssl"
{ rm -rf -- "/usr/local/Cellar/x264/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/x264/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/x264/.HxStage.Lumora"/new "/usr/local/Cellar/x264/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/x264"
{ rm -rf -- "/usr/local/Cellar/xvid/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/Cellar/xvid/.HxStage.Lumora" && mkdir -- "/usr/local/Cellar/xvid/.HxStage.Lumora"/new "/usr/local/Cellar/xvid/.HxStage.Lumora"/old; } || failed "/usr/local/Cellar/xvid"
{ rm -rf -- "/usr/local/lib/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/lib/.HxStage.Lumora" && mkdir -- "/usr/local/lib/.HxStage.Lumora"/new "/usr/local/lib/.HxStage.Lumora"/old; } || failed "/usr/local/lib"
{ rm -rf -- "/usr/local/.HxStage.Lumora" && mkdir -m 700 -- "/usr/local/.HxStage.Lumora" && mkdir -- "/usr/local/.HxStage.Lumora"/new "/usr/local/.HxStage.Lumora"/old; } || failed "/usr/local"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/My \"Show\" \$HOME \`id\` a\\b" ] && [ ! -L "/T/My \"Show\" \$HOME \`id\` a\\b" ]; then
    { lock "/T/My \"Show\" \$HOME \`id\` a\\b" && { cp -pPRc -- "/T/My \"Show\" \$HOME \`id\` a\\b" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/My \"Show\" \$HOME \`id\` a\\b" "$tree"; }; }; } || failed "My \"Show\" \$HOME \`id\` a\\b"
else
    mkdir -- "$tree" || failed "My \"Show\" \$HOME \`id\` a\\b"
fi
remove \
    "$tree"/*.aeb \
    "$tree"/*.ini \
    "$tree"/*.txt \
    "$tree"/*.eff \
    "$tree"/*.cfg \
    "$tree"/*.dylib \
    "$tree"/System \
    "$tree"/Tools \
    "$tree"/"Show & <Control>.app" \
    "$tree"/"Stagel \"Pro\" \\ 2.app" \
    "$tree"/"\`id\` \$(id) Stage.app" \
    "$tree"/"Grïdmö Ünïcödé 日本.app" \
    "$tree"/"Sky:Vo
END_SCRIPT
echo INJECTED.app" \
    "$tree"/"setup_win_lumora.app" \
    "$tree"/Manuals
# Cuebox
place "$stage/pkg/Cuebox.zip/Cuebox.app" "$tree/Show & <Control>.app" || failed "Show & <Control>.app"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Cuebox.app.plist "$tree/Show & <Control>.app/Contents/Info.plist"
put 644 "$stage/pkg/lumora.cfg/lumora.cfg" "$tree/Show & <Control>.app/Contents/MacOS/lumora.cfg"
put 644 "$stage/pkg/Cuebox.icns/Cuebox.icns" "$tree/Show & <Control>.app/Contents/Resources/Cuebox.icns"
# Stagel
place "$stage/pkg/Stagel.zip/Stagel.app" "$tree/Stagel \"Pro\" \\ 2.app" || failed "Stagel \"Pro\" \\ 2.app"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Stagel.app.plist "$tree/Stagel \"Pro\" \\ 2.app/Contents/Info.plist"
put 644 "$stage/pkg/lumora.cfg/lumora.cfg" "$tree/Stagel \"Pro\" \\ 2.app/Contents/MacOS/lumora.cfg"
put 644 "$stage/pkg/Stagel.icns/Stagel.icns" "$tree/Stagel \"Pro\" \\ 2.app/Contents/Resources/Stagel.icns"
# Stagel2
place "$stage/pkg/Stagel2.zip/Stagel2.app" "$tree/\`id\` \$(id) Stage.app" || failed "\`id\` \$(id) Stage.app"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Stagel2.app.plist "$tree/\`id\` \$(id) Stage.app/Contents/Info.plist"
put 644 "$stage/pkg/lumora.cfg/lumora.cfg" "$tree/\`id\` \$(id) Stage.app/Contents/MacOS/lumora.cfg"
put 644 "$stage/pkg/Stagel2.icns/Stagel2.icns" "$tree/\`id\` \$(id) Stage.app/Contents/Resources/Stagel2.icns"
# Gridmo
place "$stage/pkg/GRIDMO.zip/GRIDMO.app" "$tree/Grïdmö Ünïcödé 日本.app" || failed "Grïdmö Ünïcödé 日本.app"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/GRIDMO.app.plist "$tree/Grïdmö Ünïcödé 日本.app/Contents/Info.plist"
put 644 "$stage/pkg/lumora.cfg/lumora.cfg" "$tree/Grïdmö Ünïcödé 日本.app/Contents/MacOS/lumora.cfg"
put 644 "$stage/pkg/Gridmo.icns/Gridmo.icns" "$tree/Grïdmö Ünïcödé 日本.app/Contents/Resources/Gridmo.icns"
# SkyVo
place "$stage/pkg/SkyVo.zip/SkyVo.app" "$tree/Sky:Vo
END_SCRIPT
echo INJECTED.app" || failed "Sky:Vo
END_SCRIPT
echo INJECTED.app"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/SkyVo.app.plist "$tree/Sky:Vo
END_SCRIPT
echo INJECTED.app/Contents/Info.plist"
put 644 "$stage/pkg/lumora.cfg/lumora.cfg" "$tree/Sky:Vo
END_SCRIPT
echo INJECTED.app/Contents/MacOS/lumora.cfg"
put 644 "$stage/pkg/SkyVo.icns/SkyVo.icns" "$tree/Sky:Vo
END_SCRIPT
echo INJECTED.app/Contents/Resources/SkyVo.icns"
# Setup
place "$stage/pkg/Setup.zip/Setup.app" "$tree"/"setup_win_lumora.app" || failed "setup_win_lumora.app"
place "$stage/pkg/Common.zip" "$tree" || failed "Common.zip"
place "$stage/pkg/Firmwares.zip" "$tree" || failed "Firmwares.zip"
place "$stage/pkg/Firmwares.ini" "$tree" || failed "Firmwares.ini"
place "$stage/pkg/lumora.cfg" "$tree" || failed "lumora.cfg"
place "$stage/pkg/Manuals.zip" "$tree" || failed "Manuals.zip"
place "$stage/pkg/Tools.zip" "$tree" || failed "Tools.zip"
place "$stage/pkg/Misc.zip" "$tree" || failed "Misc.zip"
place "$stage/pkg/Cuebox.icns" "$tree" || failed "Cuebox.icns"
place "$stage/pkg/Stagel.icns" "$tree" || failed "Stagel.icns"
place "$stage/pkg/Stagel2.icns" "$tree" || failed "Stagel2.icns"
place "$stage/pkg/Gridmo.icns" "$tree" || failed "Gridmo.icns"
place "$stage/pkg/SkyVo.icns" "$tree" || failed "SkyVo.icns"
put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/Versions.ini "$tree"/Versions.ini
{ chown -hR root "$tree" && chmod -R u=rwX,go=rX "$tree" && chgrp -hR staff "$tree"; } || failed "My \"Show\" \$HOME \`id\` a\\b"

# faac
{ mkdir -- "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/faac" "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28"/lib; } || failed faac
ln -sfn -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28"/lib/libfaac.0.dylib || failed libfaac.0.dylib
ln -sfn -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28"/lib/libfaac.dylib || failed libfaac.dylib
{ chown -hR 0:0 "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28" && chmod -R u=rwX,go=rX "/usr/local/Cellar/faac/.HxStage.Lumora/new/1.28"; } || failed faac

# ffmpeg
{ mkdir -- "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/ffmpeg" "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib; } || failed ffmpeg
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavcodec.55.dylib || failed libavcodec.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavcodec.dylib || failed libavcodec.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavdevice.55.dylib || failed libavdevice.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavdevice.dylib || failed libavdevice.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavfilter.3.dylib || failed libavfilter.3.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavfilter.dylib || failed libavfilter.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavformat.55.dylib || failed libavformat.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavformat.dylib || failed libavformat.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavresample.1.dylib || failed libavresample.1.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavresample.dylib || failed libavresample.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavutil.52.dylib || failed libavutil.52.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libavutil.dylib || failed libavutil.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libpostproc.52.dylib || failed libpostproc.52.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libpostproc.dylib || failed libpostproc.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libswresample.0.dylib || failed libswresample.0.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libswresample.dylib || failed libswresample.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libswscale.2.dylib || failed libswscale.2.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"/lib/libswscale.dylib || failed libswscale.dylib
{ chown -hR 0:0 "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3" && chmod -R u=rwX,go=rX "/usr/local/Cellar/ffmpeg/.HxStage.Lumora/new/2.1.3"; } || failed ffmpeg

# lame
{ mkdir -- "/usr/local/Cellar/lame/.HxStage.Lumora/new/3.99.5" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/lame" "/usr/local/Cellar/lame/.HxStage.Lumora/new/3.99.5"/lib; } || failed lame
ln -sfn -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/Cellar/lame/.HxStage.Lumora/new/3.99.5"/lib/libmp3lame.dylib || failed libmp3lame.dylib
{ chown -hR 0:0 "/usr/local/Cellar/lame/.HxStage.Lumora/new/3.99.5" && chmod -R u=rwX,go=rX "/usr/local/Cellar/lame/.HxStage.Lumora/new/3.99.5"; } || failed lame

# openssl
{ mkdir -- "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/openssl" "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f"/lib; } || failed openssl
ln -sfn -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f"/lib/libcrypto.dylib || failed libcrypto.dylib
ln -sfn -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f"/lib/libssl.dylib || failed libssl.dylib
{ chown -hR 0:0 "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f" && chmod -R u=rwX,go=rX "/usr/local/Cellar/openssl/.HxStage.Lumora/new/1.0.1f"; } || failed openssl

# x264
{ mkdir -- "/usr/local/Cellar/x264/.HxStage.Lumora/new/r2197.4" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/x264" "/usr/local/Cellar/x264/.HxStage.Lumora/new/r2197.4"/lib; } || failed x264
ln -sfn -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/Cellar/x264/.HxStage.Lumora/new/r2197.4"/lib/libx264.dylib || failed libx264.dylib
{ chown -hR 0:0 "/usr/local/Cellar/x264/.HxStage.Lumora/new/r2197.4" && chmod -R u=rwX,go=rX "/usr/local/Cellar/x264/.HxStage.Lumora/new/r2197.4"; } || failed x264

# xvid
{ mkdir -- "/usr/local/Cellar/xvid/.HxStage.Lumora/new/1.3.2" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/xvid" "/usr/local/Cellar/xvid/.HxStage.Lumora/new/1.3.2"/lib; } || failed xvid
{ chown -hR 0:0 "/usr/local/Cellar/xvid/.HxStage.Lumora/new/1.3.2" && chmod -R u=rwX,go=rX "/usr/local/Cellar/xvid/.HxStage.Lumora/new/1.3.2"; } || failed xvid

# Only where the place is free or this installer's
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libfaac.0.0.0.dylib" || failed libfaac.0.0.0.dylib
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libfaac.0.dylib" || failed libfaac.0.dylib
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libfaac.dylib" || failed libfaac.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavcodec.55.39.101.dylib" || failed libavcodec.55.39.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavcodec.55.dylib" || failed libavcodec.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavcodec.dylib" || failed libavcodec.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavdevice.55.5.100.dylib" || failed libavdevice.55.5.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavdevice.55.dylib" || failed libavdevice.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavdevice.dylib" || failed libavdevice.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavfilter.3.90.100.dylib" || failed libavfilter.3.90.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavfilter.3.dylib" || failed libavfilter.3.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libavfilter.dylib" || failed libavfilter.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libavformat.55.19.104.dylib" || failed libavformat.55.19.104.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libavformat.55.dylib" || failed libavformat.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libavformat.dylib" || failed libavformat.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libavresample.1.1.0.dylib" || failed libavresample.1.1.0.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libavresample.1.dylib" || failed libavresample.1.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libavresample.dylib" || failed libavresample.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavutil.52.48.101.dylib" || failed libavutil.52.48.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavutil.52.dylib" || failed libavutil.52.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libavutil.dylib" || failed libavutil.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libpostproc.52.3.100.dylib" || failed libpostproc.52.3.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libpostproc.52.dylib" || failed libpostproc.52.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Lumora/new/libpostproc.dylib" || failed libpostproc.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libswresample.0.17.104.dylib" || failed libswresample.0.17.104.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libswresample.0.dylib" || failed libswresample.0.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Lumora/new/libswresample.dylib" || failed libswresample.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libswscale.2.5.101.dylib" || failed libswscale.2.5.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libswscale.2.dylib" || failed libswscale.2.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Lumora/new/libswscale.dylib" || failed libswscale.dylib
ln -s -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libmp3lame.0.dylib" || failed libmp3lame.0.dylib
ln -s -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libmp3lame.dylib" || failed libmp3lame.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libcrypto.1.0.0.dylib" || failed libcrypto.1.0.0.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libcrypto.dylib" || failed libcrypto.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libssl.1.0.0.dylib" || failed libssl.1.0.0.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/lib/.HxStage.Lumora/new/libssl.dylib" || failed libssl.dylib
ln -s -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/lib/.HxStage.Lumora/new/libx264.125.dylib" || failed libx264.125.dylib
ln -s -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/lib/.HxStage.Lumora/new/libx264.dylib" || failed libx264.dylib
ln -s -- /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.4.dylib "/usr/local/lib/.HxStage.Lumora/new/libxvidcore.4.dylib" || failed libxvidcore.4.dylib
put 755 "$stage/pkg/fmod.zip/fmod/libfmod.dylib" "/usr/local/lib/.HxStage.Lumora/new/libfmod.dylib"
put 755 "$stage/pkg/Drivers.zip/libftd2xx.1.2.2.dylib" "/usr/local/lib/.HxStage.Lumora/new/libftd2xx.1.2.2.dylib"
ln -s -- /usr/local/lib/libftd2xx.1.2.2.dylib "/usr/local/.HxStage.Lumora/new/libftd2xx.dylib" || failed libftd2xx.dylib
put 755 "$stage/pkg/Drivers.zip/libusb-0.1.4.dylib" "/usr/local/lib/.HxStage.Lumora/new/libusb-0.1.4.dylib"
ln -s -- /usr/local/lib/libusb-0.1.4.dylib "/usr/local/.HxStage.Lumora/new/libusb.dylib" || failed libusb.dylib
put 755 "$stage/pkg/Drivers.zip/libusb-1.0.0.dylib" "/usr/local/lib/.HxStage.Lumora/new/libusb-1.0.0.dylib"
ln -s -- /usr/local/lib/libusb-1.0.0.dylib "/usr/local/.HxStage.Lumora/new/libusb-1.0.dylib" || failed libusb-1.0.dylib

put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/scripts"/"Halvexa.log" "/T/.HxStage.Lumora/new/Halvexa.log"
rm -rf -- "$stage/pkg"

exit "$status"