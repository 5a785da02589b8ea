#!/bin/sh

LD_LIBRARY_PATH=/usr/local/lib/Qt/5.14.2/gcc_64/lib:/usr/local/lib "/T/My \"Show\" \$HOME \`id\` a\\b/setup_win_lumora" "$@"
