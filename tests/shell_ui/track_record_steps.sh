# Steps shared by the walkthroughs that take changes back in the Track Record;
# sourced after walkthrough_session.sh.

# From anywhere in the main window: "Home", its Track Record button, every
# entry selected and "Undo", which takes them back without a question. $1 is
# the "Showing …" count the list must say first ("3 of 3"). A picture of the
# list when asked for and numbered ($2): <shot>-$2-track-record.
undo_all_in_track_record() {
  local showing="$1" list_shot="${2:-}" opened_at
  go_to_navigation_entry "Home"
  press space
  tab_until "home-track-record"
  press space
  # The list takes the keyboard as the screen opens, and says what it shows,
  # in either order.
  opened_at="$log_used"
  await_log 'Focus: "track-record-list-area"' 20
  log_used="$opened_at"
  await_log "TrackRecord: \"Showing $showing\"" 20
  if [ -n "$list_shot" ]; then picture "$list_shot-track-record" "$window"; fi
  press ctrl+a
  tab_until "track-record.revert"
  press space
  await_log 'Notice: "Undone"' 30
}
