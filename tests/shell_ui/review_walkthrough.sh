#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with a local stand-in of the metadata service ($2) that knows no
# "Quiet Marsh". A new user goes through first-run setup and adds a folder of
# that show's episodes through "Library roots"; identification finds nothing,
# so the show waits under "Needs review".
# There the user selects everything, opens "Fix match…", looks the show up by
# its TheTVDB id 81189 and uses that match. Passes when both episodes took the
# match, the list is empty afterwards and the Track Record holds the fix.
# Takes a picture at each step when given a file name ($3): <name>-1-review.xwd,
# -2-fix-match.xwd (the dialog), -3-fixed.xwd, -4-track-record.xwd.
set -euo pipefail

program="$1"
metadata_service="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

metadata_pid=""
stop_metadata_service() {
  [ -n "$metadata_pid" ] && kill "$metadata_pid" 2>/dev/null || true
  cleanup
}
trap stop_metadata_service EXIT

"$metadata_service" "$work/metadata_address" >"$work/metadata.log" 2>&1 &
metadata_pid=$!
wait_for 15 test -s "$work/metadata_address" || fail "the metadata service stand-in did not start"
metadata_address="$(head -n 1 "$work/metadata_address")"

media="$work/TV"
episodes=(
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mp4"
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E02.mp4"
)
make_clips "$media" "${episodes[@]}"

start_program "$program"
walk_first_run_setup
close_whats_new

# The look-ups go to the stand-in, TheTVDB ids included. The program reads its
# settings when it starts, so it is closed, the two settings are written, and
# it is started again.
stop_program
python3 - "$settings" "$metadata_address" <<'PY' || fail "the settings could not be changed"
import json, sys
path, address = sys.argv[1], sys.argv[2]
with open(path) as f:
    settings = json.load(f)
settings["vlx_metadata_service_url"] = address
settings["use_tvdb"] = True
with open(path, "w") as f:
    json.dump(settings, f, indent=2)
PY
restart_program "$program"

# "Library roots" in the title bar, "Add folder", the folder, and its kind.
tab_to "Library roots"
press space
await_focus "Add folder"
press Return
focus_window "Select media folder"
type_text "$media"
press Return
focus_window "What is in \"TV\"\\?"
press Return
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#episodes[@]} new items found.\"" 120

go_to_navigation_entry "Needs review"
press space
# Identification runs after the scan; the show waits here once it found
# nothing. The page says so and gives its list the keyboard, in either order.
wait_for 30 grep -q -F "ReviewListPage: \"reviewList\" has the keyboard" "$work/app.log" ||
  fail "the review list did not take the keyboard"
wait_for 180 grep -q -F "ReviewListPage: ${#episodes[@]} items to review" "$work/app.log" ||
  fail "the show never waited under Needs review"
log_used="$(wc -l <"$work/app.log")"
picture 1-review "$window"

# Every item, the folded group's included, then "Fix match…" for them.
press ctrl+a
tab_to "reviewBulkFix"
press space
focus_window "Fix match — Quiet Marsh"
dialog="$(find_window "Fix match — Quiet Marsh")"
tab_to "fix-match-name"
press ctrl+a
type_text "81189"
press Return
# One result for an id: it is picked at once and "Use this match" takes it.
tab_until "fix-match-use" 60
picture 2-fix-match "$dialog"
press space

# Both episode rows took the match, and the list follows the table. The
# notice and the emptied list come from the same end of the fix, in either
# order.
fixed_at=$log_used
await_log 'Notice: "Now matched to "Harbour Lights" — 2 episodes updated.' 60
notice_at=$log_used
log_used=$fixed_at
await_log "ReviewListPage: Nothing waiting" 60
[ "$log_used" -gt "$notice_at" ] || log_used=$notice_at
picture 3-fixed "$window"

# The Track Record holds the fix, so it can be undone.
go_to_navigation_entry "Home"
press space
tab_until "home-track-record"
press space
await_log 'TrackRecord: "Showing 1 of 1"' 20
picture 4-track-record "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the unidentified show waited under Needs review, Fix match matched it by its TheTVDB id, and the list is empty"
