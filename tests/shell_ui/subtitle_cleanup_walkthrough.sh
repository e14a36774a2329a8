#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, as a new user would: first-run setup, then a media folder holding
# a video with its subtitle, a subtitle whose video is gone, and a link to the
# user's own documents, where a subtitle of no video lies too. Settings →
# Storage & Backups → "Subtitle backup cleanup": "Scan for orphan subtitles",
# confirmed with "Move to trash". Passes only when the orphan is in the media
# folder's trash, the video's subtitle stayed, and the subtitle behind the
# link is still where the user keeps it. Takes a picture of the settings at
# each step when given a file name ($2): <name>-1-section.xwd, -2-confirm.xwd,
# -3-done.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

start_program "$program"
walk_first_run_setup
close_whats_new

media="$work/Media"
documents="$work/home/Documents"
mkdir -p "$media/Show" "$documents"
head -c 65536 /dev/urandom >"$media/Show/Kept.mkv"
printf '1\n00:00:01,000 --> 00:00:02,000\nKept\n' >"$media/Show/Kept.en.srt"
printf '1\n00:00:01,000 --> 00:00:02,000\nGone\n' >"$media/Show/Gone.en.srt"
printf '1\n00:00:01,000 --> 00:00:02,000\nMine\n' >"$documents/notes.srt"
ln -s "$documents" "$media/Documents"
add_folder_through_library_roots "$media"
take_keyboard "$window" "the main window"

tab_until "Settings"
press space
focus_window "Settings"
tab_to "Storage & Backups"
press space
tab_until "subtitle-cleanup-orphans" 90
picture 1-section "$(find_window "Settings")"
press space
focus_window "Move orphan subtitles to the trash\\?"
picture 2-confirm "$(find_window "Move orphan subtitles to the trash\\?")"
tab_to "Move to trash"
press Return
focus_window "Done"
picture 3-done "$(find_window "Done")"
press Return   # "Close"

trashed="$(find "$media/.vlx-trash" -type f -name 'Gone.en.srt' 2>/dev/null | head -n 1)"
[ -n "$trashed" ] || fail "the orphan subtitle is not in the media folder's trash"
[ ! -e "$media/Show/Gone.en.srt" ] || fail "the orphan subtitle is still beside the videos"
[ -e "$media/Show/Kept.en.srt" ] || fail "the subtitle of a video that is there was removed"
grep -q Mine "$documents/notes.srt" || fail "the subtitle behind the link to the user's documents was touched"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the orphan subtitle went to the trash; the video's subtitle and the user's own file stayed"
