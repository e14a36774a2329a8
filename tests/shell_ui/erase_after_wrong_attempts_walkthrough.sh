#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, adds a media folder, and on the Security page sets the PIN 2580
# and turns on "Erase VLX's data after wrong attempts" with the limit 5 (the
# question's "Erase after" turned down from 10, "Turn on", then the PIN asked
# again). The program is closed and started again: on the lock screen five
# wrong PINs are typed. The fifth ends the program by itself, with exit code
# 0, after it logged that the erase limit was reached; the library and the
# settings are gone, the media files are where they were. Started once more,
# the program opens on the agreement with no lock, and the settings record
# that it erased itself after wrong attempts. Takes a picture of the window
# at each step when given a file name ($2): <name>-1-erase-question.xwd,
# -2-fourth-wrong-pin.xwd, -3-after-the-erase.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

make_preserved_original
film="$media/Films/New Film.mkv"
head -c 65536 /dev/urandom >"$film"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Media: ' 60
library="$(find "$work/data" -name velmora.sqlite | head -n 1)"
[ -n "$library" ] || fail "the library database was not made"

set_pin_on_security_page "2580"

# The erase: its question, the limit turned down to 5, then the PIN again.
tab_to "attempts-erase"
press space
focus_window "Erase VLX's data after wrong attempts\\?"
tab_to "erase-dialog-limit"
for _ in 1 2 3 4 5; do press Up; done
picture 1-erase-question "$(find_window "Erase VLX's data after wrong attempts\\?")"
tab_to "erase-dialog-turn-on"
press space
focus_window "Confirm it is you"
type_text "2580"
press Return
await_log "AuditLog: pin_change" 30
press Escape

stop_program
restart_program "$program"
await_log_both "AppLock: the lock screen is shown" 'LockScreen: "lockScreenPinEntry" has the keyboard' 60
take_keyboard "$window" "the lock screen"

for attempt in 1 2 3 4; do
  type_text "1111"
  await_log "UnlockFlow: wrong PIN, $attempt in a row" 30
done
picture 2-fourth-wrong-pin "$window"

# The fifth wrong PIN reaches the limit: the program erases its data and ends.
type_text "1111"
wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not end at the erase limit"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after the erase"
grep -q "PinService: wrong attempts reached the erase limit" "$work/app.log" ||
  fail "the program did not say that the erase limit was reached"
grep -q "UnlockFlow: unlocked" "$work/app.log" && fail "a wrong PIN unlocked the program"
[ ! -e "$library" ] || fail "the library database is still there: $library"
if [ -e "$settings" ] && grep -q '"pin_lock_enabled": true' "$settings"; then
  fail "the settings still say a PIN is set"
fi
[ -f "$film" ] && [ -f "$original" ] || fail "a media file went with the erase: $(find "$media" -type f | tr '\n' ',')"

# Started again: no lock, the agreement first, and the erase is on record.
restart_program "$program"
await_focus "I agree"
grep -q "AppLock: the lock screen is shown" <(tail -n +"$((log_used + 1))" "$work/app.log") &&
  fail "the lock screen came back after the erase"
wait_for 20 grep -q '"vlx_erased_after_wrong_attempts"' "$settings" ||
  fail "the settings do not record the erase after wrong attempts"
picture 3-after-the-erase "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the erase"
echo "walkthrough: with the erase on after 5, the fifth wrong PIN on the lock screen erased the library and the settings and ended the program with 0; the media files stayed, and the next start had no lock and recorded the erase"
