#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# two generated photos saved at a needlessly high JPEG quality. On "Shrink &
# Convert" the analysis lists both as worth shrinking; the photo bar's box
# ticks them both and "Convert 2 photos…" opens the Convert photos dialog,
# where the walkthrough picks "Shrink in place" and converts. Passes when both
# photos on disk became smaller under their own names with their originals in
# the trash, and when the Track Record's Undo puts the originals' very bytes
# back.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/track_record_steps.sh"

media="$work/Photos"
photos=("$media/beach.jpg" "$media/harbour.jpg")
mkdir -p "$media"
for photo in "${photos[@]}"; do
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=2400x1600,noise=alls=25:allf=t" -frames:v 1 -q:v 1 -y "$photo" ||
    fail "ffmpeg could not make $photo"
done
declare -A original_sum original_size
for photo in "${photos[@]}"; do
  original_sum[$photo]="$(sha256sum "$photo" | cut -d' ' -f1)"
  original_size[$photo]="$(stat -c %s "$photo")"
done
shrunk() {
  for photo in "${photos[@]}"; do
    [ "$(stat -c %s "$photo" 2>/dev/null || echo 0)" -lt "${original_size[$photo]}" ] || return 1
  done
  [ "$(trashed_files | wc -l)" -ge 2 ]
}
restored() {
  for photo in "${photos[@]}"; do
    [ "$(sha256sum "$photo" 2>/dev/null | cut -d' ' -f1)" = "${original_sum[$photo]}" ] || return 1
  done
}

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Photos: ${#photos[@]} new items found.\"" 120

go_to_navigation_entry "Shrink & Convert"
press space
await_log "TranscodeAnalysisTab: ${#photos[@]} files analysed" 120
picture 1-analysis "$window"
tab_until "conversion-photo-select-all" 60
press space
await_log "LibraryConversionOverview: ${#photos[@]} of ${#photos[@]} photos selected" 10
tab_to "conversion-photos-convert"
press space
await_log "PhotoConvertDialog: Convert ${#photos[@]} photos" 20
focus_window "Convert ${#photos[@]} photos"
tab_to "photo-recipe-shrink"
press space
picture 2-dialog "$(find_window "Convert ${#photos[@]} photos")"
tab_to "photo-convert-start"
press space
await_log "PhotoConvertDialog: converting ${#photos[@]} with PhotoConvertSpec(shrink: JPEG, same size, quality 85, all details kept, replaces the original)" 20
await_log "PhotoConvertJob: Converted ${#photos[@]} photos, saved " 120
wait_for 30 shrunk || fail "the photos did not become smaller in place with their originals in the trash"
picture 3-converted "$window"

undo_all_in_track_record "2 of 2" 4
wait_for 30 restored || fail "the original photos did not come back: $(ls -la "$media")"
picture 6-undone "$window"
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: ${#photos[@]} photos ticked together shrank in place and Undo put the originals back"
