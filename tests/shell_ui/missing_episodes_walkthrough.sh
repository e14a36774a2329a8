#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user and goes with the
# keyboard to "Missing Episodes" in the navigation. Passes when the page opens
# on a library that has never been checked and says so.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

start_program "$program"
walk_first_run_setup
close_whats_new
go_to_navigation_entry "Missing Episodes"
press space
await_log "MissingEpisodesPage: shows no report yet" 30
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Missing Episodes page says the library was never checked"
