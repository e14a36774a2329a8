#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder of two
# generated films through "Library roots", goes to "Movies", opens the "Apply
# metadata" menu with the keyboard and chooses "Generate NFO sidecar files",
# then "Generate" in its question; then "Embed into video files" and "Embed".
# Passes when an NFO file naming each film stands beside it, the films were
# untouched by it, and then each film carries its title inside with its
# original kept in the trash.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
films=("Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4")
for film in "${films[@]}"; do
  mkdir -p "$media/$(dirname "$film")"
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/$film" || fail "ffmpeg could not make $film"
done
before="$(cd "$media" && find . -name '*.mp4' -exec sha256sum {} + | sort)"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: ${#films[@]} new items found.\"" 120

go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing ${#films[@]} of ${#films[@]} movies" 30
tab_to "apply-metadata-button"
press space
# The second entry of the menu, then the question's "Generate".
press Down
press Down
press Return
# The window title is read as a pattern, where a bare "?" would not match itself.
focus_window "Generate NFO sidecars[?]"
# The question starts on "Cancel".
tab_to "Generate"
press space

nfo_of() { local film="$1"; echo "$media/${film%.*}.nfo"; }
all_written() {
  for film in "${films[@]}"; do [ -s "$(nfo_of "$film")" ] || return 1; done
}
wait_for 60 all_written || fail "the NFO files were not written"
for film in "${films[@]}"; do
  grep -q '<movie>' "$(nfo_of "$film")" || fail "$(nfo_of "$film") is not a film document"
done
after="$(cd "$media" && find . -name '*.mp4' -exec sha256sum {} + | sort)"
[ "$before" = "$after" ] || fail "the NFO files changed the films"

# The question's window is gone: the keyboard goes back to the main window.
focus_window "Velmora"
tab_to "apply-metadata-button"
press space
press Down
press Return
focus_window "Embed metadata[?]"
tab_to "Embed"
press space
title_of() {
  ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$media/$1" 2>/dev/null || true
}
all_tagged() {
  [ "$(title_of "${films[0]}")" = "Heat" ] && [ "$(title_of "${films[1]}")" = "Alien" ]
}
wait_for 60 all_tagged || fail "the films were not tagged"
kept="$(find "$media/.vlx-trash" -name '*.mp4' -exec sha256sum {} + 2>/dev/null | awk '{print $1}' | sort)"
[ "$kept" = "$(echo "$before" | awk '{print $1}' | sort)" ] || fail "the originals are not in the trash"
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: each of the ${#films[@]} films has an NFO file and its title inside, its original in the trash"
