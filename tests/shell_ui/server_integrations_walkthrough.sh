#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with a local Jellyfin server ($2) that takes one API key. A new
# user goes through first-run setup, opens Settings → "Server Integrations",
# chooses Jellyfin, types the server's address and key and presses "Add
# server": the program tests the connection and saves it, and the server is
# listed. Its edit dialog renames it after a passing "Test connection". Then it
# is removed through "Remove this server" and "Remove server?".
# Passes when the save and the removal were logged and announced, the key lies
# in clear in none of the program's folders, and the Jellyfin server heard its
# test with the right key and nothing without it. Takes a picture of the
# settings window at each step when given a file name ($3):
# <name>-1-empty.xwd, -2-added.xwd, -3-edit.xwd (the dialog), -4-removed.xwd.
set -euo pipefail

program="$1"
jellyfin="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

key="walkthrough-jellyfin-key-5150"
jellyfin_pid=""
stop_jellyfin() {
  [ -n "$jellyfin_pid" ] && kill "$jellyfin_pid" 2>/dev/null || true
  cleanup
}
trap stop_jellyfin EXIT

"$jellyfin" "$work/jellyfin_address" "$key" >"$work/jellyfin.log" 2>&1 &
jellyfin_pid=$!
wait_for 15 test -s "$work/jellyfin_address" || fail "the Jellyfin stand-in did not start"
address="$(head -n 1 "$work/jellyfin_address")"

start_program "$program"
walk_first_run_setup
close_whats_new

tab_until "Settings"
press space
focus_window "Settings"
tab_to "Server Integrations"
press space
tab_to "serverType"
picture 1-empty "$(find_window "Settings")"
press Down   # Plex → Jellyfin
tab_to "serverUrl"
type_text "$address"
tab_to "serverToken"
type_text "$key"
tab_to "Add server"
press space
await_log_both "AuditLog: server_connection_add" 'Notice: "Server saved.' 30
grep -r -q -F "$key" "$work/data" "$work/config" "$work/home" "$work/cache" 2>/dev/null &&
  fail "the API key lies in clear in the program's folders"
grep -q -F "$key" "$work/app.log" && fail "the API key was written to the log"
focus_window "Settings"
tab_to "server-edit-1"
picture 2-added "$(find_window "Settings")"

# The edit dialog saves only after a passing test of what reaches the server.
press space
focus_window "Edit JELLYFIN Server"
tab_to "editServerName"
press ctrl+a
type_text "Living room"
tab_to "Test connection"
press space
tab_until "Save changes" 30
picture 3-edit "$(find_window "Edit JELLYFIN Server")"
press space
await_log_both "AuditLog: server_connection_update" 'Notice: "Saved changes to Living room"' 30

focus_window "Settings"
tab_to "server-remove-1"
press space
focus_window "Remove server\\?"
tab_to "Remove"
press Return
await_log_both "AuditLog: server_connection_remove" 'Notice: "Server removed"' 30
focus_window "Settings"
tab_to "serverType"
picture 4-removed "$(find_window "Settings")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

kill "$jellyfin_pid"
wait "$jellyfin_pid" 2>/dev/null || true
jellyfin_pid=""
grep -q "^GET /System/Info token=right$" "$work/jellyfin.log" || fail "the server's test never reached it with the key"
grep -q "token=none\|token=wrong" "$work/jellyfin.log" && fail "a request reached the server without its key"
echo "walkthrough: a Jellyfin server was tested and saved from Server Integrations, listed, renamed after a passing test, and removed again"
