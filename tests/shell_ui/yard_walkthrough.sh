#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and renames a folder of downloaded episodes in the Switching Yard,
# as a new user would: first-run setup, the media folder added through
# "Library roots", then "Switching Yard" in the navigation. The first visit
# shows "Two ways to rename"; "Choose a folder" and the real folder picker
# bring the downloads in, the Yard names them from their file names (the
# metadata service is not set up), "Approve all" and "Rename files" with its
# confirmation rename them. Passes only when the files carry their new names
# on disk and none is left under its old one. Takes a picture of the window
# at each step when given a file name ($2): <name>-1-introduction.xwd,
# -2-list.xwd, -3-confirmation.xwd, -4-renamed.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# Three downloads of one show, each with content of its own (equal contents
# would be marked as copies of each other).
media="$work/Media"
downloads="$media/Downloads"
mkdir -p "$downloads"
old_names=()
new_names=()
for n in 1 2 3; do
  old_names+=("Example.Show.S01E0$n.mkv")
  # The list's proposal, which the confirmation shows and the run gives.
  new_names+=("Example Show - S01E0$n - Episode $n.mkv")
  printf 'episode %s of a generated show\n' "$n" >"$downloads/Example.Show.S01E0$n.mkv"
done

renamed_on_disk() {
  local name
  for name in "${new_names[@]}"; do [ -f "$downloads/$name" ] || return 1; done
  for name in "${old_names[@]}"; do [ ! -e "$downloads/$name" ] || return 1; done
}

start_program "$program"
walk_first_run_setup
close_whats_new
# The Yard takes files only from folders the program looks after.
add_folder_through_library_roots "$media"
await_log "Library: notice \"Media: ${#old_names[@]} new items found.\"" 60

go_to_navigation_entry "Switching Yard"
press space
# Only the introduction has "Choose a folder".
tab_until "yard-choose-folder" 20
picture 1-introduction "$window"
press Return
focus_window "Choose a folder to rename"
type_text "$downloads"
press Return
wait_for 10 grep -q '"switching_yard_welcome_dismissed": true' "$settings" ||
  fail "leaving the introduction was not stored"
timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard back"

# The Yard names the files from their names; "Approve all" is offered once
# there is a name to approve. A file still being named is approved and
# renamed in the next round.
for round in 1 2 3; do
  tab_until "yardApproveAll"
  [ "$round" -eq 1 ] && picture 2-list "$window"
  press space
  await_log 'Notice: "Approved"' 20
  tab_until "yardRenameFiles"
  press space
  focus_window "Rename files"
  [ "$round" -eq 1 ] && picture 3-confirmation "$(find_window "Rename files")"
  tab_to "rename-confirm"
  press Return
  await_log 'Notice: "Renaming ' 20
  if wait_for 30 renamed_on_disk; then break; fi
  timeout 10 xdotool windowfocus --sync "$window" || fail "the main window could not take the keyboard back"
done
renamed_on_disk || fail "the files do not carry their new names: $(ls "$downloads" | tr '\n' ',')"
sleep 1
picture 4-renamed "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the ${#new_names[@]} downloaded episodes carry their new names on disk"
