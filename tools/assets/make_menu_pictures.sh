#!/bin/sh
# Renders the main menu's picture cards and wall screens from our own globe
# (the globe_shot diagnostic renderer) into client/textures/menu/:
#   europe.png   Europe by day from 3500 km, tilted towards the horizon
#   pacific.png  the Pacific from 7000 km with the sun over it
#   units.png    a low, tilted view over the Baltic with Poland selected
# Needs a display; without one it runs itself under xvfb-run. The build folder
# with globe_shot is $VELTRION_BUILD_DIR (default build/).
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="${VELTRION_BUILD_DIR:-$ROOT/build}"
OUT="$ROOT/client/textures/menu"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
cmake --build "$BUILD" --target globe_shot
mkdir -p "$OUT"
shot() { "$BUILD/bin/globe_shot" --client-dir="$ROOT/client" --size=640x400 "$@"; }
shot --lat=49 --lon=12 --altitude-km=3500 --time=1774008000 --tilt --out="$OUT/europe.png"
shot --lat=12 --lon=-150 --altitude-km=7000 --time=1774044000 --out="$OUT/pacific.png"
shot --lat=54 --lon=20 --altitude-km=1400 --time=1774008000 --mode=0 --select=POL --tilt --out="$OUT/units.png"
echo "done"
