#!/usr/bin/env bash
# Sets up, builds and runs every test. Rendering tests need a display: without
# one, the tests run inside a virtual X server (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"

jobs="${JOBS:-$(nproc)}"
run=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
fi
exec "${run[@]}"
