#!/bin/sh

status=0
failed() {
    printf '%s\n' "$1"
    status=1
}
put() {
    install -D -m "$1" -o root -g root -T -- "$2" "$3" || failed "${3##*/}"
}

put 644 "/T/My \"Show\" \$HOME \`id\` a\\b temp/60-Lumora.rules" "/etc/udev/rules.d/60-Lumora.rules"
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so.1.3.6
put 755 "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4.4.4

# FTDI
ln -sfn /usr/local/lib/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so || failed libftd2xx.so

# USB
ln -sfn /usr/local/lib/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4 || failed libusb-0.1.so.4

# udev also reads changed rules by itself: a failed restart loses nothing.
service udev restart >&2

exit "$status"