#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with a local stand-in of the metadata service ($2) that knows no
# "Quiet Marsh" and refuses every search for "Harbor Lights". A new user goes
# through first-run setup and adds a folder of that show's episodes through
# "Library roots"; identification finds nothing, so the show waits under
# "Needs review".
# There the user selects everything, opens "Fix match…", searches "Harbor
# Lights" (the service's error notice shows), then looks the show up by its
# TheTVDB id 81189 and uses that match. Passes when both episodes took the
# match, the list is empty afterwards and the Track Record holds the fix.
# Takes a picture at each step when given a file name ($3): <name>-1-review.xwd,
# -2-refused.xwd and -2-fix-match.xwd (the dialog), -3-fixed.xwd,
# -4-track-record.xwd.
set -euo pipefail

program="$1"
metadata_service="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/review_steps.sh"

start_metadata_stand_in "$metadata_service" --refuse-search "Harbor Lights"

media="$work/TV"
episodes=(
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mp4"
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E02.mp4"
)
make_clips "$media" "${episodes[@]}"

start_program "$program"
walk_first_run_setup
close_whats_new

point_program_at_metadata_stand_in

add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#episodes[@]} new items found.\"" 120

fix_quiet_marsh_in_review "${#episodes[@]}" "Harbor Lights"
picture 3-fixed "$window"

# The Track Record holds the fix, so it can be undone.
go_to_navigation_entry "Home"
press space
tab_until "home-track-record"
press space
await_log 'TrackRecord: "Showing 1 of 1"' 20
picture 4-track-record "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the unidentified show waited under Needs review, a refused search showed the service's error notice, Fix match matched it by its TheTVDB id, and the list is empty"
