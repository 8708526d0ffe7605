#!/bin/sh
# Remakes the metainfo's screenshots (data/screenshots/*.png) with the game itself, in a
# 1280x720 window under Xvfb; they are published under the project's page (GEARLINE_HOMEPAGE).
# Usage: tools/take_screenshots.sh [GAME]   (default: build/gearline)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/gearline}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$root"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --window 1280x720 --seed 1 \
  --script data/screenshots/take.gls --data-dir "$data"
