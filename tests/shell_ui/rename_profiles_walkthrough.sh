#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and, as a new user, opens Settings, picks the next naming preset,
# fills the Pattern Assist endpoint from the local preset,
# opens "Rules & Profiles" and "Edit profiles…", tries a pattern in the regex
# tester, asks Pattern Assist and opens its suggestion in the editor, makes a
# new profile whose regex rule turns dots into spaces,
# tests it on a sample name, saves it, exports it through the save dialog,
# deletes it, and imports the file back from the Rules & Profiles page,
# reviewing the imported profile in the editor. Passes when the preset is
# stored, the tester counts the match, the test shows
# the renamed sample, the exported file holds the rule, and the program says
# it deleted the profile and imported it again. Takes a screenshot at each
# step when given a file name ($2): <name>-0-naming.xwd, -0b-pattern-assist-settings.xwd, -1-rules-and-profiles.xwd, -1b-regex-tester.xwd, -1c-pattern-assist.xwd,
# -2-editor.xwd, -3-deleted.xwd, -4-review.xwd, -5-imported.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

# The window titled $2 alone: the dialog looked at, without the windows
# under it.
screenshot() {
  if [ -n "$shot" ]; then picture "$1" "$(find_window "$2")"; fi
}

exported="$work/Dots to spaces.json"

start_program "$program"
walk_first_run_setup
close_whats_new

# The title bar: "Library roots", "Help", then "Settings".
tab_to "Settings"
press space
focus_window "Settings"
# The Naming page: the next preset is stored at once and shown with its example.
tab_to "Naming"
press space
tab_to "naming-preset"
press Down
wait_for 20 grep -q '"naming_preset": "plex_dots"' "$settings" || fail "the chosen naming preset was not stored"
screenshot 0-naming "Settings"
# The Pattern Assist page: online mode on when it is off, then the local
# preset fills the endpoint (nothing is saved without a passed test).
tab_to "Pattern Assist"
press space
if grep -q '"use_online_mode": false' "$settings"; then
  tab_to "pattern-assist-enable-online"
  press space
  wait_for 20 grep -q '"use_online_mode": true' "$settings" || fail "online mode was not turned on"
fi
tab_to "pattern-assist-preset-0"
press space
screenshot 0b-pattern-assist-settings "Settings"
tab_to "Rules & Profiles"
press space
tab_to "profiles-open-picker"
screenshot 1-rules-and-profiles "Settings"
press space

focus_window "Pick a rename profile"
tab_to "picker-regex-tester"
press space
focus_window "Regex tester"
tab_to "regex-pattern"
type_text '(\d+)'
tab_to "regex-samples"
type_text "Clip 12.mp4"
await_log "RegexTester: 2 matches in 1 line"   # "12" and the "4" of "mp4"
screenshot 1b-regex-tester "Regex tester"
tab_to "regex-close"
press space

# Pattern Assist from a description: the chosen suggestion opens in the editor
# as a new profile, and nothing is stored until Save (Cancel here).
focus_window "Pick a rename profile"
tab_to "picker-pattern-assist"
press space
focus_window "Pattern Assist"
tab_to "assist-description"
type_text "replace underscores with spaces"
tab_to "assist-generate"
press space
await_log "PatternAssist: "
screenshot 1c-pattern-assist "Pattern Assist"
tab_to "suggestion-apply"
press space
focus_window "Edit profile"
tab_to "profile-cancel"
press space

focus_window "Pick a rename profile"
tab_to "picker-new"
press space
focus_window "New profile"
tab_to "profile-name"
type_text "Dots to spaces"
tab_to "add-rule"
press space
tab_to "rule-pattern"
type_text '\.'
tab_to "rule-replacement"
type_text ' '
tab_to "profile-test-input"
type_text "My.Holiday.Clip.mp4"
tab_to "profile-test-run"
press space
await_log "RenameProfileEditor: the test gives \"My.Holiday.Clip.mp4  →  My Holiday Clip.mp4\""
screenshot 2-editor "New profile"
tab_to "profile-save"
press space

# The saved profile is the picker's selection, so its own actions are shown.
focus_window "Pick a rename profile"
tab_to "profile-export"
press space
focus_window "Export profile"
tab_to "Save file"
press space
tab_to "fileNameEdit"
accept_path "Export profile" "$exported"
await_log "Notice: \"Profile exported\"" 20
wait_for 10 test -s "$exported" || fail "the export wrote no file"
grep -q '"schema": "vlx-rename-profiles"' "$exported" || fail "the exported file is not a profile export"
grep -q '"name": "Dots to spaces"' "$exported" || fail "the exported file lacks the profile"
grep -q '"pattern": "\\\\."' "$exported" || fail "the exported file lacks the rule's pattern"

focus_window "Pick a rename profile"
tab_to "profile-delete"
press space
focus_window "Delete profile\\?"
tab_to "Delete"
press space
await_log "Notice: \"Profile deleted\"" 20
screenshot 3-deleted "Pick a rename profile"
focus_window "Pick a rename profile"
tab_to "picker-cancel"
press space

focus_window "Settings"
tab_to "profiles-import"
press space
focus_window "Import profiles"
tab_to "fileNameEdit"
accept_path "Import profiles" "$exported"
# An imported profile is shown in the editor before it can rename anything.
focus_window "Edit profile"
tab_to "profile-save"
screenshot 4-review "Edit profile"
press space
await_log "Notice: \"Imported 1 profile\"" 20
screenshot 5-imported "Settings"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a profile made in the editor tests, exports, deletes and imports back for review"
