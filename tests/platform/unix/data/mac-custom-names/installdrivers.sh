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

# Dependencies
cd /usr
mkdir -p local
cd local
mkdir -p lib

# FTDI drivers
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libftd2xx.1.2.2.dylib /usr/local/lib/libftd2xx.1.2.2.dylib
ln -sfn /usr/local/lib/libftd2xx.1.2.2.dylib /usr/local/libftd2xx.dylib || failed libftd2xx.dylib

# Lib USB drivers
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libusb-0.1.4.dylib /usr/local/lib/libusb-0.1.4.dylib
ln -sfn /usr/local/lib/libusb-0.1.4.dylib /usr/local/libusb.dylib || failed libusb.dylib
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libusb-1.0.0.dylib /usr/local/lib/libusb-1.0.0.dylib
ln -sfn /usr/local/lib/libusb-1.0.0.dylib /usr/local/libusb-1.0.dylib || failed libusb-1.0.dylib

exit "$status"