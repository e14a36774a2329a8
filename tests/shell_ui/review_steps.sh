# Steps shared by the walkthroughs that identify shows against the local
# stand-in of the metadata service; sourced after walkthrough_session.sh.

# Starts the stand-in ($1, a program) on a port of its own; sets
# `metadata_address` and stops it when the walkthrough ends.
metadata_pid=""
start_metadata_stand_in() {
  "$1" "$work/metadata_address" "${@:2}" >"$work/metadata.log" 2>&1 &
  metadata_pid=$!
  trap stop_metadata_stand_in EXIT
  wait_for 15 test -s "$work/metadata_address" || fail "the metadata service stand-in did not start"
  metadata_address="$(head -n 1 "$work/metadata_address")"
}
stop_metadata_stand_in() {
  [ -n "$metadata_pid" ] && kill "$metadata_pid" 2>/dev/null || true
  cleanup
}

# The look-ups go to the stand-in, TheTVDB ids included. The program reads
# its settings when it starts, so it is closed, the two settings are written,
# and it is started again.
point_program_at_metadata_stand_in() {
  stop_program
  python3 - "$settings" "$metadata_address" <<'PY' || fail "the settings could not be changed"
import json, sys
path, address = sys.argv[1], sys.argv[2]
with open(path) as f:
    settings = json.load(f)
settings["vlx_metadata_service_url"] = address
settings["use_tvdb"] = True
with open(path, "w") as f:
    json.dump(settings, f, indent=2)
PY
  restart_program "$program"
}

# "Needs review" once the $1 episodes of "Quiet Marsh", which the stand-in
# does not know, wait there: every item selected, "Fix match…", the TheTVDB id
# 81189 looked up and "Use this match". With a text the stand-in refuses ($2),
# that text is searched first and the service's error notice must show.
# Returns once both the notice and the emptied list have come. Pictures, when
# asked for: <shot>-1-review, -2-refused (with $2), -2-fix-match.
fix_quiet_marsh_in_review() {
  local count="$1" refused="${2:-}" dialog fixed_at notice_at
  go_to_navigation_entry "Needs review"
  press space
  # Identification runs after the scan; the show waits here once it found
  # nothing. The page says so and gives its list the keyboard, in either order.
  wait_for 30 grep -q -F "ReviewListPage: \"reviewList\" has the keyboard" "$work/app.log" ||
    fail "the review list did not take the keyboard"
  wait_for 180 grep -q -F "ReviewListPage: $count items to review" "$work/app.log" ||
    fail "the show never waited under Needs review"
  log_used="$(wc -l <"$work/app.log")"
  picture 1-review "$window"

  # Every item, the folded group's included, then "Fix match…" for them.
  press ctrl+a
  tab_to "reviewBulkFix"
  press space
  focus_window "Fix match — Quiet Marsh"
  dialog="$(find_window "Fix match — Quiet Marsh")"
  if [ -n "$refused" ]; then
    tab_to "fix-match-name"
    press ctrl+a
    type_text "$refused"
    press Return
    await_log_both "[BackendError] code=clock_skew http=400" 'Notice: "Check your date and time"' 30
    picture 2-refused "$dialog"
  fi
  tab_to "fix-match-name"
  press ctrl+a
  type_text "81189"
  press Return
  # One result for an id: it is picked at once and "Use this match" takes it.
  tab_until "fix-match-use" 60
  picture 2-fix-match "$dialog"
  press space

  # Every episode row took the match, and the list follows the table. The
  # notice and the emptied list come from the same end of the fix, in either
  # order.
  fixed_at=$log_used
  await_log "Notice: \"Now matched to \"Harbour Lights\" — $count episodes updated." 60
  notice_at=$log_used
  log_used=$fixed_at
  await_log "ReviewListPage: Nothing waiting" 60
  [ "$log_used" -gt "$notice_at" ] || log_used=$notice_at
}
