#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and locks it with a PIN, as a new user would: first-run setup, then
# Settings → "Security & Privacy" → the Security page, whose PIN switch opens
# the PIN panel, where "Set PIN" stores 2580. The program is closed and started again: the lock
# screen comes first and takes the keyboard; a wrong PIN is refused and
# counted, the right one opens the home shell. Passes only when the settings
# say a 4-digit PIN is set and the program logged the wrong entry and the
# unlock. Takes a picture of the window at each step when given a file name
# ($2): <name>-1-security.xwd, -2-wrong-pin.xwd, -3-unlocked.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# Closes the program as the desktop does at log-out (the orderly close) and
# starts it again on the same folders and X server, its log going on in the
# same file. Returns once the new main window is up.
restart_program() {
  kill -TERM "$app_pid"
  wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not close"
  wait "$app_pid" 2>/dev/null || true
  launch_program "$program"
  wait_for 60 find_window Velmora || fail "the main window did not appear again"
  window="$(find_window Velmora)"
}

start_program "$program"
walk_first_run_setup
close_whats_new

# Settings → Security & Privacy → the Security page → the PIN panel.
tab_until "Settings"
press space
focus_window "Settings"
tab_to "Security & Privacy"
press space
tab_to "security-open"
press space
tab_to "security-pin-switch"
press space
tab_to "pin-editor-new"
type_text "2580"
tab_to "pin-editor-confirm"
type_text "2580"
tab_to "pin-editor-set"
picture 1-security "$(find_window "Settings")"
press space
wait_for 20 grep -q '"pin_lock_enabled": true' "$settings" || fail "the PIN was not set"
grep -q '"pin_length": 4' "$settings" || fail "the PIN's length was not stored"
await_log 'Notice: "Success"'
press Escape

restart_program
await_log "AppLock: the lock screen is shown" 60
await_log 'LockScreen: "lockScreenPinEntry" has the keyboard'
timeout 10 xdotool windowfocus --sync "$window" || fail "the lock screen could not take the keyboard"

# A wrong PIN is refused and counted; the lock screen stays.
type_text "1111"
await_log "UnlockFlow: wrong PIN, 1 in a row" 30
sleep 0.5
picture 2-wrong-pin "$window"
grep -q "UnlockFlow: unlocked" "$work/app.log" && fail "a wrong PIN unlocked the program"

type_text "2580"
await_log "UnlockFlow: unlocked" 30
sleep 1
picture 3-unlocked "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a PIN set on the Security page locked the restarted program; a wrong PIN was refused and the right one unlocked it"
