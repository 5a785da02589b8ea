#!/bin/sh

# Dependencies
cd /usr
sudo mkdir local
cd local
sudo mkdir lib
sudo mkdir Cellar

# faac
cd /usr/local/Cellar
sudo mkdir faac
cd faac
sudo mkdir 1.28
cd 1.28
sudo mkdir lib

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/faac/* /usr/local/Cellar/faac/1.28/lib

sudo ln -sf /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.0.0.0.dylib
sudo ln -sf /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/Cellar/faac/1.28/lib/libfaac.0.dylib
sudo ln -sf /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.0.dylib
sudo ln -sf /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/Cellar/faac/1.28/lib/libfaac.dylib
sudo ln -sf /usr/local/Cellar/faac/1.28/lib/libfaac.0.0.0.dylib /usr/local/lib/libfaac.dylib

# ffmpeg
cd /usr/local/Cellar
sudo mkdir ffmpeg
cd ffmpeg
sudo mkdir 2.1.3
cd 2.1.3
sudo mkdir lib

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/ffmpeg/* /usr/local/Cellar/ffmpeg/2.1.3/lib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.55.39.101.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib /usr/local/lib/libavcodec.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.55.5.100.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavdevice.55.5.100.dylib /usr/local/lib/libavdevice.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.3.90.100.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.3.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavfilter.3.90.100.dylib /usr/local/lib/libavfilter.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.55.19.104.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.55.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavformat.55.19.104.dylib /usr/local/lib/libavformat.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.1.1.0.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.1.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavresample.1.1.0.dylib /usr/local/lib/libavresample.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.52.48.101.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.52.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libavutil.52.48.101.dylib /usr/local/lib/libavutil.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.52.3.100.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.52.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libpostproc.52.3.100.dylib /usr/local/lib/libpostproc.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.0.17.104.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.0.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswresample.0.17.104.dylib /usr/local/lib/libswresample.dylib

sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.2.5.101.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.2.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.dylib
sudo ln -sf /usr/local/Cellar/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib /usr/local/lib/libswscale.dylib

# lame
cd /usr/local/Cellar
sudo mkdir lame
cd lame
sudo mkdir 3.99.5
cd 3.99.5
sudo mkdir lib

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/lame/* /usr/local/Cellar/lame/3.99.5/lib

sudo ln -sf /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/lib/libmp3lame.0.dylib
sudo ln -sf /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.dylib
sudo ln -sf /usr/local/Cellar/lame/3.99.5/lib/libmp3lame.0.dylib /usr/local/lib/libmp3lame.dylib

# openssl
cd /usr/local/Cellar
sudo mkdir openssl
cd openssl
sudo mkdir 1.0.1f
cd 1.0.1f
sudo mkdir lib
cd lib
sudo mkdir engines

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/openssl/* /usr/local/Cellar/openssl/1.0.1f/lib
sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/openssl/engines/* /usr/local/Cellar/openssl/1.0.1f/lib/engines

sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/lib/libcrypto.1.0.0.dylib
sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.dylib
sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libcrypto.1.0.0.dylib /usr/local/lib/libcrypto.dylib

sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/lib/libssl.1.0.0.dylib
sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/Cellar/openssl/1.0.1f/lib/libssl.dylib
sudo ln -sf /usr/local/Cellar/openssl/1.0.1f/lib/libssl.1.0.0.dylib /usr/local/lib/libssl.dylib

# x264
cd /usr/local/Cellar
sudo mkdir x264
cd x264
sudo mkdir r2197.4
cd r2197.4
sudo mkdir lib

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/x264/* /usr/local/Cellar/x264/r2197.4/lib

sudo ln -sf /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/lib/libx264.125.dylib
sudo ln -sf /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/Cellar/x264/r2197.4/lib/libx264.dylib
sudo ln -sf /usr/local/Cellar/x264/r2197.4/lib/libx264.125.dylib /usr/local/lib/libx264.dylib

# xvid
cd /usr/local/Cellar
sudo mkdir xvid
cd xvid
sudo mkdir 1.3.2
cd 1.3.2
sudo mkdir lib

sudo cp "/T/Halvexa temp"/ffmpeg/Cellar/xvid/* /usr/local/Cellar/xvid/1.3.2/lib

sudo ln -sf /usr/local/Cellar/xvid/1.3.2/lib/libxvidcore.4.dylib /usr/local/lib/libxvidcore.4.dylib

# fmod
sudo rm /usr/local/lib/libfmod.*
sudo cp "/T/Halvexa temp"/fmod/libfmod.dylib /usr/local/lib

# Applications

# SkyVo
sudo mv "/T/Halvexa temp"/SkyVo.app "/T/Halvexa"/"SkyVo.app"

# Setup
sudo mv "/T/Halvexa temp"/Setup.app "/T/Halvexa"/"setup_win_halvexa.app"

sudo mv "/T/Halvexa temp"/Firmwares.ini "/T/Halvexa"/Firmwares.ini

# Permissions
sudo chown -R root "/T/Halvexa"
sudo chmod -R u=rwX,go=rX "/T/Halvexa"
sudo chgrp -R staff "/T/Halvexa"

# Shortcuts
# SkyVo
osascript <<'END_SCRIPT'
tell application "Finder"
make new alias to file (posix file "/T/Halvexa/SkyVo.app") at desktop
end tell
END_SCRIPT

exit 0