# Sourced by the walkthroughs: the real program under a private X server, and
# the waits and keys that drive it. Every wait has a time limit, and a key is
# typed only once the program has logged that the control meant for it has
# the keyboard or its window is in front. The sourcing script sets
# `set -euo pipefail` first; the work folder goes when it ends.

# The work folder has a name of its own under the random one: the program
# guesses a new library folder's kind from its parent's name too, and a
# random name now and then holds "tv".
work_parent="$(mktemp -d)"
work="$work_parent/walkthrough"
mkdir "$work"
xvfb_pid=""
app_pid=""
# The X server's screen, width x height; a walkthrough sets its own before
# sourcing this.
walkthrough_screen="${walkthrough_screen:-1400x900}"

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work_parent"
}
trap cleanup EXIT

fail() {
  echo "walkthrough: $*" >&2
  [ -f "$work/app.log" ] && tail -n 30 "$work/app.log" >&2
  # The whole log of a failed run, for faults that show only now and then.
  if [ -n "${VLX_WALKTHROUGH_LOGS:-}" ] && [ -f "$work/app.log" ]; then
    mkdir -p "$VLX_WALKTHROUGH_LOGS"
    cp "$work/app.log" "$VLX_WALKTHROUGH_LOGS/$(basename "$0" .sh).$$.log"
  fi
  exit 1
}

# Makes a video clip with a tone at each path after $1 (relative to the folder
# $1), one second long unless "--seconds N" comes first.
make_clips() {
  local seconds=1 folder clip
  if [ "$1" = "--seconds" ]; then seconds="$2"; shift 2; fi
  folder="$1"; shift
  for clip in "$@"; do
    mkdir -p "$folder/$(dirname "$clip")"
    ffmpeg -loglevel error -f lavfi -i "testsrc=duration=$seconds:size=160x120:rate=10" \
      -f lavfi -i "sine=duration=$seconds" -shortest -y "$folder/$clip" || fail "ffmpeg could not make $clip"
  done
}

# Runs the review queue tool ($queue_tool) on the program's library with the
# user folders the program runs with. The tool works with the program closed.
queue() {
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$queue_tool" "$@"
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit="$1"; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# True when the sockets that reach display $1 (an abstract one and a file)
# are there and each is held open by the X server $2 (its process id).
serves_display() {
  local inodes inode
  inodes="$(awk -v path="/tmp/.X11-unix/X$1" '$8 == path || $8 == "@" path { print $7 }' /proc/net/unix)"
  [ -n "$inodes" ] || return 1
  for inode in $inodes; do
    find "/proc/$2/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q . || return 1
  done
}

# The id of the shown window whose whole title matches $1; a dialog closed
# but kept for later has the same title and does not count.
find_window() { timeout 5 xdotool search --onlyvisible --name "^$1\$" | head -n 1; }

# Gives the window $1 (its id) the keyboard: the X server is asked to focus
# it until it reports that window as the one with the keyboard. A window that
# is not shown yet is refused with an X error, and a program that is still
# placing its own focus may take it away; both are asked again, for at most
# 20 seconds. $2 names the window for the failure. The keyboard has settled
# once the program's last word on it is of this window (or it said none yet).
# A window given the keyboard while one over it was still closing hands it
# to that one, which takes it away as it goes, and is not told again: the
# keyboard then goes to the screen itself and the window is asked again, up
# to four times (a loaded machine can take seconds to finish closing a
# picker, and every ask within that time is lost the same way).
take_keyboard() {
  local title asks=0
  title="$(timeout 5 xdotool getwindowname "$1" 2>/dev/null || true)"
  while :; do
    wait_for 20 focused_or_asked "$1" || fail "$2 could not take the keyboard"
    if [ -z "$title" ] || wait_for 3 keyboard_is_in "$title" || [ "$asks" -ge 4 ]; then return 0; fi
    asks=$((asks + 1))
    timeout 5 xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')" >/dev/null 2>&1 || true
  done
}

# True when the X server reports the window $1 as the one with the keyboard;
# otherwise asks it to focus that window and is false.
focused_or_asked() {
  [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  timeout 5 xdotool windowfocus "$1" >/dev/null 2>&1 || true
  return 1
}

# The title of the window the program last said its keyboard went to (the
# main window's for a navigation entry or the lock screen); nothing before it
# said any.
keyboard_window() {
  local last
  last="$(grep -E "$keyboard_said|LockScreen: \"[^\"]*\" has the keyboard" "$work/app.log" | tail -n 1 || true)"
  case "$last" in
    "") ;;
    *'Shell: "'* | *'LockScreen: "'*) echo "Velmora" ;;
    *) last="${last#* Focus: \"*\" in \"}"; echo "${last%\"}" ;;
  esac
}
keyboard_is_in() { local said; said="$(keyboard_window)"; [ -z "$said" ] || [ "$said" = "$1" ]; }

