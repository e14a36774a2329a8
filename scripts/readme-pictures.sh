#!/usr/bin/env bash
# Makes the README's tour pictures in docs/screens/ from the walkthroughs that
# visit those pages, each taken once no notice covers the page:
#   dashboard-light.png            the Dashboard walkthrough's step 3, light
#   switching-yard-dark.png        the Switching Yard walkthrough's step 2
#   rename-confirmation-light.png  the Switching Yard walkthrough's step 3, light
#   tv-episode-dark.png            the TV Shows walkthrough's step 3
# Needs what the walkthroughs need (Xvfb, xdotool, ffmpeg).
# Usage: scripts/readme-pictures.sh [the velmora program, build/runner/velmora by default]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$(realpath "${1:-$root/build/runner/velmora}")"
[ -x "$program" ] || { echo "readme-pictures: no program at $program" >&2; exit 1; }
taken="$(mktemp -d)"
trap 'rm -rf "$taken"' EXIT

# walk <theme> <walkthrough> <name of its pictures>
walk() {
  WALKTHROUGH_UNCOVERED=yes WALKTHROUGH_THEME="$1" bash "$root/tests/shell_ui/$2" "$program" "$taken/$3.xwd"
}
# keep <picture taken> <README picture>: the black of an empty screen around
# a window cut away, at most 960 pixels wide, as PNG.
keep() {
  local crop
  crop="$(ffmpeg -loglevel info -i "$taken/$1.xwd" -vf cropdetect=limit=0.02:round=2:reset=0:skip=0 -f null - 2>&1 |
    grep -o 'crop=[0-9:]*' | tail -n 1)"
  ffmpeg -loglevel error -y -i "$taken/$1.xwd" -vf "${crop:-null},scale='min(960,iw)':-2" "$root/docs/screens/$2.png"
}

walk light dashboard_walkthrough.sh dashboard
walk dark yard_walkthrough.sh yard-dark
walk light yard_walkthrough.sh yard-light
walk dark tv_shows_walkthrough.sh tv
keep dashboard-3-dashboard dashboard-light
keep yard-dark-2-list switching-yard-dark
keep yard-light-3-confirmation rename-confirmation-light
keep tv-3-details tv-episode-dark
echo "readme-pictures: docs/screens/ made again"
