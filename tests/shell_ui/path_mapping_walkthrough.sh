#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server beside a local Plex server ($2) that reports the library's two
# episode files under another folder (/data/shows), as a server in a
# container does. A new user goes through first-run setup, saves the Plex
# server in Settings → "Server Integrations", adds the files' folder through
# "Library roots", opens "Match Checker", "Where VLX and your server
# disagree", and presses "Scan servers": no server file pairs with the
# library, so the page offers the path mapping card. The user picks the
# longer server path "/data/shows" and presses "Apply mapping": the prefix is
# saved, the scan runs again and pairs both files. Plex numbers the second
# file as episode 2 where its name says 3: "Rename the file" from its row's
# More menu, confirmed, renames it after Plex's numbers. Takes a picture at
# each step when given a file name ($3): <name>-1-card.xwd, -2-picked.xwd,
# -3-paired.xwd, -4-confirm-rename.xwd, -5-renamed.xwd.
set -euo pipefail

program="$1"
plex="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/server_walkthrough_steps.sh"

token="walkthrough-plex-token-7171"
plex_pid=""
stop_stand_ins() {
  [ -n "$plex_pid" ] && kill "$plex_pid" 2>/dev/null || true
  cleanup
}
trap stop_stand_ins EXIT

media="$work/TV"
episodes=(
  "Harbour.Lights.S01E01.mp4"
  "Harbour.Lights.S01E03.mp4"
)
make_clips "$media" "${episodes[@]}"

"$plex" "$work/plex_address" "$token" "/data/shows/${episodes[0]}" "/data/shows/${episodes[1]}" \
  >"$work/plex.log" 2>&1 &
plex_pid=$!
wait_for 15 test -s "$work/plex_address" || fail "the Plex stand-in did not start"
plex_address="$(head -n 1 "$work/plex_address")"

start_program "$program"
walk_first_run_setup
close_whats_new

# The match scan asks the servers only with Online Mode on; the program
# reads its settings when it starts.
stop_program
python3 - "$settings" <<'PY' || fail "the settings could not be changed"
import json, sys
path = sys.argv[1]
with open(path) as f:
    settings = json.load(f)
settings["use_online_mode"] = True
with open(path, "w") as f:
    json.dump(settings, f, indent=2)
PY
restart_program "$program"

save_plex_server "$plex_address" "$token"
add_tv_root "$media" "${#episodes[@]}"

go_to_navigation_entry "Match Checker"
press space
tab_to "matchCheckerModeLocal"
press space
tab_to "Scan servers"
press space
tab_until "pathMappingServerPath-1" 60
picture 1-card "$window"

# The card first offers the shortest server path; the files lie one folder
# further down.
press Down
tab_until "pathMappingApply-1"
picture 2-picked "$window"
press space
await_log 'MatchCheckerView: notice "Path mapping saved"' 30
await_log 'MatchCheckerView: notice "Scan finished: 2 new issues"' 60
wait_for 20 grep -q -F "MatchCheckerView: 2 disagreement(s) listed" "$work/app.log" ||
  fail "the disagree mode did not list both paired episodes"
picture 3-paired "$window"

tab_to "disagreementMore-2"
press space
press Down
press Return
focus_window "Rename file"
picture 4-confirm-rename "$(find_window "Rename file")"
tab_to "Rename"
press Return
wait_for 30 test ! -e "$media/${episodes[1]}" || fail "the file Plex numbers differently was not renamed"
renamed="$(find "$media" -maxdepth 1 -name '*S01E02*' -print -quit)"
[ -n "$renamed" ] || fail "the renamed file does not carry Plex's episode number"
[ -e "$media/${episodes[0]}" ] || fail "the other episode was renamed too"
take_keyboard "$window" "the main window"
picture 5-renamed "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"

echo "walkthrough: a server reporting its files under another folder was mapped from the Match Checker card, its files paired on the next scan, and the file it numbers differently was renamed after its numbers"
