#!/bin/sh
# Makes the client's background music, client/audio/music/<name>.mp3, from
# the Warzone 2100 soundtracks by LupusMechanicus in Debian's package
# warzone2100-music (CC-BY-SA-3.0 or later, or GPL-2+; see client/CREDITS.md).
#
#   tools/assets/make_music.sh
#
# Each piece is shortened to its first LENGTH_S seconds with a fade-out
# (the client loops a mood's pieces), and encoded by ffmpeg's libmp3lame at
# a constant bit rate, so all six stay well under 25 MB together. The
# Debian packages it needs are installed when missing (sudo when not root).
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$ROOT/client/audio/music"
SRC=/usr/share/games/warzone2100/music/albums
LENGTH_S=270
FADE_S=8
BITRATE=96k

# Track name of the client ← piece of the soundtrack (title).
TRACKS="
menu_impact_prelude      aftermath_soundtrack/menu_enhanced.opus
game_ascending_the_vale  legacy_soundtrack/track12.opus
game_lightless_dawn      legacy_soundtrack/track4.opus
game_long_note_three     aftermath_soundtrack/track18.opus
war_crusade              aftermath_soundtrack/track23.opus
war_stormfront           aftermath_soundtrack/track27.opus
"

missing=""
for p in warzone2100-music ffmpeg; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get install -y --no-install-recommends $missing
fi

mkdir -p "$OUT"
echo "$TRACKS" | while read -r name piece; do
    [ -z "$name" ] && continue
    fade_start=$((LENGTH_S - FADE_S))
    # -map_metadata -1 and -fflags +bitexact: no encoder stamps, the same bytes on every run.
    ffmpeg -nostdin -v error -y -i "$SRC/$piece" -t "$LENGTH_S" \
        -af "afade=t=in:st=0:d=1.5,afade=t=out:st=$fade_start:d=$FADE_S" \
        -map_metadata -1 -fflags +bitexact -flags:a +bitexact \
        -ac 2 -ar 44100 -c:a libmp3lame -b:a "$BITRATE" "$OUT/$name.mp3"
    echo "  audio/music/$name.mp3 ← $piece ($(du -k "$OUT/$name.mp3" | cut -f1) KiB)"
done
echo "total: $(du -ck "$OUT"/*.mp3 | tail -1 | cut -f1) KiB"
