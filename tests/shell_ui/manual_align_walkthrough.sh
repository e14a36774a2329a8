#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated episode: eight spoken lines (espeak-ng over a quiet tone) and
# a subtitle beside it whose cues come 3 s after the speech. Then, as a new
# user: "Subtitles" opens the Subtitle Manager on "Audio sync", "Analyze"
# measures the episode, and the row's "Manual" opens manual alignment at the
# measured offset (its help shows the first time, "Got it" closes it);
# "Apply" writes that and leaves the dialog open at +0.00 s, "+0.1 s" five
# times and "Save and close" move the cues half a second later and close. Passes only
# on what is on disk (every cue within 0.3 s of its speech, then 0.5 s after
# it; the original kept as the .bak, the first fix as the .2.bak) and in the
# log (the writes, the notices). Takes a picture at each step when given a
# file name ($2): <name>-1-analysed.xwd, -2-help.xwd, -3-opened.xwd,
# -4-applied.xwd, -5-closed.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/spoken_episode_steps.sh"

media="$work/TV"
folder="$media/Harbour Lights/Season 1"
video="$folder/Harbour.Lights.S01E01.mp4"
subtitle="$folder/Harbour.Lights.S01E01.en.srt"
make_spoken_episode "$video" "$subtitle" 3
cp "$subtitle" "$work/late.srt"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: 1 new item found.\"" 120
await_library_sync_pass

go_to_navigation_entry "Subtitles"
press space
await_log 'SubtitleManagerPage: "Audio sync" lists 1 items' 30
take_keyboard "$window" "the main window"
# The library's own pass may measure it first; either way the row then
# holds a verdict about 3 s early, where manual alignment starts.
tab_until "Analyze" 30
press space
await_log "subtitle_manager: episode:" 120
take_keyboard "$window" "the main window"
tab_until "Manual" 30
picture 1-analysed "$window"
press space

# The first opening explains itself.
focus_window "How manual alignment works"
picture 2-help "$(find_window "How manual alignment works")"
press Return
await_window_gone "How manual alignment works"
dialog="Manual subtitle alignment — Harbour.Lights.S01E01.en.srt"
focus_window "$dialog"
picture 3-opened "$(find_window "$dialog")"
tab_to "manual-align-apply"
press space
await_log "[Manual align] offset=-" 30
await_log 'Notice: "Offset applied"' 30
wait_for 10 cmp -s "$subtitle.bak" "$work/late.srt" || fail "the original subtitle was not kept as $subtitle.bak"
cues_at "$subtitle" 0
cp "$subtitle" "$work/fixed.srt"
picture 4-applied "$(find_window "$dialog")"

# Half a second later again, and closed in the same step.
tab_to "+0.1 s"
for _ in 1 2 3 4 5; do press space; done
tab_to "manual-align-save-and-close"
press space
await_log "[Manual align] offset=0.5 s" 30
wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Manual subtitle alignment" >/dev/null' ||
  fail "the dialog stayed open after \"Save and close\""
picture 5-closed "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
stop_program

cmp -s "$subtitle.bak" "$work/late.srt" || fail "the first backup was replaced"
cmp -s "$subtitle.2.bak" "$work/fixed.srt" || fail "the fixed subtitle was not kept as $subtitle.2.bak"
cues_at "$subtitle" 500
echo "walkthrough: manual alignment moved the subtitle 3 s late onto its speech, then half a second later"
