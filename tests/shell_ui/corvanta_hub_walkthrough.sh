#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and, as a new user, goes through first-run setup's four steps, then
# opens "Corvanta Storage" from its card on the home screen. The hub greets
# the empty library with its prompt; a folder of generated clips added there
# brings up its navigation pane on the Dashboard, with the routine
# maintenance handed to the background-work gate. The keyboard opens
# "Movies", then "Library roots", whose Backups section makes a backup into
# the folder first-run setup chose; Back returns to the hub, and a second
# opening of the hub shows "Movies" again. Passes when each of
# these is seen in the program's log and the folder has become a root.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Media"
make_clips "$media" "Film (2010)/Film.2010.mp4" "Other Film (2012)/Other.Film.2012.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new

# The home screen's card opens the hub, which has no library to show yet.
tab_to "home-corvanta"
press space
await_log_both "CorvantaHub: shows the empty-library prompt" "CorvantaHub: opening routine: Scheduled purge, Stats snapshot, Integrity scan, Duplicate-path cleanup, Episode title backfill, File date backfill, File hash backfill, -, -" 30
picture empty "$window"

# "Add library root" of the prompt: the real folder picker, then the kind.
tab_to "Add library root"
press space
focus_window "Select media folder"
accept_path "Select media folder" "$media"
focus_window "What is in \"Media\"\\?"
press Return   # "Add folder"
take_keyboard "$window" "the main window"
# The notice and the hub's switch to its pane follow the same new root, in
# either order.
added_at=$log_used
await_log "Library: notice \"Added Media as" 30
log_used=$added_at
await_log "CorvantaHub: shows the pane" 60
await_log "CorvantaHub: shows \"Dashboard\"" 10
picture pane "$window"

# The pane's entries are one stop of Tab; the arrows walk them.
tab_to "TV Shows"
press_and_follow Down 5 || fail "Down did not move along the hub's navigation"
tab_to "Movies"
press space
await_log "CorvantaHub: shows \"Movies\"" 20
picture movies "$window"

# "Maintenance", the last entry: the housekeeping jobs and what they last did.
tab_to "Movies"
for _ in $(seq 1 20); do
  case "$(last_focus)" in *'Focus: "Maintenance" in '*) break ;; esac
  press_and_follow Down 5 || fail "Down did not move along the hub's navigation"
done
tab_to "Maintenance"
press space
# The page reads its jobs as it is built, before or after the hub says it shows it.
await_log_both "CorvantaHub: shows \"Maintenance\"" "MaintenanceStatusPage: " 20
picture maintenance "$window"

# The header's Processing chip opens the panel over the hub as well.
tab_until "ProcessingChip" 30
press space
await_log "ProcessingPanel: " 20
press Escape
take_keyboard "$window" "the main window"

# The header's "Library roots" opens the Corvanta settings over the hub.
tab_to "Library roots"
press space
await_log "Focus: \"Add folder\"" 30
tab_to "Back up now"
press space
await_log "Notice: \"Backup saved\"" 60
picture settings "$window"
ls "$work/data/Velmora/backup" | grep -q "^vlx_backup_" || fail "Back up now left no backup folder in the app-data folder"
# The busy dialog took the keyboard while the backup ran.
take_keyboard "$window" "the main window"
tab_to "Back"
press space
tab_to "Back"
press space
await_log "Shell: the Corvanta hub closed" 20

# A second opening comes back to the page that was open last.
take_keyboard "$window" "the main window"
tab_to "home-corvanta"
press space
await_log "CorvantaHub: shows \"Maintenance\"" 30

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Corvanta hub opened from its card, took in a folder and came back to its last page"