# Starts the program ($1) on the work folder's data under the X server, its
# log going on in "$work/app.log"; sets `app_pid`.
launch_program() {
  env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORMTHEME HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
    "$1" >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# Starts the program ($1) on an empty application-data folder under a
# private X server and gives its main window the keyboard once the first
# screen is up. Sets `settings` (the settings file) and `window`.
start_program() {
  mkdir -p "$work/home" "$work/data" "$work/config" "$work/cache" "$work/runtime"
  chmod 700 "$work/runtime"

  # The X server picks a free display and tells us which. The display is
  # ours once our server holds the sockets it is reached by and answers;
  # otherwise another is asked for, at most three times. By default the
  # server starts over whenever its last client leaves, dropping any client
  # still connecting: the program starting, or starting again, while a
  # window search of the walkthrough ends, could not connect.
  local attempt
  for attempt in 1 2 3; do
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${walkthrough_screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 15 test -s "$work/display" || fail "the X server did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
    if wait_for 10 serves_display "$(head -n 1 "$work/display")" "$xvfb_pid" &&
      wait_for 10 timeout 5 xdotool getdisplaygeometry; then
      break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    [ "$attempt" -eq 3 ] && fail "the X server did not answer"
  done

  settings="$work/data/Velmora/Velmora/settings.json"
  : >"$work/app.log"
  launch_program "$1"

  wait_for 60 find_window Velmora || fail "the main window did not appear"
  window="$(find_window Velmora)"
  # The database is open and the first screen drawn once the settings file holds the window's place.
  wait_for 60 grep -q '"window_w"' "$settings" || fail "the first screen did not come up"
  take_keyboard "$window" "the main window"
}

# Closes the program as the desktop does at log-out (the orderly close) and
# waits, at most 30 seconds, until it has ended; the X server stays.
stop_program() {
  kill -TERM "$app_pid"
  wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not close"
  wait "$app_pid" 2>/dev/null || true
}

# Starts the program ($1) again on the same folders, its log going on in the
# same file, and gives its main window the keyboard; what it logs from here
# on is new.
restart_program() {
  log_used="$(wc -l <"$work/app.log")"
  launch_program "$1"
  wait_for 60 find_window Velmora || fail "the main window did not come back"
  window="$(find_window Velmora)"
  take_keyboard "$window" "the main window"
}

# How many lines of the program's log earlier waits have used up.
log_used=0

# Waits up to $2 seconds (20 unless given) until the program logs, after the
# lines already used, a line holding $1.
await_log() {
  local limit="${2:-20}"
  local deadline=$((SECONDS + limit)) found
  while :; do
    found="$(tail -n +"$((log_used + 1))" "$work/app.log" | grep -n -m 1 -F "$1" | cut -d: -f1 || true)"
    if [ -n "$found" ]; then
      log_used=$((log_used + found))
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
    [ "$SECONDS" -ge "$deadline" ] && fail "the program never said: $1"
    sleep 0.1
  done
}

# Waits for two lines the program may log in either order.
await_log_both() {
  local start=$log_used after_first
  await_log "$1" "${3:-20}"
  after_first=$log_used
  log_used=$start
  await_log "$2" "${3:-20}"
  [ "$log_used" -ge "$after_first" ] || log_used=$after_first
}

# Waits until the program logs that the control named $1 has the keyboard.
await_focus() { await_log "Shell: \"$1\" has the keyboard"; }

press() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
  timeout 10 xdotool key --clearmodifiers "$1"
}

# Waits until the window named $1 is shown and gives it the keyboard.
focus_window() {
  wait_for 20 find_window "$1" || fail "the window \"$1\" did not appear"
  take_keyboard "$(find_window "$1")" "\"$1\""
}

# Waits until no window titled $1 is shown. A window given the keyboard while
# a question over it is still closing hands it straight back to the question
# and, once that has gone, is no longer told that it has the keyboard: its
# keys then move nothing the program reports.
await_window_gone() {
  wait_for 20 sh -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null" ||
    fail "the window \"$1\" stayed open"
}

# First-run setup with the keyboard, as a new user: accept the agreement,
# "Get started", "Continue", then one button walks through the four steps:
# "Next" on Media location, Media Servers and Subtitles, then "Finish" on
# Backups. Returns once the settings say setup completed.
walk_first_run_setup() {
  await_focus "I agree"
  press Return
  wait_for 10 grep -q '"eula_accepted": true' "$settings" || fail "the agreement was not recorded"
  await_focus "Get started"
  press Return
  await_focus "Continue"
  press Return
  for _ in 1 2 3; do
    await_focus "Next"
    press Return
  done
  await_focus "Finish"
  press Return
  wait_for 20 grep -q '"onboarding_completed": true' "$settings" || fail "first-run setup did not finish"
  # Pictures of the light look: WALKTHROUGH_THEME=light starts the program
  # again with the light theme saved, as after a user chose it in Settings.
  if [ "${WALKTHROUGH_THEME:-}" = light ]; then
    wait_for 20 grep -q '"theme_mode": "dark"' "$settings" || fail "setup saved no theme"
    close_whats_new
    whats_new_closed=yes
    stop_program
    sed -i 's/"theme_mode": "dark"/"theme_mode": "light"/' "$settings"
    restart_program "$program"
  fi
}

# Closes "What's new", which opens over the home shell after first-run setup,
# and gives the main window the keyboard back.
close_whats_new() {
  [ -n "${whats_new_closed:-}" ] && return 0
  focus_window "What's new.*"
  press Return   # "Close"
  wait_for 10 grep -q '"whats_new_last_seen_version"' "$settings" || fail "the release notes did not close"
  take_keyboard "$window" "the main window"
}

# From the home shell with the keyboard on the main window: Settings →
# "Security & Privacy" → the Security page, where the PIN switch opens the PIN
# panel and "Set PIN" stores the PIN $1. Returns on the Security page once the
# settings say a PIN is set and the success notice showed.
set_pin_on_security_page() {
  take_keyboard "$window" "the main window"
  tab_until "Settings"
  press space
  focus_window "Settings"
  tab_to "Security & Privacy"
  press space
  tab_to "security-open"
  press space
  tab_to "security-pin-switch"
  press space
  tab_to "pin-editor-new"
  type_text "$1"
  tab_to "pin-editor-confirm"
  type_text "$1"
  tab_to "pin-editor-set"
  press space
  wait_for 20 grep -q '"pin_lock_enabled": true' "$settings" || fail "the PIN was not set"
  await_log 'Notice: "Success"'
}

# From the home shell with the keyboard on the window: opens "Library roots"
# (the first control of the title bar), "Add folder", types the folder $1 into
# the folder picker and accepts the kind the folder's name suggests.
add_folder_through_library_roots() {
  local name
  name="$(basename "$1")"
  # Tab until the title bar's button has the keyboard: the window may still be
  # placing its first focus, and one Tab too many opens Help instead.
  tab_to "Library roots"
  press space
  await_focus "Add folder"
  press Return
  focus_window "Select media folder"
  accept_path "Select media folder" "$1"
  focus_window "What is in \"$name\"\\?"
  press Return   # "Add folder"
}

# A media folder ($work/Media) holding a film whose original a conversion
# kept in "_originals"; sets `media` and `original`.
make_preserved_original() {
  media="$work/Media"
  original="$media/Films/_originals/Old Film.mkv"
  mkdir -p "$(dirname "$original")"
  head -c 65536 /dev/urandom >"$original"
}
# The files in the media folder's trash; whether the original went there.
# The trash's own notes, and the temporaries they are written through, are not trashed files.
trashed_files() { find "$media/.vlx-trash" -type f ! -name '*.meta.json' ! -name '.*.tmp' 2>/dev/null; }
in_trash() { [ -n "$(trashed_files)" ] && [ ! -e "$original" ]; }

# On the Cleanup page: "Scan now" on the "Preserved originals" tab registers
# the preserved original $1, and its delete button and the confirmation move
# it to the trash; the window's picture $2 (when given) is taken before the
# delete.
trash_preserved_original() {
  tab_until "preserved-scan-now"
  press space
  focus_window "Scan complete"
  press Return   # "Close"
  take_keyboard "$window" "the main window"
  tab_until "preserved-delete-$1"
  if [ -n "${2:-}" ]; then picture "$2" "$window"; fi
  press space
  focus_window "Move file to the trash\\?"
  tab_to "Move to trash"
  press Return
}

# The place of a navigation entry in the order the shell lists them; entries
# outside these pages (controls before the navigation) count as 99.
navigation_rank() {
  case "$1" in
    "Home") echo 0 ;;
    "TV Shows") echo 1 ;;
    "Movies") echo 2 ;;
    "Home media") echo 3 ;;
    "Needs review") echo 4 ;;
    "Dashboard") echo 5 ;;
    "Missing Episodes") echo 6 ;;
    "Match Checker") echo 7 ;;
    "Duplicates") echo 8 ;;
    "Organization") echo 9 ;;
    "Subtitles") echo 10 ;;
    "Playlists") echo 11 ;;
    "Shrink & Convert") echo 12 ;;
    "Cleanup") echo 13 ;;
    "Audio quality") echo 14 ;;
    "Servers") echo 15 ;;
    "Maintenance") echo 16 ;;
    "Switching Yard") echo 17 ;;
    *) echo 99 ;;
  esac
}
# Lines after the used ones that say where the keyboard went: a navigation
# entry, or a page's first control as the page is shown, in the shell's
# words ('Shell: "<name>" has the keyboard'), and every other control as a
# focus line (' Focus: "<name>" in "<window>"').
keyboard_said='Shell: "[^"]*" has the keyboard| Focus: "'
keyboard_lines() { tail -n +"$((log_used + 1))" "$work/app.log" | grep -E "$keyboard_said" || true; }
keyboard_moves() { keyboard_lines | wc -l; }
keyboard_moved_past() { [ "$(keyboard_moves)" -gt "$1" ]; }
last_focus() { keyboard_lines | grep -o ' Focus: ".*' | tail -n 1 || true; }

