#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, renames a folder of downloaded episodes in the Switching Yard as
# the Yard walkthrough does, then takes the renames back as a new user would:
# the Yard's Track Record button opens "The Track Record", Ctrl+A selects the
# three renames, and the Undo button puts every file back without a question.
# Passes only when the files carry their old names on disk again and none is
# left under its new one. Takes a picture of the window at each step when
# given a file name ($2): <name>-4-track-record.xwd, -6-undone.xwd (the first
# three are the Yard's).
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/yard_rename_steps.sh"

make_downloaded_episodes
rename_downloads_in_yard

take_keyboard "$window" "the main window"
tab_until "yard-track-record"
press space
# The list takes the keyboard as the screen opens, and the three renames of
# the batch show as one group, in either order.
opened_at="$log_used"
await_log 'Focus: "track-record-list-area"' 20
log_used="$opened_at"
await_log 'TrackRecord: "Showing 3 of 3"' 20
picture 4-track-record "$window"
press ctrl+a
tab_until "track-record.revert"
press space
await_log 'Notice: "Undone"' 30
wait_for 30 back_under_old_names ||
  fail "the files are not back under their old names: $(ls "$downloads" | tr '\n' ',')"
picture 6-undone "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the ${#old_names[@]} renamed episodes are back under their old names on disk"
