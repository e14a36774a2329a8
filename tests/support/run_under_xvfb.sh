#!/usr/bin/env bash
# Runs a test program (its path and arguments follow) on a private X server of
# its own, for widget tests that draw with OpenGL: the offscreen platform has
# no OpenGL without a display. The server picks a free display number and
# writes it once it accepts clients; the wait for it is bounded.
set -euo pipefail

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The display number arrives through a pipe: the read returns as soon as the
# server writes it, or at end of file when the server dies first, or after
# 20 seconds.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "run_under_xvfb: the X server did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
"$@"
