#!/bin/sh

# FTDI drivers
sudo rm /usr/local/lib/libftd2xx.*

# Lib USB drivers
sudo rm /usr/local/lib/libusb-0.1.*

exit 0