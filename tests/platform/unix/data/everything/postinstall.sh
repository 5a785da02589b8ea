#!/bin/sh

sudo cp -r "/T/Halvexa temp"/Qt /usr/local/lib

# Doc
sudo mkdir /usr/share/doc/"Halvexa"
sudo ln -s "/T/Halvexa"/Manuals /usr/share/doc/"Halvexa"/Manuals

# Permissions
sudo chmod -R a+rw "/T/Halvexa"
sudo chmod +t "/T/Halvexa"

# Shortcuts
sudo mv "/T/Halvexa temp"/cuebox.desktop /usr/share/applications/cuebox.desktop
sudo mv "/T/Halvexa temp"/Cuebox.sh "/T/Halvexa"/Cuebox.sh
sudo mv "/T/Halvexa temp"/Cuebox.ico "/T/Halvexa"/Cuebox.ico

sudo chmod 755 "/T/Halvexa"/Cuebox
sudo chmod 755 "/T/Halvexa"/Cuebox.sh
sudo ln -s "/T/Halvexa"/Cuebox.sh /usr/bin/Cuebox.sh

sudo mv "/T/Halvexa temp"/stagel.desktop /usr/share/applications/stagel.desktop
sudo mv "/T/Halvexa temp"/Stagel.sh "/T/Halvexa"/Stagel.sh
sudo mv "/T/Halvexa temp"/Stagel.ico "/T/Halvexa"/Stagel.ico

sudo chmod 755 "/T/Halvexa"/Stagel
sudo chmod 755 "/T/Halvexa"/Stagel.sh
sudo ln -s "/T/Halvexa"/Stagel.sh /usr/bin/Stagel.sh

sudo mv "/T/Halvexa temp"/stagel2.desktop /usr/share/applications/stagel2.desktop
sudo mv "/T/Halvexa temp"/Stagel2.sh "/T/Halvexa"/Stagel2.sh
sudo mv "/T/Halvexa temp"/Stagel2.ico "/T/Halvexa"/Stagel2.ico

sudo chmod 755 "/T/Halvexa"/Stagel2
sudo chmod 755 "/T/Halvexa"/Stagel2.sh
sudo ln -s "/T/Halvexa"/Stagel2.sh /usr/bin/Stagel2.sh

sudo mv "/T/Halvexa temp"/gridmo.desktop /usr/share/applications/gridmo.desktop
sudo mv "/T/Halvexa temp"/Gridmo.sh "/T/Halvexa"/Gridmo.sh
sudo mv "/T/Halvexa temp"/Gridmo.ico "/T/Halvexa"/Gridmo.ico

sudo chmod 755 "/T/Halvexa"/GRIDMO
sudo chmod 755 "/T/Halvexa"/Gridmo.sh
sudo ln -s "/T/Halvexa"/Gridmo.sh /usr/bin/Gridmo.sh

sudo mv "/T/Halvexa temp"/skyvo.desktop /usr/share/applications/skyvo.desktop
sudo mv "/T/Halvexa temp"/SkyVo.ico "/T/Halvexa"/SkyVo.ico
sudo mv "/T/Halvexa temp"/SkyVo.sh "/T/Halvexa"/SkyVo.sh

sudo chmod 755 "/T/Halvexa"/SkyVo
sudo chmod 755 "/T/Halvexa"/SkyVo.sh
sudo ln -s "/T/Halvexa"/SkyVo.sh /usr/bin/SkyVo.sh

sudo chmod 755 "/T/Halvexa"/Vizo
sudo mv "/T/Halvexa"/Setup "/T/Halvexa"/"setup_win_halvexa"
sudo mv "/T/Halvexa temp"/"setup_win_halvexa.sh" "/T/Halvexa"/"setup_win_halvexa.sh"

sudo chmod 755 "/T/Halvexa"/"setup_win_halvexa"
sudo chmod 755 "/T/Halvexa"/"setup_win_halvexa.sh"

sudo mv "/T/Halvexa temp"/halvexa.cfg "/T/Halvexa"/halvexa.cfg
sudo mv "/T/Halvexa temp"/Firmwares.ini "/T/Halvexa"/Firmwares.ini

exit 0