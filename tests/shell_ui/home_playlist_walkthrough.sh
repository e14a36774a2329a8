#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with a local Jellyfin server ($2) that holds the files of a folder
# of generated home videos. A new user goes through first-run setup, adds the
# Jellyfin server in Settings → "Server Integrations", adds the folder through
# "Library roots" (as Home media, which its name suggests), makes a
# playlist on the "Playlists" page, selects every home video on the "Home
# media" page and adds them to it, and pushes the playlist to Jellyfin; then
# compares the folder's two photos, a HEIC and a TIFF, side by side.
# Passes when the push was announced, the Jellyfin server holds one
# playlist of that name with both videos, and both photos were drawn. Takes
# pictures when given a file name ($3): <name>-1-home-media.xwd,
# -2-playlist.xwd (after the push), -3-compare-photos.xwd.
set -euo pipefail

program="$1"
jellyfin="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/server_walkthrough_steps.sh"

media="$work/Home videos"
mkdir -p "$media/Summer"
for clip in beach pier; do
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/Summer/$clip.mp4" || fail "ffmpeg could not make $clip.mp4"
done
# Two photos in formats Qt alone does not read here: a HEIC and a TIFF.
ffmpeg -loglevel error -f lavfi -i testsrc=size=640x480 -frames:v 1 -y "$work/sunset.png" || fail "ffmpeg could not make a photo"
heif-enc -q 80 "$work/sunset.png" -o "$media/Summer/sunset.heic" >/dev/null || fail "heif-enc could not make sunset.heic"
ffmpeg -loglevel error -f lavfi -i smptebars=size=640x480 -frames:v 1 -y "$media/Summer/bars.tif" || fail "ffmpeg could not make bars.tif"

key="walkthrough-playlist-key-2718"
jellyfin_pid=""
stop_jellyfin() {
  [ -n "$jellyfin_pid" ] && kill "$jellyfin_pid" 2>/dev/null || true
  cleanup
}
trap stop_jellyfin EXIT
"$jellyfin" "$work/jellyfin_address" "$key" "$media" >"$work/jellyfin.log" 2>&1 &
jellyfin_pid=$!
wait_for 15 test -s "$work/jellyfin_address" || fail "the Jellyfin stand-in did not start"
address="$(head -n 1 "$work/jellyfin_address")"

start_program "$program"
walk_first_run_setup
close_whats_new
save_jellyfin_server "$address" "$key"

take_keyboard "$window" "the main window"
add_folder_through_library_roots "$media"
await_log 'Library: notice "Added Home videos as' 30
await_log 'new items found' 120

# A new playlist.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Playlists"
press space
await_log "PlaylistsPage: 0 playlists" 30
tab_to "createPlaylistButton"
press space
focus_window "New playlist"
type_text "Beach days"
press Return
await_log "PlaylistsPage: 1 playlists" 30

# Every home video into it.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Home media"
press space
await_log "HomeMediaPage: Showing 2 home videos in 1 folder" 30
tab_to "home-media-select-all"
press space
tab_to "home-add-to-playlist"
picture 1-home-media "$window"
press space
focus_window "Add to playlist"
press Down
press Return
await_log 'Added 2 to "Beach days"' 30

# The push.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Playlists"
press space
tab_to "playlistList"
press Down
press Return
await_log 'PlaylistsPage: showing "Beach days"' 20
tab_until "playlistPushControl" 30
press space
await_log "Notice: \"Pushed 'Beach days' to Jellyfin\"" 60
picture 2-playlist "$window"

# The two photos side by side.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Home media"
press space
tab_to "home-media-kind-Image"
press space
await_log "HomeMediaPage: Showing 2 photo" 30
# The chosen chip keeps the keyboard while the page redraws: Tab goes on to
# the next chip.
press_and_follow Tab 10 || fail "the keyboard went nowhere after choosing \"Photos\""
case "$(last_focus)" in
  " Focus: \"home-media-kind-Music\" in "*) ;;
  *) fail "after choosing \"Photos\" Tab went to $(last_focus), not the next chip" ;;
esac
tab_to "home-media-select-all"
press space
tab_until "home-compare-selected"
press space
focus_window "Compare photos"
# The two panes draw in either order.
for photo in bars.tif sunset.heic; do
  wait_for 60 grep -qF "ViewerPicture: $photo shown at 640 × 480" "$work/app.log" || fail "$photo was not drawn"
done
picture 3-compare-photos "$(find_window "Compare photos")"
press Escape
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

kill "$jellyfin_pid"
wait "$jellyfin_pid" 2>/dev/null || true
jellyfin_pid=""
pushed="$(grep '^PLAYLIST ' "$work/jellyfin.log" || true)"
[ "$(echo "$pushed" | grep -c '^PLAYLIST ')" -eq 1 ] || fail "Jellyfin holds not exactly one playlist: $pushed"
echo "$pushed" | grep -q '^PLAYLIST Beach days: ' || fail "the playlist on Jellyfin is not \"Beach days\": $pushed"
for clip in beach pier; do
  echo "$pushed" | grep -qF "$media/Summer/$clip.mp4" || fail "$clip.mp4 is not in the playlist on Jellyfin: $pushed"
done
grep -q "token=none\|token=wrong" "$work/jellyfin.log" && fail "a request reached the server without its key"
echo "walkthrough: two home videos were put in a new playlist and pushed to Jellyfin; a HEIC and a TIFF photo were compared"
