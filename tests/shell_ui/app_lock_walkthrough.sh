#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and locks it with a PIN, as a new user would. After first-run setup
# a media folder holding a preserved original is added through "Library
# roots", and the Cleanup page moves the original to the trash (no lock yet,
# so nothing asks). Then Settings → "Security & Privacy" → the Security page:
# the PIN switch opens the PIN panel, where "Set PIN" stores 2580, and deletes
# are set to ask for it every time. The program is closed and started again:
# the lock screen comes first and takes the keyboard; a wrong PIN is refused
# and counted, the right one opens the home shell. On the Cleanup page's Trash
# tab the file's delete button and "Delete for good?" bring up the PIN prompt,
# and the file is deleted only after the PIN is typed there. Passes only when
# the settings say a 4-digit PIN is set, the program logged the wrong entry and
# the unlock, and the file is gone from the trash and from its place. Takes a
# picture of the window at each step when given a file name ($2):
# <name>-1-security.xwd, -1b-locked.xwd, -2-wrong-pin.xwd, -3-unlocked.xwd,
# -4-pin-prompt.xwd, -5-deleted.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

make_preserved_original
deleted() { [ -z "$(trashed_files)" ] && [ ! -e "$original" ]; }

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Media: ' 60
go_to_navigation_entry "Cleanup"
press space
trash_preserved_original "$original"
wait_for 20 in_trash || fail "the preserved original did not go to the trash"
trashed="$(trashed_files | head -n 1)"

# Settings → Security & Privacy → the Security page → the PIN panel.
take_keyboard "$window" "the main window"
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
# Deletes ask for the PIN every time, also right after an unlock.
tab_to "security-require-delete"
press space
await_log "AuditLog: pin_change"
press Escape

stop_program
restart_program "$program"
await_log_both "AppLock: the lock screen is shown" 'LockScreen: "lockScreenPinEntry" has the keyboard' 60
take_keyboard "$window" "the lock screen"
# Before a digit is typed the PIN row tells nothing of the PIN's length.
picture 1b-locked "$window"

# A wrong PIN is refused and counted; the lock screen stays.
type_text "1111"
await_log "UnlockFlow: wrong PIN, 1 in a row" 30
picture 2-wrong-pin "$window"
grep -q "UnlockFlow: unlocked" "$work/app.log" && fail "a wrong PIN unlocked the program"

type_text "2580"
await_log "UnlockFlow: unlocked" 30
picture 3-unlocked "$window"

# The trashed file is deleted for good behind the PIN prompt.
go_to_navigation_entry "Cleanup"
press space
tab_until "cleanup-tab-2"
press space
tab_until "trash-delete-$trashed"
press space
focus_window "Delete for good\\?"
tab_to "Delete"
press Return
focus_window "Authentication required"
[ -e "$trashed" ] || fail "the file went before the PIN was typed"
picture 4-pin-prompt "$(find_window "Authentication required")"
type_text "2580"
press Return
wait_for 20 deleted || fail "the trashed file was not deleted: $(find "$media" -type f | tr '\n' ',')"
picture 5-deleted "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a PIN set on the Security page locked the restarted program; a wrong PIN was refused, the right one unlocked it, and a trashed file was deleted only after the PIN prompt"
