#!/usr/bin/env bash
# The whole loop of the program in one life of it, as a new user goes
# through it, each change checked on disk: first-run setup; a folder of
# episodes of a show the metadata service's stand-in ($2) does not know,
# matched by hand under "Needs review"; the loose episode organised into its
# show's folder; both taken back in the Track Record; downloads renamed in
# the Switching Yard and taken back; a subtitle 3 s late put right against
# the speech; a film converted, its kept original trashed from Cleanup and
# restored from the trash, then all of that taken back; last an encrypted
# backup (the recovery key read with the clipboard reader $3), the factory
# reset, and the library restored from the backup. Pictures at each step when
# given a file name ($4).
set -euo pipefail

program="$1"
metadata_service="$2"
read_clipboard="$3"
shot="${4:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/review_steps.sh"
source "$(dirname "${BASH_SOURCE[0]}")/track_record_steps.sh"
source "$(dirname "${BASH_SOURCE[0]}")/yard_rename_steps.sh"
source "$(dirname "${BASH_SOURCE[0]}")/spoken_episode_steps.sh"
source "$(dirname "${BASH_SOURCE[0]}")/backup_steps.sh"

start_metadata_stand_in "$metadata_service"

tv="$work/TV"
# Two episodes in their season's folder, the third dropped beside it.
episodes=(
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mp4"
  "Quiet Marsh/Season 1/Quiet.Marsh.S01E02.mp4"
  "Quiet.Marsh.S01E03.mp4"
)
loose=("Quiet.Marsh.S01E03.mp4")
organised=("Quiet Marsh/Season 1/Quiet.Marsh.S01E03.mp4")
make_clips "$tv" "${episodes[@]}"
# Every file at $1-named places and none at the $2-named ones.
files_at() {
  local -n here="$1" gone="$2"
  local name
  for name in "${here[@]}"; do [ -f "$tv/$name" ] || return 1; done
  for name in "${gone[@]}"; do [ ! -e "$tv/$name" ] || return 1; done
}
on_disk() { (cd "$tv" && find . -type f | sort | tr '\n' ' '); }

# Identification: the show is unknown, so it waits for the user.
start_program "$program"
walk_first_run_setup
close_whats_new
point_program_at_metadata_stand_in
add_folder_through_library_roots "$tv"
await_log "Library: notice \"Added TV as" 30
await_log "Library: notice \"TV: ${#episodes[@]} new items found.\"" 120
fix_quiet_marsh_in_review "${#episodes[@]}"

# Organise by show and season: the episodes go under the name they matched.
go_to_navigation_entry "TV Shows"
press space
await_log "TvShowsPage: Showing 1 of 1 shows" 30
await_log "TvShowsPage: \"tv-shows-cards\" has the keyboard" 30
tab_until "Select all"
press space
tab_until "tv-organise"
press space
dialog="Organize ${#episodes[@]} files"
focus_window "$dialog"
tab_until "organize-layout-showSeason"
press space
tab_until "organize-apply"
picture organise "$(find_window "$dialog")"
press space
# "Move" closes the dialog; the run goes on under Processing and says how it ended.
wait_for 10 sh -c "! xdotool search --name '^$dialog\$'" || fail "the Organize dialog did not close"
await_log "Organise: \"Moved 1 file\"" 60
wait_for 30 files_at organised loose || fail "the episodes are not in Show/Season NN: $(on_disk)"
picture organised "$window"
# The Track Record takes both back: the move, and the match.
undo_all_in_track_record "2 of 2"
wait_for 30 files_at loose organised || fail "the loose episode is not back: $(on_disk)"

# Downloads renamed in the Switching Yard, in a folder of their own.
make_downloaded_episodes
go_to_navigation_entry "Home"
press space
add_folder_through_library_roots "$media"
await_log "Library: notice \"Media: ${#old_names[@]} new items found.\"" 60
rename_downloads_in_running_yard
undo_all_in_track_record "3 of 5"
wait_for 30 back_under_old_names || fail "the downloads are not back under their old names: $(ls "$downloads" | tr '\n' ',')"

