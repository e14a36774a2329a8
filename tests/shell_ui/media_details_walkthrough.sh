#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder holding a
# generated episode and a generated film (each with two audio tracks and a
# forced subtitle track) through "Library roots", then opens the episode's
# details from "TV Shows" and the film's from "Movies" with the keyboard.
# Passes when each details page lists the tracks that the folder's first scan
# read from the file. Takes a picture of the window at each details page when
# given a file name ($2): <name>-episode.xwd and <name>-film.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Media"
printf '1\n00:00:00,000 --> 00:00:00,900\nHello there\n' >"$work/lines.srt"
clips=("Harbour Lights/Season 1/Harbour.Lights.S01E01.mkv" "Heat (1995)/Heat.1995.mkv")
for clip in "${clips[@]}"; do
  mkdir -p "$media/$(dirname "$clip")"
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -f lavfi -i sine=frequency=880:duration=1 -i "$work/lines.srt" \
    -map 0:v -map 1:a -map 2:a -map 3:s -c:v libx264 -preset ultrafast -c:a aac -ac:a:0 6 -ac:a:1 2 -c:s srt \
    -metadata:s:a:0 language=eng -disposition:a:0 default -metadata:s:a:1 title=Commentary \
    -metadata:s:s:0 language=fre -disposition:s:0 forced -y "$media/$clip" || fail "ffmpeg could not make $clip"
done
tracks="A1 · AAC 5.1 · English · default | A2 · AAC 2.0 · untagged · Commentary | S1 · SRT · French · forced"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"   # as Mixed, which "Media" suggests
await_log "Library: notice \"Added Media as Mixed. Scanning it now.\"" 30
await_log "Library: notice \"Media: ${#clips[@]} new items found.\"" 120

# The episode: its show's card, the first season unfolded, its first episode.
go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 1 of 1 shows" 30
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
press Return
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
await_log "ShowPage: \"tv-episodes\" has the keyboard" 20
press Return
press Down
press Return
# The page lists its tracks as it is filled, just before it is shown.
await_log_both "MediaDetailsPage: tracks of \"Harbour Lights\": $tracks" "TvShowsPage: shows the details of an episode" 20
picture episode "$window"
press Escape
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
press Escape
await_log "TvShowsPage: shows the list" 20

# The film: its card takes the keyboard and Return opens it.
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 1 of 1 movies" 30
tab_to "movies-cards"
press Return
await_log "MediaDetailsPage: tracks of \"Heat" 20
log_used=$((log_used - 1))
await_log "\": $tracks" 5
picture film "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the episode's and the film's details pages list the tracks the scan read from their files"
