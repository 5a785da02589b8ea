#!/bin/sh

sudo rm -r /usr/local/lib/Qt
sudo rm "/T/Halvexa"/*.aeb
sudo rm "/T/Halvexa"/*.ini
sudo rm "/T/Halvexa"/*.txt
sudo rm "/T/Halvexa"/*.eff
sudo rm "/T/Halvexa"/*.cfg

sudo rm -r "/T/Halvexa"/System
sudo rm -r "/T/Halvexa"/Tools
sudo rm /usr/bin/Cuebox.sh
sudo rm "/T/Halvexa"/Cuebox
sudo rm "/T/Halvexa"/Cuebox.sh
sudo rm /usr/share/applications/cuebox.desktop
sudo rm /usr/bin/Stagel.sh
sudo rm "/T/Halvexa"/Stagel
sudo rm "/T/Halvexa"/Stagel.sh
sudo rm /usr/share/applications/stagel.desktop
sudo rm /usr/bin/Stagel2.sh
sudo rm "/T/Halvexa"/Stagel2
sudo rm "/T/Halvexa"/Stagel2.sh
sudo rm /usr/share/applications/stagel2.desktop
sudo rm /usr/bin/Gridmo.sh
sudo rm "/T/Halvexa"/GRIDMO
sudo rm "/T/Halvexa"/Gridmo.sh
sudo rm /usr/share/applications/gridmo.desktop
sudo rm /usr/bin/SkyVo.sh
sudo rm "/T/Halvexa"/SkyVo
sudo rm "/T/Halvexa"/SkyVo.sh
sudo rm /usr/share/applications/skyvo.desktop
sudo rm "/T/Halvexa"/Vizo
sudo rm -r "/T/Halvexa"/Vizo_Data
sudo rm "/T/Halvexa"/"setup_win_halvexa"
sudo rm "/T/Halvexa"/"setup_win_halvexa.sh"

sudo rm -r "/T/Halvexa"/Manuals

# FTDI drivers
sudo rm /usr/local/lib/libftd2xx.*

# Lib USB drivers
sudo rm /usr/local/lib/libusb-0.1.*

exit 0