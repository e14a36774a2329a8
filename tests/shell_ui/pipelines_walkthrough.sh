#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and runs a pipeline of its own on a generated episode, as a new
# user would: first-run setup, the media folder through "Library roots", then
# "Switching Yard" and "Open pipelines" in its introduction, where the
# Pipelines walkthrough opens by itself the first time. On the Pipelines
# side the user opens the action of the ready-made regex profile "Dots to
# Spaces + Title Case", turns it into a pipeline (its copy gets a look-up
# step), switches that look-up step off, queues the episode through the run
# card's file picker and runs the pipeline. Passes only when the run ends
# done, the episode carries its new name on disk, and the Track Record's undo
# gives it its old name back. On the way the pipeline gets a drive trigger
# through "Add trigger" and "When a drive is attached…": the dialog lists a
# USB stick and says, before anything is saved, that drive triggers do not
# run in this release; the user picks the stick and a folder on it, and the
# card shows the new trigger. The program runs in a mount namespace of its own where lsblk
# reports that stick, mounted on a folder of the work folder; where no such
# namespace can be made (it needs root) that part is left out. Takes a
# picture of the window at each step when given a file name ($2):
# <name>-1-walkthrough.xwd, -1-pipelines.xwd,
# -2-pipeline.xwd, -3-queued.xwd, -4-done.xwd, -5-drives.xwd (the dialog),
# -5-drive-trigger.xwd, -6-undone.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# A USB stick: its file system is a folder, and lsblk says of it what it says
# of a real one.
stick="$work/usb/BACKUP"
mkdir -p "$stick/DCIM"
cat >"$work/lsblk" <<LSBLK
#!/bin/sh
cat <<'JSON'
{"blockdevices": [{"name": "sdz", "serial": "4C530001230917117524", "model": "USB DISK", "size": 64000000000,
  "tran": "usb", "rm": true, "label": null, "mountpoint": null,
  "children": [{"name": "sdz1", "serial": null, "model": null, "size": 64000000000, "tran": null, "rm": true,
                "label": "BACKUP", "mountpoint": "$stick"}]}]}
JSON
LSBLK
cat >"$work/with-stick" <<LAUNCH
#!/bin/sh
exec unshare --mount --propagation private sh -c 'mount --bind "\$1" /usr/bin/lsblk && exec "\$0"' "$program" "$work/lsblk"
LAUNCH
chmod +x "$work/lsblk" "$work/with-stick"
with_stick=true
if ! unshare --mount --propagation private sh -c 'mount --bind "$1" /usr/bin/lsblk' sh "$work/lsblk" 2>/dev/null; then
  with_stick=false
  echo "walkthrough: no mount namespace can be made here (it needs root): the drive trigger part is left out" >&2
fi

media="$work/Media"
downloads="$media/Downloads"
old_name="Example.Show.S01E02.mkv"
new_name="Example Show S01e02.mkv"
make_clips "$downloads" "$old_name"

renamed() { [ -f "$downloads/$new_name" ] && [ ! -e "$downloads/$old_name" ]; }
back_again() { [ -f "$downloads/$old_name" ] && [ ! -e "$downloads/$new_name" ]; }

if $with_stick; then start_program "$work/with-stick"; else start_program "$program"; fi
walk_first_run_setup
close_whats_new
add_folder_through_library_roots "$media"
await_log 'Library: notice "Media: 1 new item' 60

go_to_navigation_entry "Switching Yard"
press space
tab_until "yard-open-pipelines" 20
press Return
await_log "YardEntryFrame: shows the pipelines side"
# The first showing of the panel opens its walkthrough, once.
focus_window "Pipelines — how it works"
picture 1-walkthrough "$(find_window "Pipelines — how it works")"
wait_for 10 grep -q '"pipelines_walkthrough_seen": true' "$settings" || fail "the walkthrough was not marked as seen"
press Escape
take_keyboard "$window" "the main window"
picture 1-pipelines "$window"

# The ready-made profiles are stored first, in their order: "Dots to Spaces +
# Title Case" is the sixth, and its action is template -1006.
tab_until "action-tile--1006" 60
press space
tab_until "turn-into-pipeline"
press space
await_log 'PipelinesPanel: made "Dots to Spaces + Title Case (copy)"'
# The copy is open: its second step, the look-up, is switched off.
tab_until "step-switch-1"
press space
await_log 'PipelinesPanel: saved the steps of "Dots to Spaces + Title Case (copy)"'
picture 2-pipeline "$window"

tab_until "run-drop-zone"
press space
picker='Pick file\(s\) to queue against "Dots to Spaces \+ Title Case \(copy\)"'
focus_window "$picker"
accept_path "$picker" "$downloads/$old_name"
await_log "PipelinesPanel: queued 1 of 1 files"
take_keyboard "$window" "the main window"
picture 3-queued "$window"
tab_until "run-queue-run"
press space
await_log 'PipelinesPanel: the run ended: 1 file · 1 done' 60
await_log 'Notice: "Run finished"' 10
wait_for 10 renamed || fail "the episode does not carry its new name: $(ls "$downloads" | tr '\n' ',')"
picture 4-done "$window"

if $with_stick; then
  # A drive trigger for the pipeline, as a new user makes one. The menu stops
  # at its ends: two downs reach its second entry whether or not the first
  # started out chosen.
  tab_until "pipeline-add-trigger"
  press space
  press Down
  press Down
  press Return
  focus_window "When a drive is attached"
  # Before anything is saved, the dialog says such a trigger starts nothing.
  await_log "DriveTriggerDialog: 1 drive listed. Drive triggers do not run in this release" 20
  tab_until "drive-trigger-mark-4C530001230917117524-0" 20
  press space
  tab_until "drive-trigger-folder"
  press space
  picker="Pick the folder on BACKUP on USB DISK \\(64 GB\\)"
  focus_window "$picker"
  accept_path "$picker" "$stick/DCIM"
  focus_window "When a drive is attached"
  tab_until "drive-trigger-save"
  picture 5-drives "$(find_window "When a drive is attached")"
  press space
  await_log 'PipelinesPanel: saved the trigger "When BACKUP on USB DISK (64 GB) is attached (DCIM)"' 20
  take_keyboard "$window" "the main window"
  # The library's first trigger: its row scrolls into view with its button.
  tab_until "trigger-change-drive-1"
  picture 5-drive-trigger "$window"
fi

tab_until "yard-track-record"
press space
opened_at="$log_used"
await_log 'Focus: "track-record-list-area"' 20
log_used="$opened_at"
await_log 'TrackRecord: "Showing 1 of 1"' 20
press ctrl+a
tab_until "track-record.revert"
press space
await_log 'Notice: "Undone"' 30
wait_for 30 back_again || fail "the episode is not back under its old name: $(ls "$downloads" | tr '\n' ',')"
picture 6-undone "$window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the pipeline renamed the episode on disk, got a drive trigger, and the Track Record gave the episode its old name back"
