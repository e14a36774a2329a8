#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and finds damaged films as a new user would: first-run setup, a
# folder of two generated films added through "Library roots" (one of them an
# MP4 cut in half, so its index is gone), then "Cleanup" in the navigation and
# its "Unreadable files" tab, which lists the cut film as the scan flagged it
# when it indexed it, and where "Check now" says that no file was waiting
# rather than "Checked 0 files". Then the other film is overwritten with
# random bytes: "Check now" checks it and the tab lists both films; "Scan all"
# reads it again, and the tab still lists both. The films lie under the
# temporary folder, so under a folder named "tmp", which the checks must not
# take for a download folder. Passes when the view lists exactly the cut film,
# then the two films. Last the good copy of the overwritten film is put back:
# "Check now" reads it and lists the cut film alone. Takes a picture of the
# window at each step when given a file name ($2): <name>-1-before.xwd,
# -2-checked.xwd, -3-checked-changed.xwd, -4-changed.xwd, -5-put-back.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
case "$media" in */tmp/*) ;; *) fail "the films are not under a folder named \"tmp\": $media" ;; esac
make_clips "$media" "Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4"
cut="$media/Alien (1979)/Alien.1979.mp4"
truncate -s "$(($(stat -c %s "$cut") / 2))" "$cut"
probe="$(ffprobe -v error "$cut" 2>&1 || true)"
grep -q "moov atom not found" <<<"$probe" || fail "the cut film still reads"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 2 new items found.\"" 120

go_to_navigation_entry "Cleanup"
press space
tab_until "cleanup-tab-3"
press space
await_log "UnreadableFilesView: listed 1 file: Alien.1979.mp4; 0 not looked at yet, 0 left alone" 30
tab_until "unreadable-check-now"
picture 1-before "$window"
press space
await_log "Library: notice \"No file was waiting to be checked\"" 120
await_log "UnreadableFilesView: listed 1 file: Alien.1979.mp4" 30
picture 2-checked "$window"

# The user's other film is overwritten: its size and time change, while its
# row still says it was checked since it was indexed. "Check now" reads it.
changed="$media/Heat (1995)/Heat.1995.mp4"
cp "$changed" "$work/Heat.1995.good.mp4"
head -c 20000 /dev/urandom >"$changed"
tab_until "unreadable-check-now"
press space
await_log "Library: notice \"Checked 1 file\"" 120
await_log "UnreadableFilesView: listed 2 files: " 30
picture 3-checked-changed "$window"
listed="$(grep "UnreadableFilesView: listed 2 files: " "$work/app.log" | tail -n 1)"
grep -q "Heat.1995.mp4" <<<"$listed" || fail "\"Check now\" did not list the overwritten film: $listed"
tab_to "Library roots"
press space
await_focus "Add folder"
tab_until "Scan all"
press space
await_log_both "scan: the media probe on $changed said:" "scan: $changed changed on disk" 120

go_to_navigation_entry "Cleanup"
press space
tab_until "cleanup-tab-3"
press space
tab_until "unreadable-check-now"
press space
await_log "UnreadableFilesView: listed 2 files: " 60
picture 4-changed "$window"
listed="$(grep "UnreadableFilesView: listed 2 files: " "$work/app.log" | tail -n 1)"
grep -q "Heat.1995.mp4" <<<"$listed" && grep -q "Alien.1979.mp4" <<<"$listed" ||
  fail "the view does not list the two damaged films: $listed"

# The user puts the good copy back: "Check now" reads it, finds it whole and
# lists the cut film alone, instead of calling it changed since its check.
cp "$work/Heat.1995.good.mp4" "$changed"
tab_until "unreadable-check-now"
press space
await_log "Library: notice \"Checked 1 file\"" 120
await_log "UnreadableFilesView: listed 1 file: Alien.1979.mp4" 30
picture 5-put-back "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the cut film was listed, \"Check now\" said nothing was waiting, the overwritten film joined it after a rescan and left it once put back"
