#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and unplugs a library folder as a new user would: first-run setup,
# a folder of a generated film added through "Library roots", then the program
# is closed, the folder taken away (a drive unplugged) and the program started
# again. The check soon after the window is up says, in a notice card, that
# the folder can't be reached and the home view shows its banner; the folder
# comes back and "Check again" on the banner says it is back, once each.
# Passes when the library still lists the film afterwards. Takes a picture
# of the window at each step when given a file name ($2):
# <name>-1-unplugged.xwd, -2-back.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 1 new item found.\"" 120

# The drive goes while the program is closed.
stop_program
mv "$media" "$work/Films.unplugged"
restart_program "$program"
await_log "InAppNoticeCenter: notice \"Can't reach $media\"" 60
picture 1-unplugged "$window"

# Plugged in again: "Check again" on the home view's banner.
mv "$work/Films.unplugged" "$media"
tab_until "storage-check-again"
press space
await_log "InAppNoticeCenter: notice \"$media is back\"" 60
picture 2-back "$window"
# Each notice went out once, as the in-app card: no notice bar said it too.
! grep -qF -e "Notice: \"Can't reach $media\"" -e "Notice: \"$media is back\"" "$work/app.log" ||
  fail "a folder notice was shown twice"

# Nothing was taken out of the library while the folder was away.
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 1 of 1 movies" 30
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the unplugged folder was reported, its banner checked again, and it is back"
