#!/bin/sh
# Renews the README's pictures in docs/images with take-screenshots.sh: the pages of a custom
# installation of the sample brand with a focused button and the password prompt, the components
# page of the partner brand and the same page in German, all at scale factor 1 so that the files
# stay small.
#
# usage: sudo tools/screenshots/readme-pictures.sh [BUILD]
#   BUILD  a configured build folder (default: build)
# Needs what take-screenshots.sh needs: root, Xvfb and the packages the tests need.
set -eu

top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
images="$top/docs/images"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
take="$top/tools/screenshots/take-screenshots.sh"

mkdir -p "$images"
SHOT_SCALE=1 "$take" "$build" "$shots/halvexa"
for page in components-standard components-custom focused-button folder password progress finished; do
    cp "$shots/halvexa/$page.png" "$images/$page.png"
done
SHOT_SCALE=1 SHOT_BRAND=lumora SHOT_RUN=close "$take" "$build" "$shots/lumora"
cp "$shots/lumora/components-standard.png" "$images/brand-lumora.png"
SHOT_SCALE=1 SHOT_LANG=de_DE.UTF-8 SHOT_RUN=close "$take" "$build" "$shots/german"
cp "$shots/german/components-standard.png" "$images/language-german.png"
ls -l "$images"
