#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and sets up a watch folder as a new user would: Settings → Library
# → "Manage watchfolders" → "Add watchfolder", its "Browse…" and the folder
# typed into the picker, then "Add". A generated episode is then moved into the folder, as a finished
# download lands. Passes only when the program took the file in once it had
# settled and the Switching Yard stored an item for it. Takes a picture of the
# dialog when given a file name ($2): <name>-1-added.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

inbox="$work/Inbox"
mkdir -p "$inbox"
make_clips "$work/downloading" "Show.S01E01.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new

tab_until "Settings"
press space
focus_window "Settings"
tab_to "Library"
press space
tab_to "manage-watchfolders"
press space
focus_window "Watchfolders"
tab_to "watchfolders-add"
press space
focus_window "Add watchfolder"
tab_to "watchfolder-add-source-browse"
press space
focus_window "Choose a watch folder"
accept_path "Choose a watch folder" "$inbox"
focus_window "Add watchfolder"
tab_to "watchfolder-add-confirm"
press space
# The guard reads the new folder in before or after the list shows it.
await_log_both "Watchfolders: showing 1" "PathAccessGuard: " 30
picture 1-added "$(find_window "Watchfolders")"

# The download is done: it lands in the watch folder whole.
mv "$work/downloading/Show.S01E01.mp4" "$inbox/"
await_log "WatchfolderService: processing $inbox/Show.S01E01.mp4" 60
await_log "[Watchfolder] The Switching Yard took 1 item(s) from $inbox/Show.S01E01.mp4" 60
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a watch folder was added in the settings, and the episode dropped into it reached the Switching Yard"
