#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
lock() {
    find "$1" ! -user 0 -prune -o -type d \( -perm -1000 -o -perm -020 -o -perm -002 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( -perm -4000 -o -perm -2000 -o -perm -020 -o -perm -002 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o -perm -020 -o -perm -002 \) -print -quit)" ]
}
remove() {
    rm -rf -- "$@" && return 0
    for path in "$@"; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            failed "${path##*/}"
        fi
    done
}

if [ -d "/T/Halvexa" ] && [ ! -L "/T/Halvexa" ]; then
    lock "/T/Halvexa" || failed "/T/Halvexa"
fi
remove \
    "/T/Halvexa"/*.aeb \
    "/T/Halvexa"/*.ini \
    "/T/Halvexa"/*.txt \
    "/T/Halvexa"/*.eff \
    "/T/Halvexa"/*.cfg \
    "/T/Halvexa"/*.dylib \
    "/T/Halvexa"/System \
    "/T/Halvexa"/Tools \
    "/T/Halvexa"/"Cue Box.app" \
    "/T/Halvexa"/"setup_win_halvexa.app" \
    /usr/local/Cellar/faac/1.28/lib/libfaac.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.* \
    /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.* \
    /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.* \
    /usr/local/Cellar/openssl/1.0.1f/lib/engines/* \
    /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.* \
    /usr/local/Cellar/openssl/1.0.1f/lib/libssl.* \
    /usr/local/Cellar/x264/r2197.4/lib/libx264.* \
    /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.*

exit "$status"