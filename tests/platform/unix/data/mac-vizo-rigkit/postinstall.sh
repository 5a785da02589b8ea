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
log="/T/Halvexa.log"
claim() {
    if grep -qxF "Owned=$1" "$log" 2>/dev/null; then
        return 0
    fi
    if [ -e "$1" ] || [ -L "$1" ]; then
        [ -n "$2" ] && [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ] || return 1
    fi
    printf '\nOwned=%s' "$1" >> "$log"
}
link() {
    { claim "$2" "$1" && ln -sfn "$1" "$2"; } || failed "${2##*/}"
}
own() {
    if claim "$3"; then
        put "$@"
    else
        failed "${3##*/}"
    fi
}

# Dependencies
cd /usr
mkdir -p local
cd local
mkdir -p lib
mkdir -p Cellar

# faac
cd /usr/local/Cellar
mkdir -p faac
cd faac
mkdir -p 1.28
cd 1.28
mkdir -p lib

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/faac/* /usr/local/Cellar/faac/1.28/lib || failed faac

link /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.0.0.0.dylib
ln -sfn /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/Cellar/faac/1.28/lib/libfaac.0.dylib || failed libfaac.0.dylib
link /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.0.dylib
ln -sfn /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/Cellar/faac/1.28/lib/libfaac.dylib || failed libfaac.dylib
link /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.dylib

# ffmpeg
cd /usr/local/Cellar
mkdir -p ffmpeg
cd ffmpeg
mkdir -p 2.1.3
cd 2.1.3
mkdir -p lib

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/ffmpeg/* /usr/local/Cellar/ffmpeg/2.1.3/lib || failed ffmpeg

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.55.39.101.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.dylib || failed libavcodec.55.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.55.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.dylib || failed libavcodec.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.55.5.100.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.dylib || failed libavdevice.55.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.55.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.dylib || failed libavdevice.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.3.90.100.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.dylib || failed libavfilter.3.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.3.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.dylib || failed libavfilter.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.55.19.104.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.dylib || failed libavformat.55.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.55.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.dylib || failed libavformat.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.1.1.0.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.dylib || failed libavresample.1.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.1.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.dylib || failed libavresample.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.52.48.101.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.dylib || failed libavutil.52.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.52.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.dylib || failed libavutil.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.52.3.100.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.dylib || failed libpostproc.52.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.52.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.dylib || failed libpostproc.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.0.17.104.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.dylib || failed libswresample.0.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.0.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.dylib || failed libswresample.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.dylib

link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.2.5.101.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.dylib || failed libswscale.2.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.2.dylib
ln -sfn /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.dylib || failed libswscale.dylib
link /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.dylib

# lame
cd /usr/local/Cellar
mkdir -p lame
cd lame
mkdir -p 3.99.5
cd 3.99.5
mkdir -p lib

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/lame/* /usr/local/Cellar/lame/3.99.5/lib || failed lame

link /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/lib/libmp3lame.0.dylib
ln -sfn /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.dylib || failed libmp3lame.dylib
link /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/lib/libmp3lame.dylib

# openssl
cd /usr/local/Cellar
mkdir -p openssl
cd openssl
mkdir -p 1.0.1f
cd 1.0.1f
mkdir -p lib
cd lib
mkdir -p engines

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/openssl/* /usr/local/Cellar/openssl/1.0.1f/lib || failed openssl

link /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/lib/libcrypto.1.0.0.dylib
ln -sfn /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.dylib || failed libcrypto.dylib
link /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/lib/libcrypto.dylib

link /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/lib/libssl.1.0.0.dylib
ln -sfn /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/Cellar/openssl/1.0.1f/lib/libssl.dylib || failed libssl.dylib
link /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/lib/libssl.dylib

# x264
cd /usr/local/Cellar
mkdir -p x264
cd x264
mkdir -p r2197.4
cd r2197.4
mkdir -p lib

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/x264/* /usr/local/Cellar/x264/r2197.4/lib || failed x264

link /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/lib/libx264.125.dylib
ln -sfn /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/Cellar/x264/r2197.4/lib/libx264.dylib || failed libx264.dylib
link /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/lib/libx264.dylib

# xvid
cd /usr/local/Cellar
mkdir -p xvid
cd xvid
mkdir -p 1.3.2
cd 1.3.2
mkdir -p lib

cp -R "/T/Halvexa temp"/ffmpeg/Cellar/xvid/* /usr/local/Cellar/xvid/1.3.2/lib || failed xvid

link /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.4.dylib /usr/local/lib/libxvidcore.4.dylib

# fmod
own 755 "/T/Halvexa temp"/fmod/libfmod.dylib /usr/local/lib/libfmod.dylib

# Applications

# Vizo
place "/T/Halvexa temp"/Vizo.app "/T/Halvexa"/"Vizo.app" || failed "Vizo.app"

# Rigkit
place "/T/Halvexa temp"/Rigkit.app "/T/Halvexa"/"Rigkit.app" || failed "Rigkit.app"

# Setup
place "/T/Halvexa temp"/Setup.app "/T/Halvexa"/"setup_win_halvexa.app" || failed "setup_win_halvexa.app"

place "/T/Halvexa temp"/Firmwares.ini "/T/Halvexa"/"Firmwares.ini" || failed "Firmwares.ini"

# Permissions
{ chown -hR root "/T/Halvexa" && chmod -R u=rwX,go=rX "/T/Halvexa" && chgrp -hR staff "/T/Halvexa"; } || failed "/T/Halvexa"

# Shortcuts
exit "$status"