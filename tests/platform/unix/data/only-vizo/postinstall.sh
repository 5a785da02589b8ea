#!/bin/sh

sudo cp -r "/T/Halvexa temp"/Qt /usr/local/lib

# Doc
sudo mkdir /usr/share/doc/"Halvexa"
sudo ln -s "/T/Halvexa"/Manuals /usr/share/doc/"Halvexa"/Manuals

# Permissions
sudo chmod -R a+rw "/T/Halvexa"
sudo chmod +t "/T/Halvexa"

# Shortcuts
sudo chmod 755 "/T/Halvexa"/Vizo
sudo mv "/T/Halvexa"/Setup "/T/Halvexa"/"setup_win_halvexa"
sudo mv "/T/Halvexa temp"/"setup_win_halvexa.sh" "/T/Halvexa"/"setup_win_halvexa.sh"

sudo chmod 755 "/T/Halvexa"/"setup_win_halvexa"
sudo chmod 755 "/T/Halvexa"/"setup_win_halvexa.sh"

sudo mv "/T/Halvexa temp"/halvexa.cfg "/T/Halvexa"/halvexa.cfg
sudo mv "/T/Halvexa temp"/Firmwares.ini "/T/Halvexa"/Firmwares.ini

exit 0