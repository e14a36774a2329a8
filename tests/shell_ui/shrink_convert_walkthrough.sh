#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder of three
# generated H.264 films through "Library roots" (one of them large enough to be
# worth converting), then goes with the keyboard to
# "Shrink & Convert". The page analyses the library by itself; the walkthrough
# reads the estimate of the first film, opens its "Convert…" dialog and starts
# the conversion with the recommended profile; then it opens the first film
# of "Movies" and its "Shrink & Convert" action. Passes when the Queue tab
# lists the one queued job and the one-file dialog queues its film, or refuses
# it when that is the film queued already. Last it goes back to
# "Shrink & Convert", opens "HDR info", where the one HDR10 film is listed,
# reads its HDR analysis, makes its SDR preview and compares it with the
# original. Back on the Queue tab it watches the queued conversion finish.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
films=("Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4" "Up (2009)/Up.2009.mp4")
for film in "${films[@]}"; do
  mkdir -p "$media/$(dirname "$film")"
  ffmpeg -loglevel error -f lavfi -i testsrc2=duration=4:size=640x360:rate=24 \
    -f lavfi -i sine=duration=4 -c:v libx264 -preset ultrafast -b:v 6000k -shortest -y "$media/$film" ||
    fail "ffmpeg could not make $film"
done
# About 60 MB of lossless noise: converting it saves far more than the 25 MB
# below which a conversion is not worth it.
ffmpeg -loglevel error -f lavfi -i "testsrc2=duration=8:size=640x360:rate=24,noise=alls=20:allf=t" \
  -f lavfi -i sine=duration=8 -c:v libx264 -preset ultrafast -qp 0 -shortest -y "$media/${films[0]}" ||
  fail "ffmpeg could not make the large film"

hdr_film="Sun (2007)/Sun.2007.mkv"
mkdir -p "$media/$(dirname "$hdr_film")"
ffmpeg -loglevel error -f lavfi -i testsrc2=duration=4:size=640x360:rate=24 -f lavfi -i sine=duration=4 \
  -pix_fmt yuv420p10le -c:v libx265 -preset ultrafast \
  -x265-params log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc \
  -color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc -c:a aac -shortest -y "$media/$hdr_film" ||
  fail "ffmpeg could not make the HDR film"
films+=("$hdr_film")

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: ${#films[@]} new items found.\"" 120

go_to_navigation_entry "Shrink & Convert"
press space
await_log "TranscodeAnalysisTab: ${#films[@]} files analysed, potential savings" 120
estimate="$(grep -F "TranscodeAnalysisTab: ${#films[@]} files analysed" "$work/app.log" | tail -n 1)"
# The large film comes first, with its size now and after.
case "$estimate" in
  *"potential savings "*" MB ("*"%); first: Heat.1995.mp4 "*" MB → "*" (−"*"%)"*) ;;
  *) fail "the analysis did not put the large film first with its estimate: $estimate" ;;
esac
picture analysis "$window"

tab_until "conversion-candidate-convert" 60
press space
focus_window "Shrink & Convert"
tab_to "queue-transcode-start"
picture dialog "$(find_window "Shrink & Convert")"
press space
await_log "ShrinkConvertScreen: queued " 20
queued_film="$(grep -o 'ShrinkConvertScreen: queued [^ ]*' "$work/app.log" | tail -n 1)"
queued_film="${queued_film#ShrinkConvertScreen: queued }"
# The page shows its Queue tab, whose row for the job came with the job.
grep -q 'TranscodeQueueTab: job 1 shows ' "$work/app.log" || await_log "TranscodeQueueTab: job 1 shows " 20
if [ -n "$shot" ]; then save_picture "$shot" root; fi
grep -q "TranscodeAnalysisTab: ${#films[@]} files analysed.*; 1 in the queue" "$work/app.log" ||
  fail "the analysed files do not show the queued one"

