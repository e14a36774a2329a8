#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, with a local stand-in of the metadata service ($2) and a local
# Plex server ($3) that has matched a show's episodes to the wrong show. A
# new user goes through first-run setup, adds the show's folder through
# "Library roots" (identification names it "Harbour Lights"), saves the Plex
# server in Settings → "Server Integrations", opens "Match Checker" and
# presses "Audit servers": the episodes are listed as wrong matches; their
# section folds and opens again; a card's "Watch in Plex" opens the item's
# page in Plex's web app. "Fix on Plex" on one of them, confirmed, sets the
# show's match on Plex; the
# Track Record's undo puts the old match back. Then "Where VLX and your
# server disagree" and "Scan servers" list both episodes as disagreements;
# "Fix on Plex" from a row's More menu sets the show again, which takes
# both episodes off the list, and the Track Record puts it back again, which
# lists both again. Last, "Servers" compares Plex's files with the
# library's by itself: both episodes are the same files under another show;
# "Fix on server" on the first, confirmed, sets the library's show on Plex
# and both rows leave the list, and the Track Record puts Plex's own back a
# third time. The numbering
# check then finds that Plex numbers the files as their names do.
# Passes when the Plex server heard exactly those six matches, on the show,
# in that order. Takes a picture at each step when given a file name ($4):
# <name>-1-audit.xwd, -1-folded.xwd (its section folded), -2-confirm.xwd (the dialog), -3-fixed.xwd,
# -4-track-record.xwd, -5-undone.xwd, -6-disagree.xwd, -7-confirm-stored.xwd,
# -8-fixed-stored.xwd, -9-undone-stored.xwd, -10-servers.xwd,
# -11-confirm-servers.xwd, -12-fixed-servers.xwd, -13-undone-servers.xwd,
# -14-numbering.xwd.
set -euo pipefail

program="$1"
metadata_service="$2"
plex="$3"
shot="${4:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/server_walkthrough_steps.sh"

token="walkthrough-plex-token-7070"
metadata_pid=""
plex_pid=""
stop_stand_ins() {
  [ -n "$metadata_pid" ] && kill "$metadata_pid" 2>/dev/null || true
  [ -n "$plex_pid" ] && kill "$plex_pid" 2>/dev/null || true
  cleanup
}
trap stop_stand_ins EXIT

# The Track Record's newest entry put back from Home: the list says
# "$1", the picture is called $2.
undo_newest_match() {
  go_to_navigation_entry "Home"
  press space
  tab_until "home-track-record"
  press space
  await_log "TrackRecord: \"$1\"" 20
  press ctrl+a
  tab_until "track-record.revert"
  press space
  focus_window "Put the match back[?]"
  tab_to "track-record-question-confirm"
  press Return
  await_log 'Notice: "Undone"' 60
  picture "$2" "$window"
}

media="$work/TV"
episodes=(
  "Harbour Lights (2004)/Season 1/Harbour.Lights.S01E01.mp4"
  "Harbour Lights (2004)/Season 1/Harbour.Lights.S01E02.mp4"
)
make_clips "$media" "${episodes[@]}"

"$metadata_service" "$work/metadata_address" >"$work/metadata.log" 2>&1 &
metadata_pid=$!
"$plex" "$work/plex_address" "$token" "$media/${episodes[0]}" "$media/${episodes[1]}" >"$work/plex.log" 2>&1 &
plex_pid=$!
wait_for 15 test -s "$work/metadata_address" || fail "the metadata service stand-in did not start"
wait_for 15 test -s "$work/plex_address" || fail "the Plex stand-in did not start"
metadata_address="$(head -n 1 "$work/metadata_address")"
plex_address="$(head -n 1 "$work/plex_address")"

# The desktop's opener of web addresses, which only writes down what it was
# given.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_program "$program"
walk_first_run_setup
close_whats_new

# The look-ups go to the stand-in, TheTVDB ids included, and the audit's
# checks need Online Mode. The program reads its settings when it starts.
stop_program
python3 - "$settings" "$metadata_address" <<'PY' || fail "the settings could not be changed"
import json, sys
path, address = sys.argv[1], sys.argv[2]
with open(path) as f:
    settings = json.load(f)
settings["vlx_metadata_service_url"] = address
settings["use_tvdb"] = True
settings["use_online_mode"] = True
with open(path, "w") as f:
    json.dump(settings, f, indent=2)
PY
restart_program "$program"

# The Plex server, saved with its token after a passing test.
save_plex_server "$plex_address" "$token"
add_tv_root "$media" "${#episodes[@]}"

# The keyboard is on the folders page, which comes after the navigation.
go_to_navigation_entry "Match Checker"
press space
# Identification names the show after the scan; until it has, the episodes
# cannot be told apart from an unmatched show. The audit is run again until
# the library knows the show, at most six times.
found=""
for _ in 1 2 3 4 5 6; do
  tab_to "Audit servers"
  press space
  await_log 'MatchCheckerView: notice "Found 2 match issues to review"' 60
  if grep -q -F "MatchCheckerView: Showing 2 issue(s), 2 to fix on the server" "$work/app.log"; then
    found=yes
    break
  fi
  wait_for 20 grep -q -F "LibraryIdentify" "$work/app.log" || true
