#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and, as a new user with the keyboard: hides "The Track Record" from
# the home screen through "Customize dashboard cards", adds a folder of two
# generated films through "Library roots", opens "Dashboard" once the scan has
# found them, and drills into the Movies figure. Passes when the saved home
# layout holds the hidden card, the Movies tile counts the two films and its
# list opens titled with them; then "Add subtitles" of the next steps opens
# "Generate AI subtitles", and does so again from a second visit of the
# dashboard, the Subtitles page being kept; last, the "Media Quality" tab's
# resolution chip takes the keyboard; back on "Overview" the Maintenance card
# opens into the state of the housekeeping jobs and its "Open Maintenance"
# leads to the Maintenance page. Last, with the Switching Yard left on its
# introduction, "Send to Switching Yard" and "Go to Switching Yard" show the
# two films queued there. Takes a picture at each step when
# given a file name ($2): <name>-1-customize.xwd, -2-home.xwd,
# -3-dashboard.xwd, -4-drill-down.xwd, -5-generate.xwd, -6-audio-sync.xwd,
# -7-generate-again.xwd, -8-quality.xwd, -9-maintenance.xwd, -10-queued.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

media="$work/Films"
make_clips "$media" "Heat (1995)/Heat.1995.mp4" "Alien (1979)/Alien.1979.mp4"

start_program "$program"
walk_first_run_setup
close_whats_new

# The home screen's cards: The Track Record hidden and saved.
tab_until "home-customize-cards"
press space
focus_window "Customize dashboard"
tab_to "home-card-visible-track_record"
press space
picture 1-customize "$(find_window "Customize dashboard")"
tab_to "Save"
press Return
track_record_hidden() { grep -q '{\\*"id\\*":\\*"track_record\\*",\\*"visible\\*":false' "$settings"; }
wait_for 10 track_record_hidden || fail "the home layout with The Track Record hidden was not saved"
take_keyboard "$window" "the main window"
picture 2-home "$window"

add_folder_through_library_roots "$media"
await_log "Library: notice \"Films: 2 new items found.\"" 120

go_to_navigation_entry "Dashboard"
press space
# The figures come from the statistics computed off the window's thread; the
# Movies tile takes the keyboard once it is drawn with them.
tab_until "Movies: 2" 60
picture 3-dashboard "$window"
press space
focus_window "Movies \\(2 files\\)"
picture 4-drill-down "$(find_window "Movies \\(2 files\\)")"
press Escape

# Next steps: "Add subtitles" leads to the Subtitles page and, after the
# one-time explanation, the batch generation dialog.
take_keyboard "$window" "the main window"
tab_until "Add subtitles" 30
press space
tab_until "Generate from the audio" 20
press space
focus_window "Generate AI subtitles"
picture 5-generate "$(find_window "Generate AI subtitles")"
press Escape
await_window_gone "Generate AI subtitles"
take_keyboard "$window" "the main window"
picture 6-audio-sync "$window"

# The Subtitles page is kept, so this request finds it made: the dialog
# opens again, without the explanation seen once already.
go_to_navigation_entry "Dashboard"
press space
tab_until "Add subtitles" 30
press space
focus_window "Generate AI subtitles"
picture 7-generate-again "$(find_window "Generate AI subtitles")"
press Escape
await_window_gone "Generate AI subtitles"

# The page's "Media Quality" tab breaks the films down by their streams.
take_keyboard "$window" "the main window"
go_to_navigation_entry "Dashboard"
press space
tab_to "Media Quality"
press space
tab_to "120p: 2"
picture 8-quality "$window"

# The Maintenance card of "Overview" opens into what ran last and what runs
# next, and its "Open Maintenance" shows the Maintenance page.
tab_to "Overview"
press space
tab_to "maintenance-details-toggle"
press space
tab_to "open-maintenance"
picture 9-maintenance "$window"
press space
await_log "MaintenanceStatusPage: " 20

# The empty Switching Yard opens on its introduction. Next steps' "Send to
# Switching Yard" queues the two films named off the rules, and "Go to
# Switching Yard" shows them: the introduction makes way once they are listed.
go_to_navigation_entry "Switching Yard"
press space
await_log "YardEntryFrame: shows the introduction" 30
go_to_navigation_entry "Dashboard"
press space
tab_until "Send to Switching Yard" 30
press space
focus_window "Send to Switching Yard"
tab_to "Send"
press space
focus_window "2 files queued"
tab_to "Go to Switching Yard"
press space
# The introduction may make way before "Go to Switching Yard" is pressed, as
# soon as the queued films are listed: what counts is what the page shows last.
yard_shows_list() { grep -F "YardEntryFrame: shows" "$work/app.log" | tail -n 1 | grep -qF "shows the list"; }
wait_for 60 yard_shows_list || fail "the Switching Yard stayed on its introduction over the queued films"
take_keyboard "$window" "the main window"
picture 10-queued "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the dashboard counted the two scanned films, listed them, led to subtitle generation twice, to the Maintenance page and to the films it queued in the Switching Yard"
