#!/usr/bin/env bash
# Sets up, builds and starts the game against a local single-player world.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
exec "${BUILD_DIR:-$root/build}/bin/veltrion" --autostart "$@"
