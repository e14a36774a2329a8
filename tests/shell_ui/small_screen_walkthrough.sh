#!/usr/bin/env bash
# Starts the real program on an empty application-data folder on a 1024 x 700
# screen, smaller than the first window's usual 1280 x 720, and goes through
# first-run setup with the keyboard. Passes when the window lies wholly on the
# screen, at its first screen and after setup, and setup completes.
set -euo pipefail

program="$1"
shot="${2:-}"
walkthrough_screen=1024x700
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# Fails unless the window lies wholly on the screen, as the X server has it.
window_on_screen() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 700 ] ||
    fail "$1: the window is at $X,$Y sized ${WIDTH}x$HEIGHT, not inside the 1024x700 screen"
}

start_program "$program"
window_on_screen "at the agreement"
picture agreement root
walk_first_run_setup
window_on_screen "after setup"
close_whats_new
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: first-run setup on a 1024x700 screen reached the home shell"
