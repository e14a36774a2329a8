#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and renames a folder of downloaded episodes in the Switching Yard,
# as a new user would: first-run setup, the media folder added through
# "Library roots", then "Switching Yard" in the navigation. The first visit
# shows "Two ways to rename"; "Choose a folder" and the real folder picker
# bring the downloads in, the Yard names them from their file names (the
# metadata service is not set up), "Approve all" and "Rename files" with its
# confirmation rename them. Then the user adds a folder the program does not
# look after through the toolbar's "…" menu and "Add folder…". Passes only when
# the files carry their new names on disk, none is left under its old one,
# and the refused folder is left out with the reason and how to allow it.
# Last, two copies of a film come in through "Add files…"; the search leaves
# one, "Compare…" and "Select file to compare" show it beside the other in
# "Compare files", and "Delete B" with "Move to trash" puts only the other
# copy in the trash.
# Takes a picture of the window at each step when given a file name ($2):
# <name>-1-introduction.xwd, -2-list.xwd, -3-confirmation.xwd, -4-renamed.xwd,
# -5-refused.xwd, -6-compare.xwd, -7-question.xwd, -8-deleted.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

source "$(dirname "${BASH_SOURCE[0]}")/yard_rename_steps.sh"

make_downloaded_episodes
rename_downloads_in_yard
picture 4-renamed "$window"

# A folder outside the library, storage and backup folders.
elsewhere="$work/Elsewhere"
mkdir -p "$elsewhere"
printf 'an episode kept outside the library\n' >"$elsewhere/Example.Show.S01E04.mkv"
take_keyboard "$window" "the main window"
tab_until "yardToolbarMore"
press space
# The menu holds "Add files…", "Add folder…" and "Clear list" and stops at
# its ends: up twice reaches "Add files…" whether or not it started out
# chosen, and one down from there is "Add folder…".
press Up
press Up
press Down
press Return
focus_window "Add folder"
type_text "$elsewhere"
press Return
await_log 'Notice: "Files processed" — Added 0. Left out: Access denied' 30
refused="$(grep -F 'Notice: "Files processed" — Added 0. Left out: ' "$work/app.log" | tail -n 1)"
grep -q -F "\"$elsewhere" <<<"$refused" && grep -q -F "Add it as a library root" <<<"$refused" ||
  fail "the notice does not say why the folder was left out and how to allow it: $refused"
picture 5-refused "$window"
[ -f "$elsewhere/Example.Show.S01E04.mkv" ] || fail "the refused file is gone"

# Two copies of one film, each of its own length so that neither is an exact copy.
films="$media/Films"
kept_copy="Harbor.Lights.2019.Original.mkv"
extra_copy="Harbor.Lights.2019.Copy.mkv"
make_clips --seconds 3 "$films" "$kept_copy"
make_clips --seconds 4 "$films" "$extra_copy"
take_keyboard "$window" "the main window"
tab_until "yardToolbarMore"
press space
press Up
press Up
press Return
focus_window "Add files"
type_text "$films"
press Return
type_text "\"$kept_copy\" \"$extra_copy\""
press Return
await_log 'Notice: "Added 2 files to The Switching Yard"' 30
take_keyboard "$window" "the main window"
# The search leaves the one copy, which the list's "select all" then chooses.
tab_until "yardSearch"
type_text "Original"
tab_until "yardSelectAll"
press space
tab_until "details-compare"
press space
focus_window "Select file to compare"
for _ in $(seq 1 10); do
  case "$(last_focus)" in *'Focus: "compare-file-'*) break ;; esac
  press_and_follow Tab 5 || :
done
case "$(last_focus)" in *'Focus: "compare-file-'*) ;; *) fail "the other copy never had the keyboard in the chooser" ;; esac
press space
focus_window "Compare files"
await_log "CompareFilesDialog: both sides shown" 60
picture 6-compare "$(find_window "Compare files")"
tab_until "compareDeleteB"
press space
# Window names are patterns: "." stands for the title's question mark.
focus_window "Move file to the trash."
picture 7-question "$(find_window "Move file to the trash.")"
tab_to "yard-delete-confirm"
press Return
await_log "Notice: \"Moved $extra_copy to the trash\"" 30
take_keyboard "$window" "the main window"
picture 8-deleted "$window"
[ ! -e "$films/$extra_copy" ] || fail "the deleted copy is still in its folder"
[ -f "$films/$kept_copy" ] || fail "the kept copy is gone"
[ -n "$(find "$media/.vlx-trash" -type f -name "$extra_copy")" ] || fail "the deleted copy is not in the trash"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the ${#new_names[@]} downloaded episodes carry their new names on disk, a folder outside the library was refused with the reason, and one of two compared copies went to the trash"