# A subtitle 3 s late, put right against the episode's speech.
sync_root="$work/Sync"
video="$sync_root/Night Ferry/Season 1/Night.Ferry.S01E01.mp4"
subtitle="$sync_root/Night Ferry/Season 1/Night.Ferry.S01E01.en.srt"
make_spoken_episode "$video" "$subtitle" 3
cp "$subtitle" "$work/late.srt"
go_to_navigation_entry "Home"
press space
add_folder_through_library_roots "$sync_root"
await_log "Library: notice \"Sync: 1 new item found.\"" 120
await_library_sync_pass
fix_late_subtitle_in_manager
cues_at "$subtitle" 0

# A film converted to a smaller one.
films="$work/Films"
film="$films/Heat (1995)/Heat.1995.mp4"
mkdir -p "$(dirname "$film")"
ffmpeg -loglevel error -f lavfi -i "testsrc2=duration=8:size=640x360:rate=24,noise=alls=20:allf=t" \
  -f lavfi -i sine=duration=8 -c:v libx264 -preset ultrafast -qp 0 -shortest -y "$film" ||
  fail "ffmpeg could not make the large film"
film_sum="$(sha256sum "$film" | cut -d' ' -f1)"
go_to_navigation_entry "Home"
press space
add_folder_through_library_roots "$films"
await_log "Library: notice \"Films: 1 new item found.\"" 120
go_to_navigation_entry "Shrink & Convert"
press space
await_log "files analysed, potential savings" 120
tab_until "conversion-candidate-convert" 60
press space
focus_window "Shrink & Convert"
tab_to "queue-transcode-start"
press space
await_log "ShrinkConvertScreen: queued " 20
wait_for 240 grep -qF 'TranscodeQueueTab: job 1 shows "Done"' "$work/app.log" ||
  fail "the Queue tab never showed the conversion done"
converted="$films/Heat (1995)/Heat.1995.mkv"
original="$films/Heat (1995)/_originals/Heat.1995.mp4"
wait_for 30 test -f "$converted" || fail "the converted film is not there: $(find "$films" -type f | tr '\n' ',')"
[ "$(sha256sum "$original" | cut -d' ' -f1)" = "$film_sum" ] || fail "the original was not kept in _originals"

# The kept original to the trash from Cleanup, and back from the trash.
media="$films"
go_to_navigation_entry "Cleanup"
press space
trash_preserved_original "$original"
wait_for 30 in_trash || fail "the original did not go to the trash: $(find "$films" -type f | tr '\n' ',')"
trashed="$(trashed_files | head -n 1)"
take_keyboard "$window" "the main window"
tab_until "cleanup-tab-2"
press space
tab_until "trash-restore-$trashed"
press space
wait_for 30 test -f "$original" || fail "the original did not come back from the trash"
[ -z "$(trashed_files)" ] || fail "the trash still holds a file after the restore"

# The Track Record takes the rest back, newest first: the restore, the trash,
# the conversion, and the subtitle's offset.
undo_all_in_track_record "5 of 10"
wait_for 30 test -f "$film" || fail "the film is not back under its own name: $(find "$films" -type f | tr '\n' ',')"
[ "$(sha256sum "$film" | cut -d' ' -f1)" = "$film_sum" ] || fail "the film that came back is not the original"
[ ! -e "$converted" ] || fail "the converted film stayed after the undo"
wait_for 30 cmp -s "$subtitle" "$work/late.srt" || fail "the subtitle did not get its old timing back"
picture undone "$window"

# An encrypted backup, the factory reset, and the library restored from it.
backups="$work/Backups"
mkdir -p "$backups"
take_keyboard "$window" "the main window"
back_up_encrypted "$backups" "Heat"
factory_reset_program
restart_program "$program"
walk_first_run_setup
close_whats_new
restore_from_backup_folder "$backups"
take_keyboard "$window" "the main window"
go_to_navigation_entry "Movies"
press space
await_log "MoviesPage: Showing 1 of 1 movies" 30
picture restored "$window"
if [ -n "$shot" ]; then save_picture "$shot" root; fi
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
# Every part the program offers did its work: nothing said it is missing.
if grep -i -E "not part of this build|not in this build|not in this release" "$work/app.log" >"$work/missing.log"; then
  fail "the program said a part of it is missing: $(head -n 3 "$work/missing.log")"
fi
echo "walkthrough: identified, organised, renamed, synced, converted, trashed and restored, each undone; then backed up, reset and restored"