# Presses the key $1 and waits, at most $2 seconds, until the program says
# where the keyboard went; false when it said nothing. A key that moves
# within one control (from a label to its link) moves no focus and goes
# unreported.
press_and_follow() {
  local before
  before="$(keyboard_moves)"
  press "$1"
  wait_for "$2" keyboard_moved_past "$before"
}

# Moves the keyboard to the navigation entry $1: back along the focus chain
# until an entry has it (the navigation comes before every page), then along
# the entries with the arrow keys, which move within them. Pages are listed
# in the order "Home", the library pages ("TV Shows", "Movies", "Home media",
# "Needs review"), then the others ("Dashboard", "Missing Episodes",
# "Match Checker", "Duplicates", "Organization", "Subtitles", "Playlists",
# "Shrink & Convert", "Cleanup", "Audio quality", "Maintenance", "Switching
# Yard"). Each key waits until the program says where the keyboard went, so a
# slow machine is not sent keys ahead of its focus.
go_to_navigation_entry() {
  local target="$1" key="shift+Tab" last rank
  take_keyboard "$window" "the main window"
  # A page full of cards and the notices over it take many steps back.
  for _ in $(seq 1 60); do
    if ! press_and_follow "$key" 5; then
      key="shift+Tab"   # the keyboard went on within a control, or had left the navigation
      continue
    fi
    last="$(keyboard_lines | tail -n 1)"
    case "$last" in
      *"Shell: \"$target\" has the keyboard") await_focus "$target"; return 0 ;;
      *'Shell: "'*'" has the keyboard')
        # Towards the target: down when the entry reached comes before it;
        # a page's first control is not in the navigation.
        last="${last#*Shell: \"}"
        last="${last%\" has the keyboard}"
        rank="$(navigation_rank "$last")"
        if [ "$rank" -eq 99 ]; then key="shift+Tab"
        elif [ "$rank" -lt "$(navigation_rank "$target")" ]; then key="Down"
        else key="Up"; fi ;;
      *) key="shift+Tab" ;;   # a control of the page or the title bar
    esac
  done
  fail "the keyboard never reached \"$target\" in the navigation"
}

