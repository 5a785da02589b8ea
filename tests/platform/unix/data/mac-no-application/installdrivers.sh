#!/bin/sh

# Dependencies
cd /usr
sudo mkdir local
cd local
sudo mkdir lib

# FTDI drivers
sudo cp "/T/Halvexa temp"/libftd2xx.1.2.2.dylib /usr/local/lib
sudo ln -sf /usr/local/lib/libftd2xx.1.2.2.dylib libftd2xx.dylib

# Lib USB drivers
sudo cp "/T/Halvexa temp"/libusb-0.1.4.dylib /usr/local/lib
sudo ln -sf /usr/local/lib/libusb-0.1.4.dylib libusb.dylib
sudo cp "/T/Halvexa temp"/libusb-1.0.0.dylib /usr/local/lib
sudo ln -sf /usr/local/lib/libusb-1.0.0.dylib libusb-1.0.dylib

exit 0