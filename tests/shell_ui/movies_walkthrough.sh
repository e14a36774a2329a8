#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder of three
# generated films and a folder of one generated show through "Library roots",
# both on a drive mounted under a name that reads like a season ("mnt/s3"),
# then goes with the keyboard to "Movies" and "TV Shows" in the navigation.
# Passes when Movies shows the three films that the folder's first scan found
# and TV Shows the one show with its two episodes: the mount's name makes no
# film an episode, and no signal the scans set going is dropped on its way
# to the screens ("Cannot queue arguments"); and when the first film's Fix
# match, with no metadata service set up, says so and what it still does
# instead of asking to try again. Takes a picture of each step when given a
# file name ($2): <name>-1-movies.xwd, -2-fix-match.xwd, -3-tv-shows.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

drive="$work/mnt/s3"
media="$drive/Films"
films=("Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4" "Up (2009)/Up.2009.mp4")
shows="$drive/TV"
episodes=("Night Ferry/Night.Ferry.S01E01.mp4" "Night Ferry/Night.Ferry.S01E02.mp4")
# Each video its own tone, so that none is another's duplicate.
tone=300
make_video() {
  mkdir -p "$(dirname "$1")"
  tone=$((tone + 100))
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i "sine=frequency=$tone:duration=1" -shortest -y "$1" || fail "ffmpeg could not make $1"
}
for film in "${films[@]}"; do make_video "$media/$film"; done
for episode in "${episodes[@]}"; do make_video "$shows/$episode"; done

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added Films as" 30
await_log "Library: notice \"Films: ${#films[@]} new items found.\"" 120

go_to_navigation_entry "Home"
press space
add_folder_through_library_roots "$shows"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#episodes[@]} new items found.\"" 120

# The keyboard is on the folders page, which comes after the navigation.
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing ${#films[@]} of ${#films[@]} movies" 30
picture 1-movies root

# The first film's Fix match (under "More": Tracks, then Fix match).
tab_to "movies-cards"
press Return
await_log "MediaDetailsPage: tracks of \"Alien (1979)\"" 20
tab_to "More"
press space
press Down
press Down
press Return
focus_window "Fix match — Alien"
await_log "FixMatchWindow: No metadata service is configured (the hosted metadata service address is not set), so VLX cannot search for names or look TheTVDB ids up. Type a TheTVDB id, or paste a TheTVDB link that has one, to match by it, answer \"Not a movie\"" 30
picture 2-fix-match "$(find_window "Fix match — Alien")"
! grep -q -F "code=not_configured" "$work/app.log" || fail "a search without a service was reported as the service's failure"
press Escape
await_window_gone "Fix match — Alien"

go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 1 of 1 shows (${#episodes[@]} episodes)" 30
picture 3-tv-shows root
# What the scans set going reached the screens: no signal was dropped on the way.
if grep -F "Cannot queue arguments" "$work/app.log"; then fail "a signal could not reach its listener"; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: under a drive named like a season, Movies shows the ${#films[@]} films and TV Shows the one show; Fix match says no metadata service is configured and what it still does"
