#!/bin/sh
# Redraws the frames and the icon and packs them into the module's resources:
#   tools/framegen/regenerate.sh BUILD_DIR
# BUILD_DIR holds the built framegen and frametool (cmake --build BUILD_DIR
# --target framegen frametool). Writes resources/frames/NAME.bin, resources/tarvo.ico
# docs/frames.png and docs/cycles/*.gif; the BMP files go to a scratch folder and
# are dropped.
set -eu
build=${1:?usage: regenerate.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
framegen="$build/tools/framegen/framegen"
frametool="$build/tools/frametool/frametool"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$root/resources/frames" "$root/docs/cycles"
"$framegen" --bmp "$scratch"
for bmp in "$scratch"/*.bmp; do
  name=$(basename "$bmp" .bmp)
  "$frametool" encode "$bmp" "$root/resources/frames/$name.bin"
done
"$framegen" --icon "$root/resources/tarvo.ico"
"$framegen" --contact-sheet "$root/docs/frames.png"
"$framegen" --cycles "$root/docs/cycles"
chmod 644 "$root"/docs/cycles/*.gif
