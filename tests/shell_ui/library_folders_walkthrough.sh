#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, opens "Library roots"
# in the title bar and adds a folder of a few generated clips through the
# real folder picker and the "What is in ...?" dialog. Passes when the program
# says it added the folder and its first scan found every clip, and the
# folder's row on the page shows that count. Every wait has a time limit, and
# a key is typed only once the program has logged that the control meant for
# it has the keyboard or its window is in front.
set -euo pipefail

program="$1"
shot="${2:-}"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "walkthrough: $*" >&2
  [ -f "$work/app.log" ] && tail -n 30 "$work/app.log" >&2
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit="$1"; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# The media folder a user would pick: two episodes and a film, short clips.
media="$work/Media"
mkdir -p "$media/Show/Season 1" "$media/Film (2010)"
for clip in "Show/Season 1/Show.S01E01.mp4" "Show/Season 1/Show.S01E02.mp4" "Film (2010)/Film.2010.mp4"; do
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/$clip" || fail "ffmpeg could not make $clip"
done
clips=3

mkdir -p "$work/home" "$work/data" "$work/config" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"

# The X server picks a free display and tells us which.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 15 test -s "$work/display" || fail "the X server did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

settings="$work/data/Velmora/Velmora/settings.json"
env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORMTHEME HOME="$work/home" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
  "$program" >"$work/app.log" 2>&1 &
app_pid=$!

find_window() { timeout 5 xdotool search --name "^$1\$" | head -n 1; }
wait_for 30 find_window Velmora || fail "the main window did not appear"
window="$(find_window Velmora)"
wait_for 30 grep -q '"window_w"' "$settings" || fail "the first screen did not come up"
timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard"

# How many lines of the program's log earlier waits have used up.
log_used=0

# Waits until the program logs, after the lines already used, a line holding $1.
await_log() {
  local limit="${2:-20}"
  local deadline=$((SECONDS + limit)) found
  while :; do
    found="$(tail -n +"$((log_used + 1))" "$work/app.log" | grep -n -m 1 -F "$1" | cut -d: -f1 || true)"
    if [ -n "$found" ]; then
      log_used=$((log_used + found))
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
    [ "$SECONDS" -ge "$deadline" ] && fail "the program never said: $1"
    sleep 0.1
  done
}
await_focus() { await_log "Shell: \"$1\" has the keyboard"; }

press() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
  timeout 10 xdotool key --clearmodifiers "$1"
}

# Brings the window named $1 to the front and gives it the keyboard.
focus_window() {
  wait_for 20 find_window "$1" || fail "the window \"$1\" did not appear"
  timeout 10 xdotool windowfocus --sync "$(find_window "$1")" || fail "\"$1\" could not take the keyboard"
}

# First-run setup, with the keyboard: agree, "Get started", "Continue", then
# Next through the four steps and Finish.
await_focus "I agree"
press Return
await_focus "Get started"
press Return
await_focus "Continue"
press Return
for _ in 1 2 3; do
  await_focus "Next"
  press Return
done
await_focus "Finish"
press Return
wait_for 20 grep -q '"onboarding_completed": true' "$settings" || fail "first-run setup did not finish"
focus_window "What's new.*"
press Return   # "Close"
wait_for 10 grep -q '"whats_new_last_seen_version"' "$settings" || fail "the release notes did not close"

# Back in the home shell, Tab takes the keyboard to the first control of the
# title bar, "Library roots"; the wait for the page's "Add folder" below
# fails if anything else opened.
timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard back"
press Tab
press space
await_focus "Add folder"
press Return

# The folder picker: type the folder and accept it.
focus_window "Select media folder"
timeout 10 xdotool type --delay 20 "$media"
press Return
focus_window "What is in \"Media\"\\?"
press Return   # "Add folder", with the kind the folder's name suggests (Mixed)

await_log "Library: notice \"Added Media as Mixed. Scanning it now.\"" 30
# The scan's result notice and the row's count come from the same end of the
# scan, in either order.
added_at=$log_used
await_log "Library: notice \"Media: $clips new items found.\"" 120
log_used=$added_at
await_log "LibraryRootsSection: Media shows \"$clips new\"" 20
if [ -n "$shot" ]; then xwd -root -silent >"$shot" 2>/dev/null || true; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the new library folder shows its $clips scanned clips"
