#!/bin/sh

swap() {
    if [ -e "$1" ] || [ -L "$1" ]; then
        mv -f -- "$1" "$2/old/${1##*/}" || return 1
    fi
    [ "$3" = 0 ] || mv -f -- "$2/new/${1##*/}" "$1"
}

umask 022
journal="/usr/local/Halvexa.journal"
# The way back, where only root can write, before the first rename.
{ cat >"$journal.new" <<'HX_JOURNAL_END'
#!/bin/sh

status=0
undo() {
    if [ -e "$2/old/${1##*/}" ] || [ -L "$2/old/${1##*/}" ]; then
        { { [ ! -e "$1" ] && [ ! -L "$1" ]; } || rm -rf -- "$1"; } && mv -f -- "$2/old/${1##*/}" "$1" || status=1
    elif [ "$3" = 1 ] && [ ! -e "$2/new/${1##*/}" ] && [ ! -L "$2/new/${1##*/}" ]; then
        rm -rf -- "$1" || status=1
    fi
}

undo "/T/Halvexa.log" "/T/.HxStage.Halvexa" 1
undo "/usr/local/libusb-1.0.dylib" "/usr/local/.HxStage.Halvexa" 1
undo "/usr/local/lib/libusb-1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/libusb.dylib" "/usr/local/.HxStage.Halvexa" 1
undo "/usr/local/lib/libusb-0.1.4.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/libftd2xx.dylib" "/usr/local/.HxStage.Halvexa" 1
undo "/usr/local/lib/libftd2xx.1.2.2.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libfmod.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libxvidcore.4.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libx264.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libx264.125.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libssl.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libssl.1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libcrypto.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libcrypto.1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libmp3lame.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libmp3lame.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswscale.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswscale.2.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswscale.2.5.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswresample.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswresample.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libswresample.0.17.104.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libpostproc.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libpostproc.52.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libpostproc.52.3.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavutil.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavutil.52.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavutil.52.48.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavresample.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavresample.1.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavresample.1.1.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavformat.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavformat.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavformat.55.19.104.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavfilter.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavfilter.3.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavfilter.3.90.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavdevice.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavdevice.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavdevice.55.5.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavcodec.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavcodec.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libavcodec.55.39.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libfaac.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libfaac.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/lib/libfaac.0.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/xvid/1.3.2" "/usr/local/Cellar/xvid/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/x264/r2197.4" "/usr/local/Cellar/x264/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/openssl/1.0.1f" "/usr/local/Cellar/openssl/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/lame/3.99.5" "/usr/local/Cellar/lame/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/ffmpeg/2.1.3" "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" 1
undo "/usr/local/Cellar/faac/1.28" "/usr/local/Cellar/faac/.HxStage.Halvexa" 1
undo "/T/Halvexa" "/T/.HxStage.Halvexa" 1
[ "$status" = 0 ] && rm -rf -- "/T/.HxStage.Halvexa" "/usr/local/Cellar/faac/.HxStage.Halvexa" "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" "/usr/local/Cellar/lame/.HxStage.Halvexa" "/usr/local/Cellar/openssl/.HxStage.Halvexa" "/usr/local/Cellar/x264/.HxStage.Halvexa" "/usr/local/Cellar/xvid/.HxStage.Halvexa" "/usr/local/lib/.HxStage.Halvexa" "/usr/local/.HxStage.Halvexa" && rm -f -- "/usr/local/Halvexa.journal"
exit "$status"
HX_JOURNAL_END
} && mv -f -- "$journal.new" "$journal" || exit 1
if
    swap "/T/Halvexa" "/T/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/faac/1.28" "/usr/local/Cellar/faac/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/ffmpeg/2.1.3" "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/lame/3.99.5" "/usr/local/Cellar/lame/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/openssl/1.0.1f" "/usr/local/Cellar/openssl/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/x264/r2197.4" "/usr/local/Cellar/x264/.HxStage.Halvexa" 1 &&
    swap "/usr/local/Cellar/xvid/1.3.2" "/usr/local/Cellar/xvid/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libfaac.0.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libfaac.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libfaac.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavcodec.55.39.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavcodec.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavcodec.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavdevice.55.5.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavdevice.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavdevice.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavfilter.3.90.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavfilter.3.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavfilter.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavformat.55.19.104.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavformat.55.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavformat.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavresample.1.1.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavresample.1.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavresample.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavutil.52.48.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavutil.52.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libavutil.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libpostproc.52.3.100.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libpostproc.52.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libpostproc.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswresample.0.17.104.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswresample.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswresample.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswscale.2.5.101.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswscale.2.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libswscale.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libmp3lame.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libmp3lame.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libcrypto.1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libcrypto.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libssl.1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libssl.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libx264.125.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libx264.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libxvidcore.4.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libfmod.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libftd2xx.1.2.2.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/libftd2xx.dylib" "/usr/local/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libusb-0.1.4.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/libusb.dylib" "/usr/local/.HxStage.Halvexa" 1 &&
    swap "/usr/local/lib/libusb-1.0.0.dylib" "/usr/local/lib/.HxStage.Halvexa" 1 &&
    swap "/usr/local/libusb-1.0.dylib" "/usr/local/.HxStage.Halvexa" 1 &&
    swap "/T/Halvexa.log" "/T/.HxStage.Halvexa" 1 &&
    rm -f -- "$journal"; then
    rm -rf -- "/T/.HxStage.Halvexa" "/usr/local/Cellar/faac/.HxStage.Halvexa" "/usr/local/Cellar/ffmpeg/.HxStage.Halvexa" "/usr/local/Cellar/lame/.HxStage.Halvexa" "/usr/local/Cellar/openssl/.HxStage.Halvexa" "/usr/local/Cellar/x264/.HxStage.Halvexa" "/usr/local/Cellar/xvid/.HxStage.Halvexa" "/usr/local/lib/.HxStage.Halvexa" "/usr/local/.HxStage.Halvexa"
    exit 0
fi
sh "$journal" >&2
exit 1