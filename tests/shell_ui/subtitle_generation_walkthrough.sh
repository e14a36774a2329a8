#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated episode: eight spoken lines (espeak-ng over a quiet tone),
# without any subtitle. Then, as a new user: the episode's "Subtitles" menu,
# "Generate with AI…", the one-time explanation answered with "Generate from
# the audio", and "Start generating" in "Generate subtitles". Passes only when
# the program's speech recognition saved an SRT beside the video with words
# in it, "Subtitles" in the navigation lists it on the Subtitle Manager's
# review queue, and its "Manual" on "Audio sync" opens manual alignment with
# the recognition's confidence of each line. Takes a picture at each step when
# given a file name ($2): <name>-1-dialog.xwd, -2-review-queue.xwd,
# -3-confidence.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/spoken_episode_steps.sh"

media="$work/TV"
folder="$media/Harbour Lights/Season 1"
video="$folder/Harbour.Lights.S01E01.mp4"
make_spoken_episode "$video" "$work/truth.srt" 0
# The engine hears English only, so the subtitle is named by that language.
generated="$folder/Harbour.Lights.S01E01.en.srt"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: 1 new item found.\"" 120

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
# The menu's first entry is "Generate with AI…".
press Down
press Return
tab_until "Generate from the audio" 20
press space
tab_until "generate-start" 20
dialog="$(find_window "Generate subtitles")"
[ -n "$dialog" ] || fail "the \"Generate subtitles\" dialog is not shown"
picture 1-dialog "$dialog"
press space
await_log "GenerateSubtitlesDialog: queued 1 for Harbour.Lights.S01E01.mp4" 20

saved() { [ -s "$generated" ]; }
wait_for 240 saved || fail "no subtitle was saved beside the video: $(grep -F '[subtitle-queue]' "$work/app.log" | tail -n 3)"
grep -qE '^[0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3} --> ' "$generated" || fail "the saved subtitle has no cue times"
words="$(grep -vE '^[0-9]+$|-->|^$' "$generated" | wc -w)"
[ "$words" -ge 5 ] || fail "the saved subtitle holds only $words words"

go_to_navigation_entry "Subtitles"
press space
take_keyboard "$window" "the main window"
tab_until "Approve" 30
picture 2-review-queue "$window"

# Aligned by hand, the generated subtitle shows how sure the recognition was.
tab_until "subtitle-manager-tabs" 30
press Right
tab_until "Manual" 30
press space
focus_window "How manual alignment works"
press Return
await_window_gone "How manual alignment works"
dialog="Manual subtitle alignment — Harbour.Lights.S01E01.en.srt"
focus_window "$dialog"
await_log "SubtitleManualAlignDialog: shows the confidence of " 30
picture 3-confidence "$(find_window "$dialog")"
press Escape
wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Manual subtitle alignment" >/dev/null' ||
  fail "the manual alignment dialog stayed open after Escape"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: generated ${generated#$media/} with $words words, waiting in the review queue, its confidence shown while aligning"
