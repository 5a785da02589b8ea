#!/bin/sh

sudo rm -r /usr/local/lib/Qt
sudo rm "/T/Halvexa"/*.aeb
sudo rm "/T/Halvexa"/*.ini
sudo rm "/T/Halvexa"/*.txt
sudo rm "/T/Halvexa"/*.eff
sudo rm "/T/Halvexa"/*.cfg

sudo rm -r "/T/Halvexa"/System
sudo rm -r "/T/Halvexa"/Tools
sudo rm "/T/Halvexa"/Vizo
sudo rm -r "/T/Halvexa"/Vizo_Data
sudo rm "/T/Halvexa"/"setup_win_halvexa"
sudo rm "/T/Halvexa"/"setup_win_halvexa.sh"

exit 0