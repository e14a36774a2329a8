#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and sends a preserved original to the trash and back, as a new user
# would: first-run setup, a media folder that holds an "_originals" folder
# added through "Library roots", then "Cleanup" in the navigation. On the
# "Preserved originals" tab "Scan now" registers the file lying in
# "_originals"; its delete button and the confirmation move it to the trash.
# The "Trash" tab lists it, and its restore button puts it back. Passes only
# when the file is back at its place with its content and the trash holds no
# file, and the Storage & Backups settings store the originals clean-up and
# trash switches. Takes a picture of the window at each step when given a file name
# ($2): <name>-1-preserved.xwd, -2-trash.xwd, -3-restored.xwd,
# -4-storage-settings.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

make_preserved_original
checksum="$(sha256sum "$original" | cut -d' ' -f1)"
restored() {
  [ -f "$original" ] && [ "$(sha256sum "$original" | cut -d' ' -f1)" = "$checksum" ] &&
    [ -z "$(find "$media/.vlx-trash" -type f 2>/dev/null)" ]
}

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Media: ' 60

go_to_navigation_entry "Cleanup"
press space
trash_preserved_original "$original" 1-preserved
wait_for 20 in_trash || fail "the preserved original did not go to the trash"
take_keyboard "$window" "the main window"

tab_until "cleanup-tab-2"
press space
trashed="$(trashed_files | head -n 1)"
tab_until "trash-restore-$trashed"
picture 2-trash "$window"
press space
if ! wait_for 20 restored; then
  picture 3-restored "$window"
  fail "the file did not come back from the trash: $(find "$media" -type f | tr '\n' ',')"
fi
picture 3-restored "$window"

# Settings → Storage & Backups: the automatic clean-up of "_originals" is
# switched on (no app lock is set, so nothing is asked), and the trash is
# switched off and on again.
tab_until "Settings"
press space
focus_window "Settings"
tab_to "Storage & Backups"
press space
tab_to "storage-originals-cleanup"
press space
wait_for 20 grep -q '"cleanup_originals_retention_enabled": true' "$settings" ||
  fail "switching the originals clean-up on was not stored"
tab_to "storage-trash-enabled"
press space
wait_for 20 grep -q '"trash_enabled": false' "$settings" || fail "switching the trash off was not stored"
press space
wait_for 20 grep -q '"trash_enabled": true' "$settings" || fail "switching the trash on was not stored"
picture 4-storage-settings "$(find_window "Settings")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the preserved original went to the trash and came back to its place; the clean-up and trash settings were stored"
