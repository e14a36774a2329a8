# Sourced by the subtitle timing walkthroughs (after walkthrough_session.sh):
# one generated episode of eight spoken lines (espeak-ng over a quiet tone)
# and its subtitle cut from the same lines, and the check of where its cues
# stand on disk.

lines=("The harbour lights are on tonight" "The ferry is late again" "Nobody waits on the pier in winter"
  "Bring the lantern to the boat house" "The tide turns before midnight" "Listen to the bells across the water"
  "We should have left an hour ago" "The keeper writes it all down")
starts=(3 10 17 24 31 38 45 52)

# make_spoken_episode <video> <subtitle> <seconds late>: the episode with
# each line spoken at its start, and the subtitle with every cue that many
# seconds after its speech.
make_spoken_episode() {
  local video="$1" subtitle="$2" late="$3" inputs=() filters="" mix="" i at
  mkdir -p "$(dirname "$video")"
  for i in "${!lines[@]}"; do
    espeak-ng -w "$work/line$i.wav" "${lines[$i]}" || fail "espeak-ng could not speak line $i"
    inputs+=(-i "$work/line$i.wav")
    filters+="[$((i + 1)):a]aresample=44100,adelay=$((starts[i] * 1000))[s$i];"
    mix+="[s$i]"
  done
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=220:duration=60:sample_rate=44100,volume=0.02" "${inputs[@]}" \
    -f lavfi -i "testsrc=duration=60:size=160x120:rate=10" \
    -filter_complex "${filters}[0:a]${mix}amix=inputs=$((${#lines[@]} + 1)):duration=first:normalize=0[a]" \
    -map "$((${#lines[@]} + 1)):v" -map "[a]" -c:v libx264 -preset ultrafast -c:a aac -shortest "$video" ||
    fail "ffmpeg could not make the episode"
  for i in "${!lines[@]}"; do
    at=$(((starts[i] + late) * 1000))
    printf '%d\n%s --> %s\n%s\n\n' "$((i + 1))" "$(srt_time "$at")" "$(srt_time $((at + 2000)))" "${lines[$i]}"
  done >"$subtitle"
}

srt_time() { printf '00:00:%02d,%03d' "$(($1 / 1000))" "$(($1 % 1000))"; }

# cues_at <subtitle> <ms>: every cue of the subtitle starts within 0.3 s of
# its speech moved by that many milliseconds.
cues_at() {
  local cues i h m s ms got off
  mapfile -t cues < <(grep -o '^[0-9:]*,[0-9]* -->' "$1" | cut -d' ' -f1)
  [ "${#cues[@]}" -eq "${#lines[@]}" ] || fail "the subtitle now has ${#cues[@]} cues"
  for i in "${!cues[@]}"; do
    IFS=':,' read -r h m s ms <<<"${cues[$i]}"
    got=$(((10#$h * 3600 + 10#$m * 60 + 10#$s) * 1000 + 10#$ms))
    off=$((got - starts[i] * 1000 - $2))
    [ "${off#-}" -le 300 ] || fail "cue $((i + 1)) starts at ${cues[$i]}, ${off} ms from where it should"
  done
}

# After a scan the library's own pass measures every new subtitle; the
# Subtitle Manager's rows change while it runs. Waits (at most 120 s) until
# it has kept the verdict of the one episode.
await_library_sync_pass() {
  verdict_kept() { [ -n "$(find "$work/data" -path '*subtitle-sync-verdicts/*' -type f 2>/dev/null | head -n 1)" ]; }
  wait_for 120 verdict_kept || fail "the library's sync pass kept no verdict"
}

# On the Subtitle Manager ("Subtitles" in the navigation), whose "Audio sync"
# lists only the spoken episode: "Analyze" measures its subtitle 3 s late,
# "Apply fix" and "Apply" write the offset. Pictures, when asked for:
# <shot>-1-audio-sync, -2-analysed, -3-confirm, -4-applied.
fix_late_subtitle_in_manager() {
  go_to_navigation_entry "Subtitles"
  press space
  await_log 'SubtitleManagerPage: "Audio sync" lists 1 items' 30
  take_keyboard "$window" "the main window"
  tab_until "Analyze" 30
  picture 1-audio-sync "$window"
  press space
  await_log "subtitle_manager: episode:" 120
  grep -q "subtitle_manager: episode:[0-9]* analysed: Offset -3\.[0-9] s" "$work/app.log" ||
    fail "the analysis did not find the subtitle 3 s late: $(grep 'subtitle_manager:' "$work/app.log" | tail -n 1)"
  picture 2-analysed "$window"

  take_keyboard "$window" "the main window"
  tab_until "Apply fix" 30
  press space
  focus_window "Apply subtitle offset\\?"
  await_log 'Focus: "Apply" in "Apply subtitle offset?"' 20
  picture 3-confirm "$(find_window "Apply subtitle offset\\?")"
  press Return
  await_log 'Notice: "Subtitle offset applied"' 30
  picture 4-applied "$window"
}
