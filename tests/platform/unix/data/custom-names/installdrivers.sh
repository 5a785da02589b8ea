#!/bin/sh

sudo cp "/T/My \"Show\" \$HOME \`id\` a\\b temp/60-Lumora.rules" /etc/udev/rules.d
sudo cp "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libftd2xx.so.1.3.6 /usr/local/lib
sudo cp "/T/My \"Show\" \$HOME \`id\` a\\b temp"/libusb-0.1.so.4.4.4 /usr/local/lib

# FTDI
sudo ln -s /usr/local/lib/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so

# USB
sudo ln -s /usr/local/lib/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4

service udev restart

exit 0