# True once the program has said nothing of the keyboard for a third of a
# second, by the time its log gives its last word on it. A program that is
# still starting moves the keyboard on its own; judging the last line before
# those moves are written sends one Tab too many.
keyboard_quiet() {
  local said
  said="$(grep -E "$keyboard_said" "$work/app.log" | tail -n 1 | cut -d' ' -f1)"
  [ -z "$said" ] || [ $(($(date +%s%3N) - $(date -d "$said" +%s%3N))) -ge 300 ]
}

# Takes one picture of the window $2 (its id, or "root") into the file $1.
# ffmpeg, where there is one, reads the window's own pixels: xwd reads an
# area that holds more than one colour map (a dialog over a dialog, the
# whole screen) through its several-visuals path, which gives the program's
# windows black.
take_picture() {
  if command -v ffmpeg >/dev/null; then
    local window=(-window_id "$2")
    [ "$2" = root ] && window=()
    ffmpeg -loglevel error -nostdin -y -f x11grab "${window[@]}" -draw_mouse 0 -i "$DISPLAY" \
      -frames:v 1 -c:v xwd "$1" 2>/dev/null
  elif [ "$2" = root ]; then
    xwd -root -silent >"$1" 2>/dev/null
  else
    xwd -id "$2" -silent >"$1" 2>/dev/null
  fi
}

