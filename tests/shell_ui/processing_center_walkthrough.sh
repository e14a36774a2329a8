#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and looks at the background work as a new user would: first-run
# setup, a folder of a generated film added through "Library roots", whose
# scan and the jobs after it run in the background. The title bar's chip
# opens the Processing panel with the keyboard, which lists those jobs under
# "Recent". Passes only when the panel named the finished jobs and the
# program kept them in its processing history file. Takes a picture of the
# screen when given a file name ($2): <name>-1-panel.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The history lies beside the library's database.
history_file() { find "$work" -name processing_history.json -print -quit; }
history_lists() { grep -q "\"title\":\"$1\"" "$(history_file)"; }

media="$work/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 1 new item found.\"" 120
# The jobs after a scan finish one by one and are kept as history.
wait_for 120 history_lists "Audio balance analysis" || fail "the finished jobs were not kept: $(history_file)"

take_keyboard "$window" "the main window"
tab_until "ProcessingChip"
press space
await_log "ProcessingPanel: " 20
grep -q "ProcessingPanel: .* recent (.*Audio balance analysis" "$work/app.log" ||
  fail "the panel did not list the finished jobs: $(grep "ProcessingPanel: " "$work/app.log")"
picture 1-panel root
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Processing panel listed the finished background jobs, and the history kept them"
