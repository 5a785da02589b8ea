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
stage="/T/.HxStage.Halvexa"
tree="$stage/new/Halvexa"
mkdir -p -- "/usr/local/lib" || failed "lib"
mkdir -p -- "/usr/local/Cellar/faac" || failed "faac"
mkdir -p -- "/usr/local/Cellar/ffmpeg" || failed "ffmpeg"
mkdir -p -- "/usr/local/Cellar/lame" || failed "lame"
mkdir -p -- "/usr/local/Cellar/openssl" || failed "openssl"
mkdir -p -- "/usr/local/Cellar/x264" || failed "x264"
mkdir -p -- "/usr/local/Cellar/xvid" || failed "xvid"
{ rm -rf -- "/usr/local/Cellar/faac/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/faac/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/faac/.HxStage.Halvexa"/new "/usr/local/Cellar/faac/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/faac"
{ rm -rf -- "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa"/new "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/ffmpeg"
{ rm -rf -- "/usr/local/Cellar/lame/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/lame/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/lame/.HxStage.Halvexa"/new "/usr/local/Cellar/lame/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/lame"
{ rm -rf -- "/usr/local/Cellar/openssl/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/openssl/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/openssl/.HxStage.Halvexa"/new "/usr/local/Cellar/openssl/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/openssl"
{ rm -rf -- "/usr/local/Cellar/x264/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/x264/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/x264/.HxStage.Halvexa"/new "/usr/local/Cellar/x264/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/x264"
{ rm -rf -- "/usr/local/Cellar/xvid/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/Cellar/xvid/.HxStage.Halvexa" && mkdir -- "/usr/local/Cellar/xvid/.HxStage.Halvexa"/new "/usr/local/Cellar/xvid/.HxStage.Halvexa"/old; } || failed "/usr/local/Cellar/xvid"
{ rm -rf -- "/usr/local/lib/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/lib/.HxStage.Halvexa" && mkdir -- "/usr/local/lib/.HxStage.Halvexa"/new "/usr/local/lib/.HxStage.Halvexa"/old; } || failed "/usr/local/lib"
{ rm -rf -- "/usr/local/.HxStage.Halvexa" && mkdir -m 700 -- "/usr/local/.HxStage.Halvexa" && mkdir -- "/usr/local/.HxStage.Halvexa"/new "/usr/local/.HxStage.Halvexa"/old; } || failed "/usr/local"

# The earlier installation is where the new one starts: what this run does not replace stays.
if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    { lock "/T/Halvexa" && { cp -pPRc -- "/T/Halvexa" "$tree" 2>/dev/null || { rm -rf -- "$tree" && cp -pPR -- "/T/Halvexa" "$tree"; }; }; } || failed "Halvexa"
else
    mkdir -- "$tree" || failed "Halvexa"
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
    "$tree"/"Cuebox.app" \
    "$tree"/"Stagel.app" \
    "$tree"/"Stagel 2.app" \
    "$tree"/"Gridmo.app" \
    "$tree"/"SkyVo.app" \
    "$tree"/Vizo.app \
    "$tree"/Rigkit.app \
    "$tree"/"setup_win_halvexa.app" \
    "$tree"/Manuals
# Cuebox
place "$stage/pkg/Cuebox.zip/Cuebox.app" "$tree/Cuebox.app" || failed "Cuebox.app"
put 644 "/T/Halvexa temp/scripts"/Cuebox.app.plist "$tree/Cuebox.app/Contents/Info.plist"
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/Cuebox.app/Contents/MacOS/halvexa.cfg"
put 644 "$stage/pkg/Cuebox.icns/Cuebox.icns" "$tree/Cuebox.app/Contents/Resources/Cuebox.icns"
# Stagel
place "$stage/pkg/Stagel.zip/Stagel.app" "$tree/Stagel.app" || failed "Stagel.app"
put 644 "/T/Halvexa temp/scripts"/Stagel.app.plist "$tree/Stagel.app/Contents/Info.plist"
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/Stagel.app/Contents/MacOS/halvexa.cfg"
put 644 "$stage/pkg/Stagel.icns/Stagel.icns" "$tree/Stagel.app/Contents/Resources/Stagel.icns"
# Stagel2
place "$stage/pkg/Stagel2.zip/Stagel2.app" "$tree/Stagel 2.app" || failed "Stagel 2.app"
put 644 "/T/Halvexa temp/scripts"/Stagel2.app.plist "$tree/Stagel 2.app/Contents/Info.plist"
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/Stagel 2.app/Contents/MacOS/halvexa.cfg"
put 644 "$stage/pkg/Stagel2.icns/Stagel2.icns" "$tree/Stagel 2.app/Contents/Resources/Stagel2.icns"
# Gridmo
place "$stage/pkg/GRIDMO.zip/GRIDMO.app" "$tree/Gridmo.app" || failed "Gridmo.app"
put 644 "/T/Halvexa temp/scripts"/GRIDMO.app.plist "$tree/Gridmo.app/Contents/Info.plist"
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/Gridmo.app/Contents/MacOS/halvexa.cfg"
put 644 "$stage/pkg/Gridmo.icns/Gridmo.icns" "$tree/Gridmo.app/Contents/Resources/Gridmo.icns"
# SkyVo
place "$stage/pkg/SkyVo.zip/SkyVo.app" "$tree/SkyVo.app" || failed "SkyVo.app"
put 644 "/T/Halvexa temp/scripts"/SkyVo.app.plist "$tree/SkyVo.app/Contents/Info.plist"
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/SkyVo.app/Contents/MacOS/halvexa.cfg"
put 644 "$stage/pkg/SkyVo.icns/SkyVo.icns" "$tree/SkyVo.app/Contents/Resources/SkyVo.icns"
# Vizo
place "$stage/pkg/Vizo.zip/Vizo.app" "$tree"/Vizo.app || failed Vizo.app
put 644 "$stage/pkg/halvexa.cfg/halvexa.cfg" "$tree/Vizo.app/Contents/MacOS/halvexa.cfg"
# Rigkit
place "$stage/pkg/Rigkit.zip/Rigkit.app" "$tree"/Rigkit.app || failed Rigkit.app
# Setup
place "$stage/pkg/Setup.zip/Setup.app" "$tree"/"setup_win_halvexa.app" || failed "setup_win_halvexa.app"
place "$stage/pkg/Common.zip" "$tree" || failed "Common.zip"
place "$stage/pkg/Firmwares.zip" "$tree" || failed "Firmwares.zip"
place "$stage/pkg/Firmwares.ini" "$tree" || failed "Firmwares.ini"
place "$stage/pkg/halvexa.cfg" "$tree" || failed "halvexa.cfg"
place "$stage/pkg/Manuals.zip" "$tree" || failed "Manuals.zip"
place "$stage/pkg/Tools.zip" "$tree" || failed "Tools.zip"
place "$stage/pkg/Misc.zip" "$tree" || failed "Misc.zip"
place "$stage/pkg/Cuebox.icns" "$tree" || failed "Cuebox.icns"
place "$stage/pkg/Stagel.icns" "$tree" || failed "Stagel.icns"
place "$stage/pkg/Stagel2.icns" "$tree" || failed "Stagel2.icns"
place "$stage/pkg/Gridmo.icns" "$tree" || failed "Gridmo.icns"
place "$stage/pkg/SkyVo.icns" "$tree" || failed "SkyVo.icns"
put 644 "/T/Halvexa temp/scripts"/Versions.ini "$tree"/Versions.ini
{ chown -hR root "$tree" && chmod -R u=rwX,go=rX "$tree" && chgrp -hR staff "$tree"; } || failed "Halvexa"

# faac
{ mkdir -- "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/faac" "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28"/lib; } || failed faac
ln -sfn -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28"/lib/libfaac.0.dylib || failed libfaac.0.dylib
ln -sfn -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28"/lib/libfaac.dylib || failed libfaac.dylib
{ chown -hR 0:0 "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28" && chmod -R u=rwX,go=rX "/usr/local/Cellar/faac/.HxStage.Halvexa/new/1.28"; } || failed faac

# ffmpeg
{ mkdir -- "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/ffmpeg" "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib; } || failed ffmpeg
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavcodec.55.dylib || failed libavcodec.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavcodec.dylib || failed libavcodec.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavdevice.55.dylib || failed libavdevice.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavdevice.dylib || failed libavdevice.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavfilter.3.dylib || failed libavfilter.3.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavfilter.dylib || failed libavfilter.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavformat.55.dylib || failed libavformat.55.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavformat.dylib || failed libavformat.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavresample.1.dylib || failed libavresample.1.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavresample.dylib || failed libavresample.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavutil.52.dylib || failed libavutil.52.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libavutil.dylib || failed libavutil.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libpostproc.52.dylib || failed libpostproc.52.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libpostproc.dylib || failed libpostproc.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libswresample.0.dylib || failed libswresample.0.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libswresample.dylib || failed libswresample.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libswscale.2.dylib || failed libswscale.2.dylib
ln -sfn -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"/lib/libswscale.dylib || failed libswscale.dylib
{ chown -hR 0:0 "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3" && chmod -R u=rwX,go=rX "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa/new/2.1.3"; } || failed ffmpeg

# lame
{ mkdir -- "/usr/local/Cellar/lame/.HxStage.Halvexa/new/3.99.5" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/lame" "/usr/local/Cellar/lame/.HxStage.Halvexa/new/3.99.5"/lib; } || failed lame
ln -sfn -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/Cellar/lame/.HxStage.Halvexa/new/3.99.5"/lib/libmp3lame.dylib || failed libmp3lame.dylib
{ chown -hR 0:0 "/usr/local/Cellar/lame/.HxStage.Halvexa/new/3.99.5" && chmod -R u=rwX,go=rX "/usr/local/Cellar/lame/.HxStage.Halvexa/new/3.99.5"; } || failed lame

# openssl
{ mkdir -- "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/openssl" "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f"/lib; } || failed openssl
ln -sfn -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f"/lib/libcrypto.dylib || failed libcrypto.dylib
ln -sfn -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f"/lib/libssl.dylib || failed libssl.dylib
{ chown -hR 0:0 "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f" && chmod -R u=rwX,go=rX "/usr/local/Cellar/openssl/.HxStage.Halvexa/new/1.0.1f"; } || failed openssl

# x264
{ mkdir -- "/usr/local/Cellar/x264/.HxStage.Halvexa/new/r2197.4" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/x264" "/usr/local/Cellar/x264/.HxStage.Halvexa/new/r2197.4"/lib; } || failed x264
ln -sfn -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/Cellar/x264/.HxStage.Halvexa/new/r2197.4"/lib/libx264.dylib || failed libx264.dylib
{ chown -hR 0:0 "/usr/local/Cellar/x264/.HxStage.Halvexa/new/r2197.4" && chmod -R u=rwX,go=rX "/usr/local/Cellar/x264/.HxStage.Halvexa/new/r2197.4"; } || failed x264

# xvid
{ mkdir -- "/usr/local/Cellar/xvid/.HxStage.Halvexa/new/1.3.2" && mv -- "$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/xvid" "/usr/local/Cellar/xvid/.HxStage.Halvexa/new/1.3.2"/lib; } || failed xvid
{ chown -hR 0:0 "/usr/local/Cellar/xvid/.HxStage.Halvexa/new/1.3.2" && chmod -R u=rwX,go=rX "/usr/local/Cellar/xvid/.HxStage.Halvexa/new/1.3.2"; } || failed xvid

# Only where the place is free or this installer's
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libfaac.0.0.0.dylib" || failed libfaac.0.0.0.dylib
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libfaac.0.dylib" || failed libfaac.0.dylib
ln -s -- /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libfaac.dylib" || failed libfaac.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavcodec.55.39.101.dylib" || failed libavcodec.55.39.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavcodec.55.dylib" || failed libavcodec.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavcodec.dylib" || failed libavcodec.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavdevice.55.5.100.dylib" || failed libavdevice.55.5.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavdevice.55.dylib" || failed libavdevice.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavdevice.dylib" || failed libavdevice.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavfilter.3.90.100.dylib" || failed libavfilter.3.90.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavfilter.3.dylib" || failed libavfilter.3.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavfilter.dylib" || failed libavfilter.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavformat.55.19.104.dylib" || failed libavformat.55.19.104.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavformat.55.dylib" || failed libavformat.55.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavformat.dylib" || failed libavformat.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavresample.1.1.0.dylib" || failed libavresample.1.1.0.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavresample.1.dylib" || failed libavresample.1.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavresample.dylib" || failed libavresample.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavutil.52.48.101.dylib" || failed libavutil.52.48.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavutil.52.dylib" || failed libavutil.52.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libavutil.dylib" || failed libavutil.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libpostproc.52.3.100.dylib" || failed libpostproc.52.3.100.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libpostproc.52.dylib" || failed libpostproc.52.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib "/usr/local/lib/.HxStage.Halvexa/new/libpostproc.dylib" || failed libpostproc.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswresample.0.17.104.dylib" || failed libswresample.0.17.104.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswresample.0.dylib" || failed libswresample.0.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswresample.dylib" || failed libswresample.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswscale.2.5.101.dylib" || failed libswscale.2.5.101.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswscale.2.dylib" || failed libswscale.2.dylib
ln -s -- /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib "/usr/local/lib/.HxStage.Halvexa/new/libswscale.dylib" || failed libswscale.dylib
ln -s -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libmp3lame.0.dylib" || failed libmp3lame.0.dylib
ln -s -- /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libmp3lame.dylib" || failed libmp3lame.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libcrypto.1.0.0.dylib" || failed libcrypto.1.0.0.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libcrypto.dylib" || failed libcrypto.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libssl.1.0.0.dylib" || failed libssl.1.0.0.dylib
ln -s -- /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib "/usr/local/lib/.HxStage.Halvexa/new/libssl.dylib" || failed libssl.dylib
ln -s -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/lib/.HxStage.Halvexa/new/libx264.125.dylib" || failed libx264.125.dylib
ln -s -- /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib "/usr/local/lib/.HxStage.Halvexa/new/libx264.dylib" || failed libx264.dylib
ln -s -- /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.4.dylib "/usr/local/lib/.HxStage.Halvexa/new/libxvidcore.4.dylib" || failed libxvidcore.4.dylib
put 755 "$stage/pkg/fmod.zip/fmod/libfmod.dylib" "/usr/local/lib/.HxStage.Halvexa/new/libfmod.dylib"
put 755 "$stage/pkg/Drivers.zip/libftd2xx.1.2.2.dylib" "/usr/local/lib/.HxStage.Halvexa/new/libftd2xx.1.2.2.dylib"
ln -s -- /usr/local/lib/libftd2xx.1.2.2.dylib "/usr/local/.HxStage.Halvexa/new/libftd2xx.dylib" || failed libftd2xx.dylib
put 755 "$stage/pkg/Drivers.zip/libusb-0.1.4.dylib" "/usr/local/lib/.HxStage.Halvexa/new/libusb-0.1.4.dylib"
ln -s -- /usr/local/lib/libusb-0.1.4.dylib "/usr/local/.HxStage.Halvexa/new/libusb.dylib" || failed libusb.dylib
put 755 "$stage/pkg/Drivers.zip/libusb-1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa/new/libusb-1.0.0.dylib"
ln -s -- /usr/local/lib/libusb-1.0.0.dylib "/usr/local/.HxStage.Halvexa/new/libusb-1.0.dylib" || failed libusb-1.0.dylib

put 644 "/T/Halvexa temp/scripts"/"Halvexa.log" "/T/.HxStage.Halvexa/new/Halvexa.log"
rm -rf -- "$stage/pkg"

exit "$status"