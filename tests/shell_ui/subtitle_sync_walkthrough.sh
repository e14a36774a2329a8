#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated episode: eight spoken lines (espeak-ng over a quiet tone) and
# a subtitle beside it whose cues come 3 s after the speech. Then, as a new
# user: "Subtitles" in the navigation opens the Subtitle Manager on "Audio
# sync", "Analyze" measures the episode against its audio, "Apply fix" asks
# and, with "Apply", writes the offset; then "Shift all by…" on the season,
# with "1,5" typed, moves it 1.5 s later. The speech engine's crash guard
# was left as after two crashed model loads, so the Manager also says
# "Subtitle generation is paused"; "Try the GPU again" clears the guard.
# Passes only on what is on disk (every cue back within 0.3 s of its speech,
# then 1.5 s after it; the original kept as the .bak, the fixed one as the
# .2.bak; the guard without crashes or blocks) and in the log (the verdict,
# the notices). Takes a picture at each step when given a file name ($2):
# <name>-1-audio-sync.xwd, -2-analysed.xwd, -3-confirm.xwd, -4-applied.xwd,
# -5-gpu-retried.xwd, -6-shift.xwd, -7-shifted.xwd.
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

guard="$work/data/Velmora/whisper_backend_guard.json"
mkdir -p "$(dirname "$guard")"
printf '{"blocked":["vulkan"],"last_crashed":"vulkan","crash_count":2,"warmed_gpu":"walkthrough-gpu"}' >"$guard"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: 1 new item found.\"" 120
await_library_sync_pass

fix_late_subtitle_in_manager

cmp -s "$subtitle.bak" "$work/late.srt" || fail "the original subtitle was not kept as $subtitle.bak"
cues_at "$subtitle" 0
cp "$subtitle" "$work/fixed.srt"

take_keyboard "$window" "the main window"
tab_until "speech-guard-retry" 30
press space
guard_cleared() { ! grep -q '"crash_count"' "$guard" && grep -q '"blocked":\[\]' "$guard"; }
wait_for 20 guard_cleared || fail "Try the GPU again left the guard as $(cat "$guard")"
grep -q '"warmed_gpu":"walkthrough-gpu"' "$guard" || fail "the reset lost the warmed GPU: $(cat "$guard")"
picture 5-gpu-retried "$window"

# The whole season a second and a half later, typed the way a European
# keyboard writes it.
take_keyboard "$window" "the main window"
tab_until "Shift all by…" 30
press space
focus_window "Shift Harbour Lights · Season 01"
type_text "1,5"
picture 6-shift "$(find_window "Shift Harbour Lights · Season 01")"
press Return
await_log 'Notice: "Group shifted" — Shifted 1 of 1 by +1.5 s.' 30
picture 7-shifted "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
stop_program

cmp -s "$subtitle.bak" "$work/late.srt" || fail "the first backup was replaced"
cmp -s "$subtitle.2.bak" "$work/fixed.srt" || fail "the fixed subtitle was not kept as $subtitle.2.bak"
cues_at "$subtitle" 1500
echo "walkthrough: the subtitle 3 s late was analysed and shifted back in time, the GPU was tried again, then the season shifted by +1.5 s"
