#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with a
# generated film that carries English and French audio. On "Shrink & Convert"
# it goes to the "Tracks" tab, which keeps English only on a first visit,
# selects every file that changes and runs the remux. Passes when the queued
# remux is done and the film on disk has only its English audio, with the
# original kept in the Originals folder.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
film="Duet (2001)/Duet.2001.mkv"
mkdir -p "$media/$(dirname "$film")"
ffmpeg -loglevel error -f lavfi -i testsrc2=duration=4:size=320x180:rate=24 \
  -f lavfi -i sine=duration=4 -f lavfi -i sine=frequency=880:duration=4 \
  -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -c:a aac -b:a 128k \
  -metadata:s:a:0 language=eng -metadata:s:a:1 language=fre -shortest -y "$media/$film" ||
  fail "ffmpeg could not make the film"
audio_languages() {
  ffprobe -v error -select_streams a -show_entries stream_tags=language -of csv=p=0 "$1" | tr '\n' ' '
}

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Films: 1 new item found."' 120

go_to_navigation_entry "Shrink & Convert"
press space
# The tab bar takes the keyboard on its first tab; the arrows move along it.
tab_until "Analysis" 30
for _ in 1 2 3 4; do press_and_follow Right 10 || fail "the tab bar did not follow the arrow key"; done
tab_to "Tracks"
press space
# The tab reads the library when it is first shown, which the arrow key did.
wait_for 60 grep -qF "TracksTab: 1 of 1 files have tracks to remove · space freed 1 not known" "$work/app.log" ||
  fail "the Tracks tab did not list the film with its French audio to remove"
picture tracks "$window"
tab_to "tracks-select-all"
press space
tab_to "tracks-run"
press space
await_log "TracksTab: Queued 1 file for Zuzad Odedore" 30
wait_for 120 grep -qF 'TranscodeQueueTab: job 1 shows "Done"' "$work/app.log" ||
  fail "the Queue tab never showed the remux done"
picture queue "$window"

languages="$(audio_languages "$media/$film")"
[ "$languages" = "eng " ] || fail "the film still has the audio languages: $languages"
kept="$(find "$media" -path '*_originals*' -name 'Duet.2001.mkv' | head -n 1)"
[ -n "$kept" ] || fail "the original is not in the Originals folder"
[ "$(audio_languages "$kept")" = "eng fre " ] || fail "the kept original lost a track"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: Duet.2001.mkv remuxed to English audio only; original kept at ${kept#$media/}"