# The one-file action of a film's details page.
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing ${#films[@]} of ${#films[@]} movies" 30
# The large film is marked while its conversion waits or runs; once the
# conversion has put its smaller copy in its place, nothing is left to mark.
if ! grep -q "Library views: 1 files could be smaller" "$work/app.log"; then
  { grep -F "TranscodeAnalysisTab: ${#films[@]} files analysed" "$work/app.log" | tail -n 1 |
      grep -q "first: Heat.1995.mkv .* not worth converting; 0 in the queue" &&
      grep -F "Library views: " "$work/app.log" | tail -n 1 | grep -q "Library views: 0 files could be smaller"; } ||
    fail "the Movies page marks no film as could be smaller"
fi
tab_to "movies-cards"
press Return
await_log "MediaDetailsPage: tracks of " 20
tab_to "Shrink & Convert"
press space
await_log "QuickTranscodeDialog: " 60
dialog_line="$(grep -F "QuickTranscodeDialog: " "$work/app.log" | tail -n 1)"
dialog_film="${dialog_line#*QuickTranscodeDialog: }"
dialog_film="${dialog_film%% with *}"
focus_window "Shrink & Convert"
picture quick "$(find_window "Shrink & Convert")"
tab_to "quick-transcode-add"
press space
if [ "$dialog_film" = "$queued_film" ]; then
  await_log "transcode_quick_action: not queued: This file is already being converted (Queued)" 20
else
  await_log "transcode_quick_action: queued $dialog_film → " 20
fi

# HDR info: the analysis, the SDR preview and the comparison.
go_to_navigation_entry "Shrink & Convert"
press space
# The tab bar takes the keyboard on its first tab; the arrows move along it.
tab_until "Analysis" 30
for _ in 1 2 3; do press_and_follow Right 10 || fail "the tab bar did not follow the arrow key"; done
tab_to "HDR info"
press space
# The tab listed its files as the analysis ended.
listed="$(grep -o 'HdrInfoTab: [0-9]* HDR files listed' "$work/app.log" | tail -n 1)"
[ "$listed" = "HdrInfoTab: 1 HDR files listed" ] || fail "HDR info does not list the one HDR film: ${listed:-nothing}"
picture hdr "$window"
tab_until "hdr-details-$media/$hdr_film" 30
press space
await_log "HdrInfoTab: HDR analysis of $(basename "$hdr_film"): hdr10" 60
focus_window "HDR analysis — hdr10"
picture hdr-analysis "$(find_window "HDR analysis — hdr10")"
tab_to "hdr-analysis-preview"
press space
await_log "HdrInfoTab: the SDR preview of $(basename "$hdr_film") is ready" 120
focus_window "SDR preview ready"
picture sdr-ready "$(find_window "SDR preview ready")"
tab_to "sdr-preview-ready-compare"
press space
await_log "HdrInfoTab: comparing $(basename "$hdr_film") with its SDR preview from 0 s" 20
await_log "CompareFilesDialog: both sides shown from 0 s of A" 30
focus_window "Compare files"
picture sdr-compare "$(find_window "Compare files")"
press Escape
await_window_gone "Compare files"

# Back on the Queue tab, the queued conversion has finished in its row.
# The page kept its HDR info tab; the tab bar takes the keyboard there.
go_to_navigation_entry "Shrink & Convert"
press space
tab_until "HDR info" 30
for _ in 1 2; do press_and_follow Left 10 || fail "the tab bar did not follow the arrow key"; done
tab_to "Queue"
press space
wait_for 240 grep -qF 'TranscodeQueueTab: job 1 shows "Done"' "$work/app.log" ||
  fail "the Queue tab never showed the queued conversion done"
# The Analysis tab followed the conversion to its end and analysed the library
# again: after the last line with the job in the queue comes one with none, and
# its files are no longer those of the first analysis.
analysed_again() {
  awk -v before="${estimate%%; * in the queue}" '
    /TranscodeAnalysisTab: .*; 1 in the queue/ { seen = 1; found = 0; next }
    seen && /TranscodeAnalysisTab: .*; 0 in the queue/ {
      line = $0; sub(/.*TranscodeAnalysisTab: /, "", line); sub(/; 0 in the queue.*/, "", line)
      if (index(before, line) == 0) found = 1
    }
    END { exit !found }' "$work/app.log"
}
wait_for 120 analysed_again || fail "the Analysis tab did not follow the finished conversion"
tab_to "transcode-queue-finished-header"
press space
await_log "TranscodeQueueTab: the finished section is open" 10
picture queue "$window"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: ${estimate#*TranscodeAnalysisTab: }; $queued_film queued; ${dialog_line#*QuickTranscodeDialog: }; SDR preview of $hdr_film compared"
