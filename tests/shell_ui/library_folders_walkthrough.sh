#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, opens "Library roots"
# in the title bar and adds a folder of a few generated clips through the
# real folder picker and the "What is in ...?" dialog. Passes when the program
# says it added the folder and its first scan found every clip, and the
# folder's row on the page shows that count.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The media folder a user would pick: two episodes and a film, short clips.
media="$work/Media"
mkdir -p "$media/Show/Season 1" "$media/Film (2010)"
for clip in "Show/Season 1/Show.S01E01.mp4" "Show/Season 1/Show.S01E02.mp4" "Film (2010)/Film.2010.mp4"; do
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/$clip" || fail "ffmpeg could not make $clip"
done
clips=3

start_program "$program"
walk_first_run_setup
focus_window "What's new.*"
press Return   # "Close"
wait_for 10 grep -q '"whats_new_last_seen_version"' "$settings" || fail "the release notes did not close"

# Back in the home shell, Tab takes the keyboard to the first control of the
# title bar, "Library roots"; the wait for the page's "Add folder" below
# fails if anything else opened.
timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard back"
press Tab
press space
await_focus "Add folder"
press Return

# The folder picker: type the folder and accept it.
focus_window "Select media folder"
timeout 10 xdotool type --delay 20 "$media"
press Return
focus_window "What is in \"Media\"\\?"
press Return   # "Add folder", with the kind the folder's name suggests (Mixed)

await_log "Library: notice \"Added Media as Mixed. Scanning it now.\"" 30
# The scan's result notice and the row's count come from the same end of the
# scan, in either order.
added_at=$log_used
await_log "Library: notice \"Media: $clips new items found.\"" 120
log_used=$added_at
await_log "LibraryRootsSection: Media shows \"$clips new\"" 20
if [ -n "$shot" ]; then xwd -root -silent >"$shot" 2>/dev/null || true; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the new library folder shows its $clips scanned clips"
