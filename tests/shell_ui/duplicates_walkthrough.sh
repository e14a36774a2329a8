#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and looks over the duplicates of a scanned library, as a new user
# would: first-run setup, a folder of generated films added through "Library
# roots" (one film twice, byte for byte, under two names), then "Duplicates"
# in the navigation. When no scan result is there yet the
# keyboard presses "Scan for duplicates"; then it opens the group's card.
# Passes when the page shows the one group of the two Heat files and the
# program is still running. Takes a picture of the window at each step when
# given a file name ($2): <name>-1-opened.xwd, -2-groups.xwd, -3-card.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The films live beside the test: the scan leaves folders named "tmp" alone.
films_parent="$(mktemp -d -p "$(pwd)" duplicates-walkthrough.XXXXXX)"
trap 'cleanup; rm -rf "$films_parent"' EXIT
media="$films_parent/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4"
cp "$media/Heat (1995)/Heat.1995.mp4" "$media/Heat (1995)/Heat.1995.copy.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: " 120

go_to_navigation_entry "Duplicates"
press space
picture 1-opened "$window"

one_group() { grep -q "DuplicatesPage: showing 1 of 1 groups" "$work/app.log"; }
if ! wait_for 5 one_group; then
  tab_until "dup-start-scan"
  press space
fi
wait_for 120 one_group || fail "the Duplicates page never showed the Heat copies as one group"
picture 2-groups "$window"

tab_until "dup-expand"
press space
picture 3-card "$window"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Duplicates page shows the two Heat files as one group"
