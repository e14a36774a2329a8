#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and tidies a flat folder of downloaded episodes as a new user
# would: first-run setup, the folder (episodes of two shows side by side,
# two or more of each, so the list tells the shows apart)
# added through "Library roots", then "TV Shows", "Select all" and
# "Organize…". The Organize dialog takes "By show and season" and "Move"
# closes it; the run's notice says how many moved. The Track Record on Home then takes
# the whole batch back. Passes only when the files lay in Show/Season NN on
# disk after the move and are back in the flat folder, and nowhere else, after
# the undo. Takes a picture of the window at each step when given a file name
# ($2): <name>-1-tv-shows.xwd, -2-dialog.xwd, -3-summary.xwd,
# -4-track-record.xwd, -6-undone.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/track_record_steps.sh"

media="$work/TV"
flat=(
  "Harbour.Lights.S01E01.mp4"
  "Harbour.Lights.S01E02.mp4"
  "Harbour.Lights.S02E01.mp4"
  "Night.Ferry.S01E01.mp4"
  "Night.Ferry.S01E02.mp4"
)
organised=(
  "Harbour Lights/Season 01/Harbour.Lights.S01E01.mp4"
  "Harbour Lights/Season 01/Harbour.Lights.S01E02.mp4"
  "Harbour Lights/Season 02/Harbour.Lights.S02E01.mp4"
  "Night Ferry/Season 01/Night.Ferry.S01E01.mp4"
  "Night Ferry/Season 01/Night.Ferry.S01E02.mp4"
)
make_clips "$media" "${flat[@]}"

# Every file at $1-named places and none at the $2-named ones.
files_at() {
  local -n here="$1" gone="$2"
  local name
  for name in "${here[@]}"; do [ -f "$media/$name" ] || return 1; done
  for name in "${gone[@]}"; do [ ! -e "$media/$name" ] || return 1; done
}
on_disk() { (cd "$media" && find . -type f | sort | tr '\n' ' '); }

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#flat[@]} new items found.\"" 120

go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 2 of 2 shows" 30
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
tab_until "Select all"
press space
picture 1-tv-shows "$window"
tab_until "tv-organise"
press space

dialog="Organize ${#flat[@]} files"
focus_window "$dialog"
tab_until "organize-layout-showSeason"
press space
# "Move" takes the keyboard once the plan for the layout is drawn.
tab_until "organize-apply"
picture 2-dialog "$(find_window "$dialog")"
press space
# "Move" closes the dialog; the run goes on under Processing and says how it ended.
wait_for 10 sh -c "! xdotool search --name '^$dialog\$'" || fail "the Organize dialog did not close"
await_log "Organise: \"Moved ${#flat[@]} files\"" 60
wait_for 30 files_at organised flat || fail "the episodes are not in Show/Season NN: $(on_disk)"
picture 3-summary "$window"

# Window names are matched as patterns: the question mark is spelled [?].
undo_all_in_track_record "${#flat[@]} of ${#flat[@]}" 4
wait_for 30 files_at flat organised || fail "the episodes are not back in the flat folder: $(on_disk)"
picture 6-undone "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the ${#flat[@]} episodes moved into Show/Season NN and came back with Undo"
