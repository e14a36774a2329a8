#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and sets up a watch folder as a new user would: Settings → Library
# → "Manage watchfolders" → "Add watchfolder", its "Browse…" and the folder
# typed into the picker, then "Add". A generated episode is then moved into the folder, as a finished
# download lands. Passes only when the program took the file in once it had
# settled and the Switching Yard stored an item for it. Then a second watch
# folder runs the built-in "Default Movie" pipeline (chosen in the same
# dialog) and a film lands in it: passes only when the pipeline filed the
# film into the films folder added first and Movies lists it beside the film
# that was there, with no scan asked for. Takes a picture of the dialog and
# of the page when given a file name ($2): <name>-1-added.xwd,
# -2-pipeline-added.xwd, -3-movies.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

inbox="$work/Inbox"
film_inbox="$work/Film Inbox"
films="$work/Films"
mkdir -p "$inbox" "$film_inbox"
make_clips "$work/downloading" "Show.S01E01.mp4"
make_clips --seconds 2 "$work/downloading" "Amber.Road.1999.mp4"
make_clips --seconds 3 "$films" "Heat (1995)/Heat.1995.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$films"
await_log "Library: notice \"Films: 1 new item found.\"" 120
go_to_navigation_entry "Home"
press space

tab_until "Settings"
press space
focus_window "Settings"
tab_to "Library"
press space
tab_to "manage-watchfolders"
press space
focus_window "Watchfolders"
tab_to "watchfolders-add"
press space
focus_window "Add watchfolder"
tab_to "watchfolder-add-source-browse"
press space
focus_window "Choose a watch folder"
accept_path "Choose a watch folder" "$inbox"
focus_window "Add watchfolder"
tab_to "watchfolder-add-confirm"
press space
# The guard reads the new folder in before or after the list shows it.
await_log_both "Watchfolders: showing 1" "PathAccessGuard: " 30
picture 1-added "$(find_window "Watchfolders")"

# The download is done: it lands in the watch folder whole.
mv "$work/downloading/Show.S01E01.mp4" "$inbox/"
await_log "WatchfolderService: processing $inbox/Show.S01E01.mp4" 60
await_log "[Watchfolder] The Switching Yard took 1 item(s) from $inbox/Show.S01E01.mp4" 60

# A second watch folder, whose files run through "Default Movie", the first
# pipeline after "None".
focus_window "Watchfolders"
tab_to "watchfolders-add"
press space
focus_window "Add watchfolder"
tab_to "watchfolder-add-source-browse"
press space
focus_window "Choose a watch folder"
accept_path "Choose a watch folder" "$film_inbox"
focus_window "Add watchfolder"
tab_to "watchfolder-add-pipeline"
press Down
tab_to "watchfolder-add-confirm"
press space
await_log "Watchfolders: showing 2" 30
picture 2-pipeline-added "$(find_window "Watchfolders")"

mv "$work/downloading/Amber.Road.1999.mp4" "$film_inbox/"
await_log "WatchfolderService: processing $film_inbox/Amber.Road.1999.mp4" 60
filed() { find "$films" -name 'Amber Road*.mp4' | grep -q . && [ ! -e "$film_inbox/Amber.Road.1999.mp4" ]; }
wait_for 120 filed || fail "the pipeline did not file the film: $(find "$films" "$film_inbox" -type f | tr '\n' ',')"
press Escape
focus_window "Settings"
press Escape
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 2 of 2 movies" 120
picture 3-movies root
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a watch folder took an episode into the Switching Yard, and one running Default Movie filed a film that Movies then listed"
