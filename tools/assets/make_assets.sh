#!/bin/sh
# Makes the client's asset files from public data (see README.md):
#   client/textures/earth/   Earth and sky textures (veltrion_assets)
#   client/icons/ui/         Tabler Icons, as published
#   client/icons/flags/      flag-icons (4:3), as published
#   client/fonts/Exo2.ttf    Exo 2 Regular, Latin and Latin Extended joined
#   client/fonts/OFL.txt     the font's licence
#
#   tools/assets/make_assets.sh [textures] [icons] [flags] [font]   (default: all)
#
# Debian packages it needs are installed when missing (sudo when not root);
# the npm packages go to tools/.work/assets/ (ignored by git). The build
# folder with the tool is $VELTRION_BUILD_DIR, default build/. Same inputs,
# same files.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK="$ROOT/tools/.work/assets"
CLIENT="$ROOT/client"
BUILD="${VELTRION_BUILD_DIR:-$ROOT/build}"
PY=/usr/bin/python3
# Fixed timestamps inside the font (fontTools honours it): reruns give the same bytes.
export SOURCE_DATE_EPOCH=1767225600

APT_PACKAGES="marble-data marble-qt-data python3-fonttools python3-brotli fontconfig"
NPM_PACKAGES="@tabler/icons@3.57.0 flag-icons@7.6.0 @fontsource/exo-2@5.3.0"

# Every icon name the client asks for ("icons/ui/<name>.svg").
UI_ICONS="activity alert-triangle bell building-bank building-community building-factory-2
calendar chart-bar chevron-down coins flag flask heart-handshake mail map-2 news
player-pause player-play player-track-next radioactive receipt-tax rocket ruler-2 scale
settings shield spy swords tank thumb-up trending-up users users-group world x"

# Characters the German interface needs beyond ASCII.
FONT_CHECK="äöüÄÖÜß„“”‚‘–—€…·×−‹›°"

step_wanted() {
    [ -z "$STEPS" ] && return 0
    case " $STEPS " in *" $1 "*) return 0 ;; esac
    return 1
}

install_debian_packages() {
    missing=""
    for p in $APT_PACKAGES; do
        dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
    done
    # Any npm will do (Debian's package "npm" when there is none).
    command -v npm >/dev/null 2>&1 || missing="$missing npm"
    [ -z "$missing" ] && return 0
    echo "Installing Debian packages:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get install -y $missing
}

install_npm_packages() {
    mkdir -p "$WORK/npm"
    if [ ! -f "$WORK/npm/.installed" ] || [ "$(cat "$WORK/npm/.installed")" != "$NPM_PACKAGES" ]; then
        (cd "$WORK/npm" && npm install --no-audit --no-fund --no-save --prefix . $NPM_PACKAGES)
        echo "$NPM_PACKAGES" > "$WORK/npm/.installed"
    fi
}

make_textures() {
    if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja
    fi
    cmake --build "$BUILD" --target veltrion_assets
    "$BUILD/bin/veltrion_assets" --out "$CLIENT/textures/earth"
}

make_icons() {
    src="$WORK/npm/node_modules/@tabler/icons/icons/outline"
    mkdir -p "$CLIENT/icons/ui"
    rm -f "$CLIENT/icons/ui/"*.svg
    for name in $UI_ICONS; do
        cp "$src/$name.svg" "$CLIENT/icons/ui/$name.svg"
    done
    cp "$WORK/npm/node_modules/@tabler/icons/LICENSE" "$CLIENT/icons/ui/LICENSE.txt"
    echo "  icons/ui: $(ls "$CLIENT/icons/ui/"*.svg | wc -l) icons"
}

make_flags() {
    src="$WORK/npm/node_modules/flag-icons/flags/4x3"
    mkdir -p "$CLIENT/icons/flags"
    rm -f "$CLIENT/icons/flags/"*.svg
    # Two-letter names only: ISO 3166-1 alpha-2, plus xk (Kosovo), eu, un and
    # xx, the package's neutral flag for units without one of their own.
    for f in "$src"/??.svg; do
        cp "$f" "$CLIENT/icons/flags/"
    done
    cp "$WORK/npm/node_modules/flag-icons/LICENSE" "$CLIENT/icons/flags/LICENSE.txt"
    echo "  icons/flags: $(ls "$CLIENT/icons/flags/"*.svg | wc -l) flags"
}

make_font() {
    src="$WORK/npm/node_modules/@fontsource/exo-2/files"
    tmp="$WORK/font"
    mkdir -p "$tmp" "$CLIENT/fonts"
    for subset in latin latin-ext; do
        "$PY" -m fontTools.ttLib.woff2 decompress -o "$tmp/$subset.ttf" "$src/exo-2-$subset-400-normal.woff2"
    done
    "$PY" -m fontTools.merge --output-file="$CLIENT/fonts/Exo2.ttf" "$tmp/latin.ttf" "$tmp/latin-ext.ttf"
    cp "$WORK/npm/node_modules/@fontsource/exo-2/LICENSE" "$CLIENT/fonts/OFL.txt"
    # Every character the interface needs must be in the font itself.
    charset=$(fc-query --format '%{charset}' "$CLIENT/fonts/Exo2.ttf")
    "$PY" - "$charset" "$FONT_CHECK" <<'EOF'
import sys
ranges, need = sys.argv[1].split(), sys.argv[2]
have = set()
for r in ranges:
    lo, _, hi = r.partition("-")
    have.update(range(int(lo, 16), int(hi or lo, 16) + 1))
missing = [c for c in need if ord(c) not in have]
if missing:
    sys.exit("Exo2.ttf lacks: " + "".join(missing))
print("  fonts/Exo2.ttf: %d characters, all of %s" % (len(have), need))
EOF
}

STEPS="$*"
install_debian_packages
install_npm_packages
step_wanted textures && { echo "textures"; make_textures; }
step_wanted icons && { echo "icons"; make_icons; }
step_wanted flags && { echo "flags"; make_flags; }
step_wanted font && { echo "font"; make_font; }
echo "done"
