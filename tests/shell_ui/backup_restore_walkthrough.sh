#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and keeps the library safe as a new user would: first-run setup, a
# folder of a generated film added, then Settings → Storage & Backups: a
# backup folder chosen, "Auto-encrypt backups" shows
# the recovery key, which is copied (and read back from the clipboard, as a
# user pasting it into a password manager), and "Back up now" writes an
# encrypted backup into that folder. Then the factory reset empties the
# program; after first-run setup again the library is empty, and "Restore
# from a backup…" on the backup folder asks for the key (this installation
# has a new one), shows what the backup holds and puts the library back.
# Passes when the film is listed again. $2 is the clipboard reader; pictures
# ($3): <name>-1-recovery-key.xwd, -2-backed-up.xwd, -3-key-prompt.xwd,
# -4-confirm.xwd, -5-restored.xwd.
set -euo pipefail

program="$1"
read_clipboard="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/backup_steps.sh"

media="$work/Films"
backups="$work/Backups"
mkdir -p "$backups"
make_clips "$media" "Heat (1995)/Heat.1995.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Films: 1 new item found."' 120

back_up_encrypted "$backups" Heat

# The factory reset ends the program; it starts again as new.
factory_reset_program
restart_program "$program"
walk_first_run_setup
close_whats_new

# Restore from the backup folder: the newest backup in it, opened with the key.
restore_from_backup_folder "$backups"

# The library is back.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 1 of 1 movies" 30
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: an encrypted backup was made, the program reset, and the library restored from it"
