# Steps shared by the walkthroughs that take changes back in the Track Record;
# sourced after walkthrough_session.sh.

# From anywhere in the main window: "Home", its Track Record button, every
# entry selected and "Undo", confirmed in the question whose window name
# matches $2. $1 is the "Showing …" count the list must say first ("3 of 3").
# Pictures, when asked for and numbered ($3, $4): <shot>-$3-track-record,
# -$4-question.
undo_all_in_track_record() {
  local showing="$1" question="$2" list_shot="${3:-}" question_shot="${4:-}" opened_at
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
  focus_window "$question"
  if [ -n "$question_shot" ]; then picture "$question_shot-question" "$(find_window "$question")"; fi
  tab_to "track-record-question-confirm"
  press Return
  await_log 'Notice: "Undone"' 30
}
