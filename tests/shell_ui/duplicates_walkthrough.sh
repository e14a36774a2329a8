#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and looks over the duplicates of a scanned library, as a new user
# would: first-run setup, a folder of generated films added through "Library
# roots" (one film twice, byte for byte, under two names), then "Duplicates"
# in the navigation. When no scan result is there yet the
# keyboard presses "Scan for duplicates"; then it opens the group's card.
# Passes when the page shows the one group of the two Heat files and the
# program is still running. Takes a picture of the window at each step when
# given a file name ($2): <name>-1-opened.xwd (when the page offers to scan),
# -2-groups.xwd, -3-card.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/duplicates_steps.sh"

make_duplicate_films
show_duplicate_group

tab_until "dup-expand"
press space
tab_until "dup-delete-$copy"
picture 3-card "$window"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Duplicates page shows the two Heat files as one group"
