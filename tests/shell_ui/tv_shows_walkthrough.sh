#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, goes through first-run setup as a new user, adds a folder of two
# generated shows through "Library roots" (one file of them holds two
# episodes), goes with the keyboard to "TV Shows", opens the first show's page
# and an episode's details and comes back to the list; then "Needs review".
# No metadata service is set up, as on a new computer. Passes when the page
# shows the two shows that the folder's first scan found with every episode
# counted (the two-episode file as two), says once that lookups are off and
# why, the identification after the scan ends saying it looked nothing up,
# the show page opens and closes, and Needs review does not claim to be sure
# of what it never checked. Then TheTVDB look-ups are switched on: the title
# bar still says lookups are off (there is no service to ask), and the show
# page's "Fix match…" says the service is not configured and matches the show
# by a pasted TheTVDB link's id. Takes a screenshot at each step when given a
# file name ($2): <name>-1-list.xwd, -2-show.xwd, -3-details.xwd,
# -4-back.xwd, -5-review.xwd, -6-fix-match.xwd, -7-by-id.xwd, -8-fixed.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

screenshot() { picture "$1" root; }

media="$work/TV"
episodes=(
  "Harbour Lights/Season 1/Harbour.Lights.S01E01.mp4"
  "Harbour Lights/Season 1/Harbour.Lights.S01E02.mp4"
  "Harbour Lights/Season 1/Harbour.Lights.S01E03E04.mp4"
  "Harbour Lights/Season 2/Harbour.Lights.S02E01.mp4"
  "Night Ferry/Season 1/Night.Ferry.S01E01.mp4"
)
for episode in "${episodes[@]}"; do
  mkdir -p "$media/$(dirname "$episode")"
  ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 \
    -f lavfi -i sine=duration=1 -shortest -y "$media/$episode" || fail "ffmpeg could not make $episode"
done

start_program "$program"
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#episodes[@]} new items found.\"" 120

go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 2 of 2 shows (6 episodes)" 30
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
# Said once, on the page, with the reason; the run after the scan ends with it.
unavailable="The hosted metadata service address is not set."
wait_for 30 grep -q -F "LookUpStatusBanner: Metadata lookups are off — $unavailable" "$work/app.log" ||
  fail "the page did not say that lookups cannot run"
wait_for 120 grep -q -F "IdentifyStatusLine: Nothing was looked up: metadata lookups are off." "$work/app.log" ||
  fail "the identification did not end with why it looked nothing up"
screenshot 1-list

# The first card ("Harbour Lights", by name) has the keyboard: Return opens it.
press Return
await_log "TvShowsPage: shows the page of \"Harbour Lights\": Showing 5 of 5 episodes" 20
await_log "ShowPage: \"tv-episodes\" has the keyboard" 20
screenshot 2-show

# Seasons start folded: Return opens the first season, Down goes to its
# first episode and Return shows that episode's details.
press Return
press Down
press Return
await_log "TvShowsPage: shows the details of an episode" 20
screenshot 3-details

press Escape
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
press Escape
await_log "TvShowsPage: shows the list" 20
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 20
screenshot 4-back

go_to_navigation_entry "Needs review"
press space
await_log "ReviewListPage: all clear: Nothing to review, but nothing was checked either." 60
screenshot 5-review

# The user switches TheTVDB look-ups on; with no service to ask, the title
# bar still says nothing is looked up.
stop_program
python3 - "$settings" <<'PY' || fail "the settings could not be changed"
import json, sys
with open(sys.argv[1]) as f:
    settings = json.load(f)
settings["use_tvdb"] = True
with open(sys.argv[1], "w") as f:
    json.dump(settings, f, indent=2)
PY
restart_program "$program"
await_log "OnlineStatusChip: \"Lookups off\": Online, but no metadata service is configured" 30

# Fix match of a whole show without the service: the dialog says the service
# is not configured and what it still does, and a pasted TheTVDB link
# matches the show by its id under its own name.
go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
press Return
await_log "TvShowsPage: shows the page of \"Harbour Lights\"" 20
# The show page's top bar comes before its list: back along the focus chain.
for _ in $(seq 1 30); do
  case "$(last_focus)" in " Focus: \"show-fix-match\" in "*) break ;; esac
  press_and_follow shift+Tab 10 || fail "the keyboard went nowhere on the way back to \"Fix match…\""
done
case "$(last_focus)" in " Focus: \"show-fix-match\" in "*) ;; *) fail "Shift+Tab never reached \"Fix match…\"" ;; esac
press space
focus_window "Fix match — Harbour Lights"
dialog="$(find_window "Fix match — Harbour Lights")"
await_log "FixMatchWindow: No metadata service is configured (the hosted metadata service address is not set), so VLX cannot search for names or look TheTVDB ids up. Type a TheTVDB id, or paste a TheTVDB link that has one, to match by it" 30
picture 6-fix-match "$dialog"
tab_to "fix-match-name"
press ctrl+a
type_text "https://thetvdb.com/dereferrer/series/81189"
press Return
await_log "FixMatchWindow: Harbour Lights — TheTVDB id 81189, not looked up" 20
tab_until "fix-match-use" 60
picture 7-by-id "$dialog"
press space
await_log "Notice: \"Now matched to \"Harbour Lights\" — " 60
screenshot 8-fixed
! grep -q -F "code=not_configured" "$work/app.log" || fail "a search without a service was reported as the service's failure"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the TV Shows page lists the 2 scanned shows with all 6 episodes, says lookups are off, opens a show's page and an episode's details, and comes back; Needs review says nothing was checked; without a metadata service the title bar says lookups are off and Fix match matches a show by a pasted TheTVDB link"
