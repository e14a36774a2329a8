#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and clears a duplicate as a new user would: first-run setup, a
# folder of generated films added through "Library roots" (one film twice,
# byte for byte, under two names), then "Duplicates" in the navigation, which
# shows the two as one group. In the group's card the copy's delete button and
# the question that follows move the copy to the trash. Then "Cleanup" in the
# navigation and its "Trash" tab list the copy, and its restore button puts it
# back. Passes only when the copy left its place for the trash, and is back at
# its place afterwards byte for byte with the trash holding no file. Takes a
# picture of the window at each step when given a file name ($2):
# <name>-1-opened.xwd (when the page offers to scan), -2-groups.xwd,
# -3-card.xwd, -4-question.xwd, -5-trashed.xwd, -6-trash.xwd, -7-restored.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/duplicates_steps.sh"

make_duplicate_films
checksum="$(sha256sum "$copy" | cut -d' ' -f1)"
in_trash() { [ ! -e "$copy" ] && [ -f "$film" ] && [ -n "$(trashed_files)" ]; }
restored() {
  [ -f "$copy" ] && [ "$(sha256sum "$copy" | cut -d' ' -f1)" = "$checksum" ] &&
    [ -z "$(find "$media/.vlx-trash" -type f 2>/dev/null)" ]
}
on_disk() { find "$media" -type f | tr '\n' ','; }

show_duplicate_group

tab_until "dup-expand"
press space
tab_until "dup-delete-$copy"
picture 3-card "$window"
press space
# Window names are matched as patterns: the question mark is spelled [?].
question="Move this duplicate to the trash[?]"
focus_window "$question"
picture 4-question "$(find_window "$question")"
tab_to "duplicateCleanupConfirm"
press space
await_log 'Notice: "Moved 1 duplicate to the trash"' 60
wait_for 30 in_trash || fail "the copy did not go to the trash: $(on_disk)"
trashed="$(trashed_files | head -n 1)"
[ "$(sha256sum "$trashed" | cut -d' ' -f1)" = "$checksum" ] || fail "the trash holds something else than the copy"
picture 5-trashed "$window"

go_to_navigation_entry "Cleanup"
press space
tab_until "cleanup-tab-2"
press space
tab_until "trash-restore-$trashed"
picture 6-trash "$window"
press space
wait_for 30 restored || fail "the copy did not come back from the trash: $(on_disk)"
[ -f "$film" ] || fail "the kept film left its place: $(on_disk)"
picture 7-restored "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the duplicate copy went to the trash and came back to its place byte for byte"
