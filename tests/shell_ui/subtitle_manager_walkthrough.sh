#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated episode. With the program closed, a generated subtitle of the
# episode is queued for review as subtitle generation would queue it ($2, the
# review queue tool). Then, as a new user: "Subtitles" in the navigation opens
# the Subtitle Manager on its "Review queue", whose card of the episode's
# subtitle is approved with "Approve"; the queue is then empty, and "Audio
# sync" lists the episode. "Open Subtitle Manager" of the episode's subtitles
# menu opens the Manager again. Passes only on what is on disk (the generated
# subtitle kept beside the video), in the database (the item approved, read
# once the program is closed) and in the log (the approval's notice, "Audio
# sync" listing one item). Takes a picture at each step when given a file
# name ($3): <name>-1-review-queue.xwd, -2-approved.xwd, -3-audio-sync.xwd,
# -4-from-episode.xwd.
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
grep -qx "status Pending" <<<"$(queue report "$video")" || fail "the subtitle is not waiting for review"

# The log lines of the second session start here.
opened_at="$(wc -l <"$work/app.log")"
restart_program "$program"
go_to_navigation_entry "Subtitles"
press space
# With a subtitle waiting, the Manager opens on its review queue, where the
# card's first button is "Approve".
tab_until "Approve" 30
picture 1-review-queue "$window"
press space

await_log 'Notice: "Subtitle kept: Harbour.Lights.S01E01.en.srt"' 30
picture 2-approved "$window"
cmp -s "$sidecar" "$generated" || fail "the approved subtitle on disk is not the generated text"

# The episode has its subtitle recorded, so "Audio sync" lists it.
take_keyboard "$window" "the main window"
tab_until "subtitle-manager-tabs" 20
press Right
tab_until "subtitle-sync-filter" 20
approved_at="$log_used"
log_used="$opened_at"
await_log 'SubtitleManagerPage: "Audio sync" lists 1 items' 20
if [ "$log_used" -lt "$approved_at" ]; then log_used="$approved_at"; fi
picture 3-audio-sync "$window"

# The episode's own subtitles menu leads back to the Manager.
go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
press Return
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
await_log "ShowPage: \"tv-episodes\" has the keyboard" 20
press Return
press Down
press Return
await_log "TvShowsPage: shows the details of an episode" 20
tab_to "Subtitles"
press space
# "Generate with AI…", "View & align…", then "Open Subtitle Manager".
press Down
press Down
press Down
press Return
take_keyboard "$window" "the main window"
tab_until "subtitle-manager-tabs" 20
picture 4-from-episode "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
stop_program

report="$(queue report "$video")" || fail "the review queue could not be read"
grep -qx "status Approved" <<<"$report" || fail "the review item was not approved: $report"
echo "walkthrough: the generated subtitle was approved from the Subtitle Manager's review queue and kept on disk"
