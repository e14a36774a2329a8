#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated episode. With the program closed, a generated subtitle of the
# episode is queued for review as subtitle generation would queue it ($2, the
# review queue tool). Then, as a new user: "Subtitles" opens the Subtitle
# Manager on its review queue, whose card's "View & align" opens the Edit &
# align editor; "+1"
# twice shifts every cue by two seconds and "Save & approve" writes it. The
# Track Record, opened from Home, restores the subtitle with its Undo button;
# then the undo of the generated subtitle's own entry takes it away. Passes only on what is on disk (the shifted text, then the generated
# text again, the backup kept, then no subtitle) and in the database (the
# item approved, its replacement recorded, then undone, and the episode's row
# naming no subtitle). Takes a picture at each step when given a file name
# ($3): <name>-1-editor.xwd, -2-shifted.xwd, -3-track-record.xwd,
# -5-restored.xwd, -6-removed.xwd.
set -euo pipefail

program="$1"
queue_tool="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/TV"
video="$media/Harbour Lights/Season 1/Harbour.Lights.S01E01.mp4"
make_clips --seconds 8 "$media" "Harbour Lights/Season 1/Harbour.Lights.S01E01.mp4"
generated="$work/generated.srt"
printf '1\n00:00:01,000 --> 00:00:02,500\nThe harbour lights are on\n\n2\n00:00:03,000 --> 00:00:04,500\nThe ferry is late again\n' >"$generated"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: 1 new item found.\"" 120
stop_program

sidecar="$(queue generate "$video" "$generated" en)" || fail "the subtitle could not be queued for review"
[ "$sidecar" = "$media/Harbour Lights/Season 1/Harbour.Lights.S01E01.en.srt" ] || fail "the subtitle went to $sidecar"
cmp -s "$sidecar" "$generated" || fail "the generated subtitle on disk is not the generated text"

restart_program "$program"
go_to_navigation_entry "Subtitles"
press space
# With a subtitle waiting, the Manager opens on its review queue.
tab_until "View & align" 30
press space
editor="Edit & align — Harbour.Lights.S01E01.mp4"
focus_window "$editor"
picture 1-editor "$(find_window "$editor")"

tab_to "offset-nudge-+1"
press space
press space
picture 2-shifted "$(find_window "$editor")"
tab_to "editor-save-approve"
press space

shifted() {
  grep -q -F '00:00:03,000 --> 00:00:04,500' "$sidecar" && grep -q -F '00:00:05,000 --> 00:00:06,500' "$sidecar"
}
wait_for 30 shifted || fail "the subtitle on disk was not shifted by two seconds: $(tr '\n' '|' <"$sidecar")"
await_log 'Notice: "Subtitle approved"' 20
cmp -s "$sidecar.bak" "$generated" || fail "the generated subtitle was not kept as $sidecar.bak"

take_keyboard "$window" "the main window"
go_to_navigation_entry "Home"
press space
tab_until "home-track-record"
press space
opened_at="$log_used"
await_log 'Focus: "track-record-list-area"' 20
log_used="$opened_at"
# The generated subtitle's own entry and the approval's replacement.
await_log 'TrackRecord: "Showing 2 of 2"' 20
picture 3-track-record "$window"
tab_to "track-record.search"
type_text "srt.bak"
await_log 'TrackRecord: "Showing 1 of 2"' 20
tab_until "track-record-select-all"
press space
tab_until "track-record.revert"
# The Undo button takes the selection back without a question.
press space

wait_for 30 cmp -s "$sidecar" "$generated" ||
  fail "the subtitle was not restored: $(tr '\n' '|' <"$sidecar")"
picture 5-restored "$window"

# Without the search the list shows what can still be undone: the generated
# subtitle's own entry.
take_keyboard "$window" "the main window"
tab_to "track-record.search"
# Ctrl+A is the list's own "select all".
press End
press shift+Home
press BackSpace
await_log 'TrackRecord: "Showing 1 of 2"' 20
tab_until "track-record-select-all"
press space
tab_until "track-record.revert"
press space
sidecar_gone() { [ ! -e "$sidecar" ]; }
wait_for 30 sidecar_gone || fail "the generated subtitle was not taken away"
picture 6-removed "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
stop_program

report="$(queue report "$video")" || fail "the review queue could not be read"
grep -qx "status Approved" <<<"$report" || fail "the review item is not approved: $report"
grep -qx "subtitle none" <<<"$report" || fail "the episode still names a subtitle: $report"
grep -qxF "replace $sidecar reverted=1" <<<"$report" || fail "the replacement is not recorded as undone: $report"
[ "$(grep -c '^replace ' <<<"$report")" -eq 1 ] || fail "not exactly one replacement was recorded: $report"
echo "walkthrough: the generated subtitle was shifted by two seconds in the editor, approved on disk, restored from the Track Record, then taken away with the episode's link to it"
