# Steps shared by the walkthroughs that back the library up and restore it;
# sourced after walkthrough_session.sh.

# Settings → Storage & Backups, from the main window.
open_storage_settings() {
  take_keyboard "$window" "the main window"
  tab_until "Settings"
  press space
  focus_window "Settings"
  tab_to "Storage & Backups"
  press space
}

# With the main window in front: the backup folder $1 chosen on Storage &
# Backups, automatic encryption switched on (the recovery key shown, copied
# and read back from the clipboard with $read_clipboard) and "Back up now";
# the backup must not show the word $2 of the library in the clear. Sets
# `key` and `backup_file`. Pictures, when asked for: <shot>-1-recovery-key,
# -2-backed-up.
back_up_encrypted() {
  local backups="$1" clear_word="$2"
  open_storage_settings
  tab_to "backup-folder-change"
  press space
  focus_window "Choose a new backup folder"
  accept_path "Choose a new backup folder" "$backups"
  # File operations there are allowed once the guard has read its folders
  # again, which it may say before or after the notice.
  await_log_both "Notice: \"Backup folder set to $backups\"" "allowed roots loaded"
  focus_window "Settings"
  tab_to "backup-auto-encrypt"
  press space
  focus_window "Save your backup recovery key"
  tab_to "recovery-key-copy"
  press space
  await_log 'Notice: "Copied recovery key"'
  key="$("$read_clipboard")" || fail "the clipboard held no recovery key"
  [ "${#key}" -eq 44 ] || fail "the clipboard held something that is not a recovery key"
  picture 1-recovery-key "$(find_window "Save your backup recovery key")"
  tab_to "recovery-key-stored"
  press space
  tab_to "recovery-key-enable"
  press space
  wait_for 10 grep -q '"backup_auto_encrypt": true' "$settings" || fail "automatic encryption was not switched on"

  # "Back up now" into the chosen folder. The schedule, on since setup, may
  # be making its own backup right then: the program says to wait a moment,
  # and once the schedule has recorded its run the button is pressed again.
  local tries=0
  while :; do
    # Each try gives the window the keyboard again: the notice of a try
    # before may have taken it.
    focus_window "Settings"
    tab_to "backup-now"
    press space
    wait_for 60 backup_answered || fail "\"Back up now\" gave no answer"
    if tail -n +"$((log_used + 1))" "$work/app.log" | grep -qF 'Notice: "Backup saved"'; then
      await_log 'Notice: "Backup saved"'
      break
    fi
    await_log 'Notice: "Wait a moment"'
    tries=$((tries + 1))
    [ "$tries" -lt 5 ] || fail "a backup was still being made after five tries of \"Back up now\""
    wait_for 60 grep -q '"backup_schedule_last_run"' "$settings" || fail "the schedule's own backup never ended"
  done
  backup_file="$(find "$backups" -name library_export.vlx.enc | head -n 1)"
  [ -n "$backup_file" ] || fail "no encrypted backup was written"
  # The schedule, on since setup, may have made a plain backup of its own
  # before encryption was on; this one keeps no plain copy beside it.
  [ -e "$(dirname "$backup_file")/library_export.json" ] && fail "a plain copy was kept beside the encrypted backup"
  grep -qF "$clear_word" "$backup_file" && fail "the encrypted backup shows the library in the clear"
  picture 2-backed-up "$(find_window "Settings")"
}

# True once "Back up now" was answered: the backup saved, or a wait for the
# one being made.
backup_answered() {
  tail -n +"$((log_used + 1))" "$work/app.log" | grep -qF -e 'Notice: "Backup saved"' -e 'Notice: "Wait a moment"'
}

# From the Settings window: the factory reset, which ends the program; the
# backup stays.
factory_reset_program() {
  focus_window "Settings"
  tab_to "General"
  press space
  tab_to "factoryResetButton"
  press space
  focus_window "Factory reset"
  tab_to "factoryResetContinue"
  press space
  focus_window "Confirm factory reset"
  tab_to "factoryResetConfirmationBox"
  type_text "RESET"
  press Return
  wait_for 60 bash -c "! kill -0 $app_pid" || fail "the factory reset did not end the program"
  wait "$app_pid" 2>/dev/null || true
  [ -e "$backup_file" ] || fail "the factory reset removed the backup"
}

# With the main window in front of a program that has a new recovery key:
# "Restore from a backup…" on the folder $1, the key typed in, the library
# replaced. Pictures, when asked for: <shot>-3-key-prompt, -4-confirm,
# -5-restored.
restore_from_backup_folder() {
  local backups="$1"
  open_storage_settings
  tab_to "backup-restore"
  press space
  focus_window "Restore from a backup"
  tab_to "restore-choose-folder"
  press space
  focus_window "Choose a backup folder"
  accept_path "Choose a backup folder" "$backups"
  focus_window "This backup is encrypted"
  tab_to "recovery-key-field"
  type_text "$key"
  picture 3-key-prompt "$(find_window "This backup is encrypted")"
  press Return
  focus_window "Replace your library\\?"
  picture 4-confirm "$(find_window "Replace your library\\?")"
  tab_to "replace-library-confirm"
  press space
  await_log_both "Restore completed (backup version" 'Notice: "Library restored"' 60
  # The reset forgot the backup folder: the safety copy goes to the program's own.
  find "$work/data/Velmora/backup/Before restore" -name 'library_export.*' | grep -q . ||
    fail "no safety backup was made before the restore"
  picture 5-restored "$(find_window "Settings")"
  press Escape
}
