#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and goes through first-run setup with the keyboard, as a new user
# would: accept the agreement, "Get started", "Continue", then Next through the
# four setup steps and Finish. Passes when the settings say the agreement was
# accepted and setup completed, and the home shell has offered the release
# notes. Every wait has a time limit, and a key is typed only once the program
# has logged that the control meant for it has the keyboard.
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
env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/app.log" 2>&1 &
app_pid=$!

find_window() { timeout 5 xdotool search --name "^Velmora$" | head -n 1; }
wait_for 30 find_window || fail "the main window did not appear"
window="$(find_window)"
# The database is open and the first screen drawn once the settings file holds the window's place.
wait_for 30 grep -q '"window_w"' "$settings" || fail "the first screen did not come up"
timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard"

# How many lines of the program's log earlier waits have used up.
log_used=0

# Waits until the program logs, after the lines already used, that the control
# named $1 has the keyboard.
await_focus() {
  local deadline=$((SECONDS + 20)) found
  while :; do
    found="$(tail -n +"$((log_used + 1))" "$work/app.log" |
      grep -n -m 1 -F "Shell: \"$1\" has the keyboard" | cut -d: -f1 || true)"
    if [ -n "$found" ]; then
      log_used=$((log_used + found))
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
    [ "$SECONDS" -ge "$deadline" ] && fail "\"$1\" never took the keyboard"
    sleep 0.1
  done
}

press() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
  timeout 10 xdotool key --clearmodifiers "$1"
}

await_focus "I agree"
press Return
wait_for 10 grep -q '"eula_accepted": true' "$settings" || fail "the agreement was not recorded"
await_focus "Get started"
press Return
await_focus "Continue"
press Return
# One button walks through the four steps: "Next" on Media location, Media
# Servers and Subtitles, then "Finish" on Backups.
for _ in 1 2 3; do
  await_focus "Next"
  press Return
done
await_focus "Finish"
press Return
wait_for 20 grep -q '"onboarding_completed": true' "$settings" || fail "first-run setup did not finish"

# The home shell offers this version's release notes once.
find_notes() { timeout 5 xdotool search --name "^What's new" | head -n 1; }
wait_for 20 find_notes || fail "the home shell did not offer the release notes"
notes="$(find_notes)"
timeout 10 xdotool windowfocus --sync "$notes" || fail "the release notes could not take the keyboard"
if [ -n "$shot" ]; then xwd -root -silent >"$shot" 2>/dev/null || true; fi
press Return   # "Close", which has the keyboard from the start
wait_for 10 grep -q '"whats_new_last_seen_version"' "$settings" || fail "closing the release notes was not recorded"

grep -q '"use_online_mode": true' "$settings" || fail "the default preferences were not stored"
grep -q '"backup_schedule_interval_hours": 168' "$settings" || fail "the backup step's choice was not stored"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: first-run setup reached the home shell"
