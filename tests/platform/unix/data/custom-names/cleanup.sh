#!/bin/sh

sudo rm -r /usr/local/lib/Qt
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/*.aeb
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/*.ini
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/*.txt
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/*.eff
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/*.cfg

sudo rm -r "/T/My \"Show\" \$HOME \`id\` a\\b"/System
sudo rm -r "/T/My \"Show\" \$HOME \`id\` a\\b"/Tools
sudo rm /usr/bin/Gridmo.sh
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/GRIDMO
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/Gridmo.sh
sudo rm /usr/share/applications/gridmo.desktop
sudo rm /usr/bin/SkyVo.sh
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/SkyVo.sh
sudo rm /usr/share/applications/skyvo.desktop
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora"
sudo rm "/T/My \"Show\" \$HOME \`id\` a\\b"/"setup_win_lumora.sh"

sudo rm -r "/T/My \"Show\" \$HOME \`id\` a\\b"/Manuals

# FTDI drivers
sudo rm /usr/local/lib/libftd2xx.*

# Lib USB drivers
sudo rm /usr/local/lib/libusb-0.1.*

exit 0