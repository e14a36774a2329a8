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
close_whats_new
# The wait for the page's "Add folder" fails if Tab reached anything else.
add_folder_through_library_roots "$media"   # as Mixed, which "Media" suggests

await_log "Library: notice \"Added Media as Mixed. Scanning it now.\"" 30
# The scan's result notice and the row's count come from the same end of the
# scan, in either order.
added_at=$log_used
await_log "Library: notice \"Media: $clips new items found.\"" 120
log_used=$added_at
await_log "LibraryRootsSection: Media shows \"$clips new\"" 20
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the new library folder shows its $clips scanned clips"
