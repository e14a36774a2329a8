#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and renames a folder of downloaded episodes in the Switching Yard,
# as a new user would: first-run setup, the media folder added through
# "Library roots", then "Switching Yard" in the navigation. The first visit
# shows "Two ways to rename"; "Choose a folder" and the real folder picker
# bring the downloads in, the Yard names them from their file names (the
# metadata service is not set up), "Approve all" and "Rename files" with its
# confirmation rename them. Passes only when the files carry their new names
# on disk and none is left under its old one. Takes a picture of the window
# at each step when given a file name ($2): <name>-1-introduction.xwd,
# -2-list.xwd, -3-confirmation.xwd, -4-renamed.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

source "$(dirname "${BASH_SOURCE[0]}")/yard_rename_steps.sh"

make_downloaded_episodes
rename_downloads_in_yard
picture 4-renamed "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the ${#new_names[@]} downloaded episodes carry their new names on disk"