# Writes the picture of the window $2 (its id, or "root" for the whole
# screen) to the file $1 once it holds still: two takes in a row alike, so
# that what the program was last asked to draw is on the screen, or a take
# like the one before the last, as a field's blinking text cursor gives when
# the takes keep falling on either side of a blink. At most 20 seconds; a
# spinner that never stops fails it, and leaves its last two takes beside the
# picture's name (-unsteady-1.xwd, -unsteady-2.xwd) to show what moved.
save_picture() {
  local deadline=$((SECONDS + 20)) taken="$work/picture-taken.xwd" before="$work/picture-before.xwd"
  local earlier="$work/picture-earlier.xwd"
  rm -f "$before" "$earlier"
  while :; do
    if take_picture "$taken" "$2"; then
      if { [ -f "$before" ] && cmp -s "$taken" "$before"; } || { [ -f "$earlier" ] && cmp -s "$taken" "$earlier"; }; then
        mv "$taken" "$1"
        return 0
      fi
      [ -f "$before" ] && mv "$before" "$earlier"
      mv "$taken" "$before"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ -f "$earlier" ] && mv "$earlier" "${1%.xwd}-unsteady-1.xwd"
      [ -f "$before" ] && mv "$before" "${1%.xwd}-unsteady-2.xwd"
      fail "the picture $(basename "$1") never held still"
    fi
    sleep 0.2
  done
}

