#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and sets an eight-digit PIN on the Security page. Started again,
# the lock screen takes five wrong PINs: the fifth starts the first lockout,
# 30 seconds. The program is closed and started once more: the lockout is
# still running, so the lock screen opens counting down what is left, and the
# right PIN typed meanwhile does nothing. When the countdown ends the right
# PIN unlocks, and no PIN typed is in the program's log. Takes a picture of
# the window at each step when given a file name ($2):
# <name>-1-locked-out.xwd, -2-still-locked-out.xwd, -3-unlocked.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# Eight digits each, so that neither can turn up in the log by chance.
pin="62951847"
wrong="40372816"

start_program "$program"
walk_first_run_setup
close_whats_new
set_pin_on_security_page "$pin"
press Escape

stop_program
restart_program "$program"
await_log_both "AppLock: the lock screen is shown" 'LockScreen: "lockScreenPinEntry" has the keyboard' 60
take_keyboard "$window" "the lock screen"
for attempt in 1 2 3 4; do
  type_text "$wrong"
  await_log "UnlockFlow: wrong PIN, $attempt in a row" 30
done
type_text "$wrong"
await_log "UnlockFlow: locked out for 30 s" 30
picture 1-locked-out "$window"

# The lockout outlives the program: the next start counts down what is left.
stop_program
restart_program "$program"
await_log_both "AppLock: the lock screen is shown" "UnlockFlow: locked out for " 60
left="$(grep -o 'UnlockFlow: locked out for [0-9]* s' "$work/app.log" | tail -n 1 | grep -o '[0-9]\+')"
[ "$left" -ge 1 ] && [ "$left" -le 30 ] || fail "the restarted lock screen counts down $left seconds"
take_keyboard "$window" "the lock screen"
type_text "$pin"
picture 2-still-locked-out "$window"

# The PIN typed during the lockout did nothing; once it is over the right PIN unlocks.
await_log "UnlockFlow: the lockout is over" 40
grep -q "UnlockFlow: unlocked" "$work/app.log" && fail "the right PIN unlocked the program during the lockout"
type_text "$pin"
await_log "UnlockFlow: unlocked" 30
picture 3-unlocked "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
# Neither the PIN nor a wrong one typed on the pad is ever written to the log.
! grep -q -e "$pin" -e "$wrong" "$work/app.log" || fail "a typed PIN is in the program's log"
echo "walkthrough: the fifth wrong PIN locked the pad for 30 s; a restart kept the lockout and ignored the right PIN until it ended, and then the right PIN unlocked"
