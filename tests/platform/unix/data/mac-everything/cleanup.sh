#!/bin/sh

sudo rm "/T/Halvexa"/*.aeb
sudo rm "/T/Halvexa"/*.ini
sudo rm "/T/Halvexa"/*.txt
sudo rm "/T/Halvexa"/*.eff
sudo rm "/T/Halvexa"/*.cfg
sudo rm "/T/Halvexa"/*.dylib

sudo rm -r "/T/Halvexa"/System
sudo rm -r "/T/Halvexa"/Tools
sudo rm -r "/T/Halvexa"/"Cuebox.app"
sudo rm -r "/T/Halvexa"/"Stagel.app"
sudo rm -r "/T/Halvexa"/"Stagel 2.app"
sudo rm -r "/T/Halvexa"/"Gridmo.app"
sudo rm -r "/T/Halvexa"/"SkyVo.app"
sudo rm -r "/T/Halvexa"/Vizo.app
sudo rm -r "/T/Halvexa"/Rigkit.app
sudo rm -r "/T/Halvexa"/"setup_win_halvexa.app"

# faac
sudo rm /usr/local/lib/libfaac.*
sudo rm /usr/local/Cellar/faac/1.28/lib/libfaac.*

# ffmpeg
sudo rm /usr/local/lib/libavcodec.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.*
sudo rm /usr/local/lib/libavdevice.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.*
sudo rm /usr/local/lib/libavfilter.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.*
sudo rm /usr/local/lib/libavformat.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.*
sudo rm /usr/local/lib/libavresample.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.*
sudo rm /usr/local/lib/libavutil.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.*
sudo rm /usr/local/lib/libpostproc.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.*
sudo rm /usr/local/lib/libswresample.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.*
sudo rm /usr/local/lib/libswscale.*
sudo rm /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.*

# lame
sudo rm /usr/local/lib/libmp3lame.*
sudo rm /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.*

# openssl
sudo rm /usr/local/Cellar/openssl/1.0.1f/lib/engines/*
sudo rm /usr/local/lib/libcrypto.*
sudo rm /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.*
sudo rm /usr/local/lib/libssl.*
sudo rm /usr/local/Cellar/openssl/1.0.1f/lib/libssl.*

# x264
sudo rm /usr/local/lib/libx264.*
sudo rm /usr/local/Cellar/x264/r2197.4/lib/libx264.*

# xvid
sudo rm /usr/local/lib/libxvidcore.*
sudo rm /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.*

# fmod
sudo rm /usr/local/lib/libfmod.*

sudo rm -r "/T/Halvexa"/Manuals

# FTDI drivers
sudo rm /usr/local/lib/libftd2xx.*
sudo rm /usr/local/libftd2xx.dylib

# Lib USB drivers
sudo rm /usr/local/lib/libusb-0.1.4.dylib
sudo rm /usr/local/libusb.dylib
sudo rm /usr/local/lib/libusb-1.0.0.dylib
sudo rm /usr/local/libusb-1.0.dylib

exit 0