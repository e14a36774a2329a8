#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and looks over a scanned library on the Organization page, as a new
# user would: first-run setup, a folder of three generated films added through
# "Library roots" (one of them an MP4 cut in half, so the scan flags it), then
# "Organization" in the navigation. The folder map opens on the folders with
# something to fix and counts the cut film as damaged; the keyboard then goes
# to the "File integrity" tab, which lists the cut film, and to "Naming".
# On Naming the first file is ignored with the keyboard, "Show ignored files"
# brings it back and "Stop ignoring" lists it again.
# Passes when the folder map has counted exactly one damaged file, the
# File integrity tab lists the cut film alone, and the stored ignore list
# holds the ignored file and then nothing. Takes a picture of the window at
# each step when given a file name ($2): <name>-1-folder-map.xwd,
# -2-file-integrity.xwd, -3-naming.xwd, -4-ignored.xwd, -5-shown.xwd,
# -6-not-ignored.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The readability check leaves files under folders named "tmp" alone, and the
# work folder lies under /tmp, so the films live beside the test instead.
films_parent="$(mktemp -d -p "$(pwd)" organization-walkthrough.XXXXXX)"
trap 'cleanup; rm -rf "$films_parent"' EXIT
media="$films_parent/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4" "Alien (1979)/alien extras.mp4"
cut="$media/Alien (1979)/Alien.1979.mp4"
truncate -s "$(($(stat -c %s "$cut") / 2))" "$cut"

# Sets `listed` to how many name issues Naming next says it lists, in a line
# that must end in $1.
naming_listed() {
  local line
  await_log "NamingIssuesView: listed" 30
  line="$(sed -n "${log_used}p" "$work/app.log")"
  case "$line" in
    *"$1") ;;
    *) fail "Naming said: $line" ;;
  esac
  listed="$(echo "$line" | sed -E 's/.*listed ([0-9]+) name issues.*/\1/')"
}
# Whether the stored ignore list holds $1 paths.
ignores_holding() {
  local stored="$work/data/Velmora/filename_ignores.json"
  [ -f "$stored" ] && [ "$(grep -c '^    "/' "$stored")" -eq "$1" ]
}

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: " 120
wait_for 120 grep -q "NamingComplianceService: " "$work/app.log" || fail "the naming check never ran"

go_to_navigation_entry "Organization"
press space
counted_damage() { grep -qE "FolderMapView: .* · 1 damaged file$" "$work/app.log"; }
wait_for 30 counted_damage || fail "the folder map did not count the cut film alone"
picture 1-folder-map "$window"

tab_until "organization-tab-2"
press space
await_log "UnreadableFilesView: listed 1 file: Alien.1979.mp4" 30
picture 2-file-integrity "$window"

tab_until "organization-tab-1"
press space
naming_listed ", 0 ignored hidden"
[ "$listed" -gt 0 ] || fail "Naming listed no name issue to ignore"
picture 3-naming "$window"

# The first issue is ignored: Naming lists one fewer and the list is stored.
tab_until "naming-ignore-0"
press space
await_log "NamingIssuesView: listed $((listed - 1)) name issues, 1 ignored hidden" 30
wait_for 10 ignores_holding 1 || fail "the ignored file was not stored"
picture 4-ignored "$window"

# "Show ignored files" brings it back with the way to stop ignoring it.
tab_until "naming-show-ignored"
press space
await_log "NamingIssuesView: listed $((listed - 1)) name issues, 1 ignored shown" 30
picture 5-shown "$window"
tab_until "naming-unignore-0"
press space
await_log "NamingIssuesView: listed $listed name issues, 0 ignored shown" 30
wait_for 10 ignores_holding 0 || fail "the file stayed on the stored ignore list"
picture 6-not-ignored "$window"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the folder map counts the cut film, File integrity lists it, and Naming ignores a file and lists it again"
