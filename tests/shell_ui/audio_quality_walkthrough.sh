#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and adds a folder with
# one generated film whose speech (espeak-ng) sits 25 dB under steady noise.
# "Scan now" on "Audio quality" measures the new film with FFmpeg (the pass
# after a scan leaves audio balance alone in this release) and the page lists
# it as worth fixing, with its dialogue buried 15 dB or more (steady noise in
# the voice band is not dialogue); a second "Scan now" finds nothing left to
# measure. Then the film's details page on "Movies" plays it in the application's player, which
# shows its first frame and seeks with the keyboard. Last, the keyboard picks
# the "Strict" sensitivity card of "Library roots". Passes on what the
# program stored and said.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
film="Heat (1995)/Heat.1995.mkv"
mkdir -p "$media/$(dirname "$film")"
espeak-ng -w "$work/said.wav" "The harbour lights were burning low when the captain came ashore. Nobody had \
seen the ship come in, and nobody would say where she had been." || fail "espeak-ng could not speak"
# The speech's mean volume near -45 dB, the white noise's at -20 dB.
ffmpeg -loglevel error -f lavfi -i testsrc=duration=12:size=320x240:rate=10 -i "$work/said.wav" \
  -f lavfi -i anoisesrc=d=12:c=white:a=0.173:r=48000 \
  -filter_complex "[1:a]aresample=48000,volume=-25dB,apad[s];[s][2:a]amix=inputs=2:normalize=0:duration=shortest[a]" \
  -map 0:v -map "[a]" -c:v mpeg4 -c:a aac -y "$media/$film" || fail "ffmpeg could not make $film"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 1 new item found.\"" 120

go_to_navigation_entry "Audio quality"
press space
tab_to "audioScanNow"
press space
await_log "AudioBalanceBatchService: run ended completed: 1 of 1 measured, 1 flagged, 0 failed" 120
wait_for 30 grep -qF "AudioQualityPage: 1 of 1 files shown — Heat.1995.mkv: dialogue sits " "$work/app.log" ||
  fail "the page never listed the film with its dialogue gap"
tab_to "audioScanNow"
press space
wait_for 60 grep -qF "AudioBalanceBatchService: run ended completed: 0 of 0 measured, 0 flagged, 0 failed" "$work/app.log" ||
  fail "a second scan found files left to measure"
listed="$(grep -o 'AudioQualityPage: 1 of 1 files shown — .*' "$work/app.log" | tail -n 1)"
gap="$(echo "$listed" | sed -E 's/.*dialogue sits ([0-9.]+) dB under.*/\1/')"
awk -v gap="$gap" 'BEGIN { exit !(gap >= 15) }' ||
  fail "the page does not say the dialogue sits 15 dB or more under the mix: $listed"
picture audio-quality "$window"

go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 1 of 1 movies" 30
tab_to "movies-cards"
press Return
await_log "MediaDetailsPage: tracks of " 20
tab_to "Play"
press space
# The player is titled with the film's name as the library shows it.
await_log "PlayerDialog: Heat shows its first frame" 30
focus_window "Heat"
player="$(find_window "Heat")"
tab_to "playerPositionSlider"
press Page_Up
# A page of the slider is five seconds on.
landed_on() {
  local last
  last="$(grep -o 'PlayerDialog: Heat landed at [0-9]* ms' "$work/app.log" | tail -n 1 | grep -o '[0-9]* ms' || true)"
  [ -n "$last" ] && [ "${last% ms}" -ge 4000 ]
}
wait_for 20 landed_on || fail "the keyboard seek did not move the film on"
if [ -n "$shot" ]; then save_picture "$shot" "$player"; fi
press Escape
player_gone() { ! xdotool search --onlyvisible --name '^Heat$' >/dev/null; }
wait_for 20 player_gone || fail "the player did not close"

# The sensitivity cards of "Library roots": the keyboard picks "Strict".
take_keyboard "$window" "the main window"
tab_to "Library roots"
press space
tab_until "audioSensitivity-strict"
press space
strict_stored() { grep -q '"audio_balance_sensitivity": *"strict"' "$settings"; }
wait_for 20 strict_stored || fail "the Strict card did not store its sensitivity"
picture sensitivity "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the film's buried dialogue was measured and listed, it played and sought in the player, and the Strict card was picked"
