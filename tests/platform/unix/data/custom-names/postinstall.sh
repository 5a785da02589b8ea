#!/bin/sh

sudo cp -r "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Qt /usr/local/lib

# Doc
sudo mkdir /usr/share/doc/"Lumora"
sudo ln -s "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals /usr/share/doc/"Lumora"/Manuals

# Permissions
sudo chmod -R a+rw "/T/My \"Show\" \$HOME \`id\` a\\b"
sudo chmod +t "/T/My \"Show\" \$HOME \`id\` a\\b"

# Shortcuts
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/gridmo.desktop /usr/share/applications/gridmo.desktop
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Gridmo.sh "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Gridmo.ico "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.ico

sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/GRIDMO
sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh
sudo ln -s "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh /usr/bin/Gridmo.sh

sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/skyvo.desktop /usr/share/applications/skyvo.desktop
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/SkyVo.ico "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.ico
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/SkyVo.sh "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh

sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo
sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh
sudo ln -s "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh /usr/bin/SkyVo.sh

sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b"/Setup "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora"
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/"setup_win_lumora.sh" "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh"

sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora"
sudo chmod 755 "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh"

sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/lumora.cfg "/T/My \"Show\" \$HOME \`id\` a\\b"/lumora.cfg
sudo mv "/T/My \"Show\" \$HOME \`id\` a\\b temp"/Firmwares.ini "/T/My \"Show\" \$HOME \`id\` a\\b"/Firmwares.ini

exit 0