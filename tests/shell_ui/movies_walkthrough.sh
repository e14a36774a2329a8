#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder of three
# generated films through "Library roots", then goes with the keyboard to
# "Movies" in the navigation. Passes when the page shows the three films that
# the folder's first scan found, and when the first film's Fix match, with no
# metadata service set up, says so and what it still does instead of asking
# to try again. Takes pictures when given a file name ($2): the page in $2
# itself and the dialog in <name>-fix-match.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
films=("Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4" "Up (2009)/Up.2009.mp4")
for film in "${films[@]}"; do
  mkdir -p "$media/$(dirname "$film")"
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/$film" || fail "ffmpeg could not make $film"
done

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added Films as" 30
await_log "Library: notice \"Films: ${#films[@]} new items found.\"" 120

# The keyboard is on the folders page, which comes after the navigation.
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing ${#films[@]} of ${#films[@]} movies" 30
if [ -n "$shot" ]; then save_picture "$shot" root; fi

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
picture fix-match "$(find_window "Fix match — Alien")"
! grep -q -F "code=not_configured" "$work/app.log" || fail "a search without a service was reported as the service's failure"
press Escape
await_window_gone "Fix match — Alien"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Movies page lists the ${#films[@]} scanned films, and Fix match says no metadata service is configured and what it still does"