done
[ -n "$found" ] || fail "the audit never listed the episodes as wrong matches"
picture 1-audit "$window"

# The section folds to its header and opens again, the keyboard staying on
# its toggle.
tab_to "auditSectionFold-PLEX Server|Wrong match"
press space
await_log 'MatchCheckerView: "auditSectionFold-PLEX Server|Wrong match" folded' 20
picture 1-folded "$window"
tab_to "auditSectionFold-PLEX Server|Wrong match"
press space
await_log 'MatchCheckerView: "auditSectionFold-PLEX Server|Wrong match" opened' 20

# A card's "Watch in Plex" hands Plex's page of the item to the desktop.
tab_to "Watch in Plex"
press space
await_log "MatchCheckerView: opened the server's page of an item" 20
wait_for 10 grep -q -F "https://app.plex.tv/desktop/#!/server/walkthrough-plex/details?key=%2Flibrary%2Fmetadata%2F40" \
  "$work/opened" || fail "the item's Plex page was not opened"

tab_to "Fix on Plex"
press space
focus_window "Fix match on server"
picture 2-confirm "$(find_window "Fix match on server")"
tab_to "Fix on server"
press space
await_log 'MatchCheckerView: notice "Match set on Plex server"' 60
picture 3-fixed "$window"

go_to_navigation_entry "Home"
press space
tab_until "home-track-record"
press space
await_log 'TrackRecord: "Showing 1 of 1"' 20
picture 4-track-record "$window"
press ctrl+a
tab_until "track-record.revert"
press space
focus_window "Put the match back[?]"
tab_to "track-record-question-confirm"
press Return
await_log 'Notice: "Undone"' 60
picture 5-undone "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

# The other mode: where the library and Plex disagree. The scan keeps both
# episodes as stored disagreements; "Fix on Plex" from the first row's More
# menu, confirmed, sets the library's show on Plex, and the Track Record's
# undo puts Plex's own match back again.
go_to_navigation_entry "Match Checker"
press space
tab_to "matchCheckerModeLocal"
press space
tab_to "Scan servers"
press space
await_log 'MatchCheckerView: notice "Scan finished: 2 new issues"' 60
wait_for 20 grep -q -F "MatchCheckerView: 2 disagreement(s) listed, 2 to fix on the server" "$work/app.log" ||
  fail "the disagree mode did not list both episodes"
picture 6-disagree "$window"
tab_to "disagreementMore-1"
press space
press Down
press Return
focus_window "Fix match on server"
picture 7-confirm-stored "$(find_window "Fix match on server")"
tab_to "Fix on server"
press space
await_log 'MatchCheckerView: notice "Match fixed on Plex server"' 60
# Plex takes the match for the whole show, so both episodes leave the list.
wait_for 20 grep -q -F "MatchCheckerView: 0 disagreement(s) listed, 0 to fix on the server" "$work/app.log" ||
  fail "an episode of the fixed show stayed on the disagree list"
picture 8-fixed-stored "$window"

undo_newest_match "Showing 1 of 2" 9-undone-stored
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

go_to_navigation_entry "Servers"
press space
await_log "ServerSyncView: compared 1 server(s), 2 row(s) need a decision" 60
picture 10-servers "$window"
tab_to "Fix on server"
press space
focus_window "Fix match on server"
picture 11-confirm-servers "$(find_window "Fix match on server")"
tab_to "Fix on server"
press space
await_log_both 'MatchCheckerView: notice "Match fixed on server"' "ServerSyncView: 0 row(s) need a decision after the fix" 60
picture 12-fixed-servers "$window"

undo_newest_match "Showing 1 of 3" 13-undone-servers
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

# The numbering check on the Match Checker page reads Plex's episode numbers:
# the files' own, so nothing to change.
go_to_navigation_entry "Match Checker"
press space
tab_to "plexOrderCheckStart"
press space
await_log "[PlexOrderCheck] checked 1 server(s), 0 show(s) need a look" 60
# The put-back gave Plex its own show again: both episodes disagree again.
wait_for 20 test "$(grep -c -F "MatchCheckerView: 2 disagreement(s) listed, 2 to fix on the server" "$work/app.log")" -ge 2 ||
  fail "the episodes of the put-back show did not come back to the disagree list"
picture 14-numbering "$window"

kill "$plex_pid"
wait "$plex_pid" || true
plex_pid=""
matches="$(grep -E '^PUT ' "$work/plex.log" || true)"
expected="PUT /library/metadata/400/match guid=plex://show/harbour-lights
PUT /library/metadata/400/match guid=plex://show/harbor-light-saga
PUT /library/metadata/400/match guid=plex://show/harbour-lights
PUT /library/metadata/400/match guid=plex://show/harbor-light-saga
PUT /library/metadata/400/match guid=plex://show/harbour-lights
PUT /library/metadata/400/match guid=plex://show/harbor-light-saga"
[ "$matches" = "$expected" ] || fail "Plex heard other matches than the fix and its undo: $matches"
echo "walkthrough: the audit, the disagree mode and the Servers page each listed the wrong show, their fixes set the right one on Plex and the undos put the old one back"
