#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with no metadata service and a local Jellyfin server ($2) that
# holds a show's two episodes matched to "Harbour Lights" (TheTVDB 81189). A
# new user goes through first-run setup, adds the Jellyfin server in
# Settings → "Server Integrations", presses "Check now" on the Dashboard's
# servers card and sees it reachable, then adds the show's folder through
# "Library roots": identification takes the server's match for both
# episodes, and "TV Shows" lists the show and opens its page.
# Passes when the check found the server reachable, the server pre-pass
# matched both episodes, and the Jellyfin server heard only requests with its
# key. Takes pictures when given a file name ($3): <name>-1-reachable.xwd,
# -2-tv-shows.xwd, -3-show.xwd.
set -euo pipefail

program="$1"
jellyfin="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/server_walkthrough_steps.sh"

media="$work/TV"
episodes=(
  "Harbour Lights (2004)/Season 1/Harbour.Lights.S01E01.mp4"
  "Harbour Lights (2004)/Season 1/Harbour.Lights.S01E02.mp4"
)
make_clips "$media" "${episodes[@]}"

key="walkthrough-jellyfin-key-8118"
jellyfin_pid=""
stop_jellyfin() {
  [ -n "$jellyfin_pid" ] && kill "$jellyfin_pid" 2>/dev/null || true
  cleanup
}
trap stop_jellyfin EXIT
"$jellyfin" "$work/jellyfin_address" "$key" "$media" "Harbour Lights" 81189 >"$work/jellyfin.log" 2>&1 &
jellyfin_pid=$!
wait_for 15 test -s "$work/jellyfin_address" || fail "the Jellyfin stand-in did not start"
address="$(head -n 1 "$work/jellyfin_address")"

start_program "$program"
walk_first_run_setup
close_whats_new

save_jellyfin_server "$address" "$key"

# The Dashboard's servers card asks the server now and shows it reachable.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Dashboard"
press space
# The page's own "Servers" tab follows "Overview" (the navigation has one too).
tab_to "Overview"
tab_to "Servers"
press space
tab_until "dashboard-servers-check-now"
press space
await_log "[MediaServerHealth] checked 1 server(s): " 30
grep -F "[MediaServerHealth] checked 1 server(s): " "$work/app.log" | tail -n 1 | grep -q " reachable$" ||
  fail "the server was not found reachable"
picture 1-reachable "$window"

# Without a metadata service, identification takes the server's match.
add_tv_root "$media" "${#episodes[@]}"
await_log "[LibraryIdentify] server pre-pass: 2 episode(s) and 0 film(s) took their media server's match" 120
take_keyboard "$window" "the main window"
go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 1 of 1 shows" 30
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
picture 2-tv-shows "$window"
press Return
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
picture 3-show "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

kill "$jellyfin_pid"
wait "$jellyfin_pid" 2>/dev/null || true
jellyfin_pid=""
grep -q "token=none\|token=wrong" "$work/jellyfin.log" && fail "a request reached the server without its key"
echo "walkthrough: a Jellyfin server added from Settings was reachable, and the show's episodes took its match without a metadata service"