# No notice bar over the window titled $1 and no notice card in the main
# window's corner, as the program last said.
uncovered() {
  local bars cards
  bars="$(grep -F "NoticeHost: " "$work/app.log" | grep -F " shown over \"$1\"" | tail -n 1 | grep -o '[0-9]* shown' || true)"
  cards="$(grep -o 'InAppNoticeCenter: [0-9]* shown' "$work/app.log" | tail -n 1 | grep -o '[0-9]* shown' || true)"
  [ "${bars:-0 shown}" = "0 shown" ] && [ "${cards:-0 shown}" = "0 shown" ]
}

# Takes a picture of the window $2 (see save_picture) as "<shot>-$1.xwd"
# when the walkthrough was given a file name for its pictures ($shot). With
# WALKTHROUGH_UNCOVERED=yes (the README's pictures) it first waits, at most
# 30 seconds, until no notice covers the window; a picture of a notice is
# taken all the same once that time is up.
picture() {
  [ -n "${shot:-}" ] || return 0
  if [ "${WALKTHROUGH_UNCOVERED:-}" = yes ]; then
    local title=Velmora
    [ "$2" = root ] || title="$(xdotool getwindowname "$2")"
    wait_for 30 uncovered "$title" || true
  fi
  save_picture "${shot%.xwd}-$1.xwd" "$2"
}

# Presses Tab until the program says the control named $1 (its object name or
# button text) has the keyboard, at most 80 times; each press waits until the
# program says where the keyboard went, and the first waits until the
# keyboard has stopped moving on its own. Uses up the log lines read.
tab_to() {
  local target="$1"
  wait_for 10 keyboard_quiet || fail "the keyboard kept moving on the way to \"$target\""
  for _ in $(seq 1 80); do
    case "$(last_focus)" in
      " Focus: \"$target\" in "*)
        log_used="$(wc -l <"$work/app.log")"
        return 0 ;;
    esac
    press_and_follow Tab 10 || fail "the keyboard went nowhere on the way to \"$target\""
  done
  fail "Tab never reached \"$target\""
}

# Types $1 into the control that has the keyboard.
type_text() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
  timeout 20 xdotool type --delay 30 -- "$1"
}

# How many shown windows have the whole title $1.
windows_titled() { { timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | wc -l; }
fewer_windows_titled() { [ "$(windows_titled "$1")" -lt "$2" ]; }

# Types the path $2 over the name in the file picker titled $1, which has the
# keyboard, and accepts it; returns once the picker is gone. The first Return
# may only take the path's completion, which the picker offers once it has
# read the folder; a second one accepts it then. A picker may carry the title
# of the dialog it was opened from, so it is gone once fewer windows carry it.
accept_path() {
  local title="$1" shown
  shown="$(windows_titled "$title")"
  press ctrl+a
  type_text "$2"
  press Return
  if ! wait_for 5 fewer_windows_titled "$title" "$shown"; then
    press Return
    wait_for 20 fewer_windows_titled "$title" "$shown" || fail "the picker \"$title\" did not take $2"
  fi
}

# Presses Tab until the control named $1 has the keyboard, going round the
# window again while it is not there yet (a button that is still disabled
# takes no keyboard); at most $2 seconds (60 unless given). A slow machine
# takes a third of a second a key, and a walk round a page full of cards
# reaches seventy controls.
tab_until() {
  local target="$1" deadline=$((SECONDS + ${2:-60}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    case "$(last_focus)" in
      " Focus: \"$target\" in "*)
        log_used="$(wc -l <"$work/app.log")"
        return 0 ;;
    esac
    press_and_follow Tab 5 || :   # the keyboard went on within a control
  done
  fail "the keyboard never reached \"$target\""
}
