#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated photo saved at a needlessly high JPEG quality. On "Shrink &
# Convert" the analysis lists the photo as worth shrinking; its "Convert…"
# opens the Convert photos dialog, where the walkthrough picks "Shrink in
# place" and converts. Passes when the photo on disk became smaller under its
# own name with its original in the trash, and when the Track Record's Undo
# puts the original's very bytes back.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/track_record_steps.sh"

media="$work/Photos"
photo="$media/beach.jpg"
mkdir -p "$media"
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=2400x1600,noise=alls=25:allf=t" -frames:v 1 -q:v 1 -y "$photo" ||
  fail "ffmpeg could not make the photo"
original_sum="$(sha256sum "$photo" | cut -d' ' -f1)"
original_size="$(stat -c %s "$photo")"
shrunk() { [ "$(stat -c %s "$photo" 2>/dev/null || echo 0)" -lt "$original_size" ] && [ -n "$(trashed_files)" ]; }
restored() { [ "$(sha256sum "$photo" 2>/dev/null | cut -d' ' -f1)" = "$original_sum" ]; }

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Photos: 1 new item found.\"" 120

go_to_navigation_entry "Shrink & Convert"
press space
await_log "TranscodeAnalysisTab: 1 files analysed" 120
picture 1-analysis "$window"
tab_until "conversion-candidate-convert-photo" 60
press space
await_log "PhotoConvertDialog: Convert beach.jpg" 20
focus_window "Convert beach.jpg"
tab_to "photo-recipe-shrink"
press space
picture 2-dialog "$(find_window "Convert beach.jpg")"
tab_to "photo-convert-start"
press space
await_log "PhotoConvertDialog: converting 1 with PhotoConvertSpec(shrink: JPEG, same size, quality 85, all details kept, replaces the original)" 20
await_log "PhotoConvertJob: Converted 1 photo, saved " 120
wait_for 30 shrunk || fail "the photo did not become smaller in place with its original in the trash"
picture 3-converted "$window"

undo_all_in_track_record "1 of 1" "Put the original photo back[?]" 4 5
wait_for 30 restored || fail "the original photo did not come back: $(ls -la "$media")"
picture 6-undone "$window"
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: beach.jpg shrank from $original_size bytes in place and Undo put the original back"
