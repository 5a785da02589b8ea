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

# FTDI drivers
own 755 "/T/Halvexa temp"/libftd2xx.1.2.2.dylib /usr/local/lib/libftd2xx.1.2.2.dylib
link /usr/local/lib/libftd2xx.1.2.2.dylib /usr/local/libftd2xx.dylib

# Lib USB drivers
own 755 "/T/Halvexa temp"/libusb-0.1.4.dylib /usr/local/lib/libusb-0.1.4.dylib
link /usr/local/lib/libusb-0.1.4.dylib /usr/local/libusb.dylib
own 755 "/T/Halvexa temp"/libusb-1.0.0.dylib /usr/local/lib/libusb-1.0.0.dylib
link /usr/local/lib/libusb-1.0.0.dylib /usr/local/libusb-1.0.dylib

exit "$status"