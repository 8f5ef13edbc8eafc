#!/usr/bin/env bash
# Renders the application icon into the PNGs the program uses for the sizes a
# tray, a title bar and a task switcher ask for (icons/A_MAIN.sizes, the one
# list the build and the program read too). Run it after changing icons/A_MAIN.svg
# and commit the result; tst_appicon fails while they differ from the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/icons/A_MAIN.svg"
for size in $(cat "$here/icons/A_MAIN.sizes"); do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$here/icons/A_MAIN_$size.png" "$svg"
done
