#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and finds a damaged film as a new user would: first-run setup, a
# folder of two generated films added through "Library roots" (one of them an
# MP4 cut in half, so its index is gone), then "Cleanup" in the navigation and
# its "Unreadable files" tab, which lists the cut film as the scan flagged it
# when it indexed it, and where "Check now" runs a readability batch. Passes
# when the batch reports its files and the view lists exactly the cut film as
# a file that will not open. Takes a picture of the window at each
# step when given a file name ($2): <name>-1-before.xwd, -2-checked.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The readability check leaves files under folders named "tmp" alone, and the
# work folder lies under /tmp, so the films live beside the test instead.
films_parent="$(mktemp -d -p "$(pwd)" unreadable-walkthrough.XXXXXX)"
trap 'cleanup; rm -rf "$films_parent"' EXIT
media="$films_parent/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4"
cut="$media/Alien (1979)/Alien.1979.mp4"
truncate -s "$(($(stat -c %s "$cut") / 2))" "$cut"
probe="$(ffprobe -v error "$cut" 2>&1 || true)"
grep -q "moov atom not found" <<<"$probe" || fail "the cut film still reads"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 2 new items found.\"" 120

go_to_navigation_entry "Cleanup"
press space
tab_until "cleanup-tab-3"
press space
await_log "UnreadableFilesView: listed 1 file: Alien.1979.mp4" 30
tab_until "unreadable-check-now"
picture 1-before "$window"
press space
await_log "Library: notice \"Checked " 120
await_log "UnreadableFilesView: listed 1 file" 30
picture 2-checked "$window"
grep -q "UnreadableFilesView: listed 1 file: Alien.1979.mp4" "$work/app.log" ||
  fail "the view does not list the cut film alone"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: \"Check now\" ran and the unreadable files view lists the cut film"
