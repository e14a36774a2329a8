# Steps shared by the walkthroughs that rename files in the Switching Yard;
# sourced after walkthrough_session.sh.

# Three downloads of one show under "$work/Media/Downloads", each with
# content of its own (equal contents would be marked as copies of each
# other), and the names the Yard proposes for them.
make_downloaded_episodes() {
  media="$work/Media"
  downloads="$media/Downloads"
  mkdir -p "$downloads"
  old_names=()
  new_names=()
  for n in 1 2 3; do
    old_names+=("Example.Show.S01E0$n.mkv")
    new_names+=("Example Show - S01E0$n.mkv")
    printf 'episode %s of a generated show\n' "$n" >"$downloads/Example.Show.S01E0$n.mkv"
  done
}

# Every download under its old name again, and none under its new one.
back_under_old_names() {
  local name
  for name in "${old_names[@]}"; do [ -f "$downloads/$name" ] || return 1; done
  for name in "${new_names[@]}"; do [ ! -e "$downloads/$name" ] || return 1; done
}

renamed_on_disk() {
  local name
  for name in "${new_names[@]}"; do [ -f "$downloads/$name" ] || return 1; done
  for name in "${old_names[@]}"; do [ ! -e "$downloads/$name" ] || return 1; done
}

# From a fresh start: first-run setup, the media folder through "Library
# roots", then the renames of `rename_downloads_in_running_yard`.
rename_downloads_in_yard() {
  start_program "$program"
  walk_first_run_setup
  close_whats_new
  # The Yard takes files only from folders the program looks after.
  add_folder_through_library_roots "$media"
  await_log "Library: notice \"Media: ${#old_names[@]} new items found.\"" 60
  rename_downloads_in_running_yard
}

# With the media folder among the library's: the Yard's introduction with
# "Choose a folder", then "Approve all" and "Rename files" until the files
# carry their new names. Pictures, when asked for: <shot>-1-introduction,
# -2-list, -3-confirmation.
rename_downloads_in_running_yard() {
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
  take_keyboard "$window" "the main window"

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
    take_keyboard "$window" "the main window"
  done
  renamed_on_disk || fail "the files do not carry their new names: $(ls "$downloads" | tr '\n' ',')"
}
