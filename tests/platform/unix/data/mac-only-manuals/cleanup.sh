#!/bin/sh

sudo rm -r "/T/Halvexa"/Manuals

exit 0