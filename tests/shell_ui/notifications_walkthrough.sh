#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server and sets up a notification endpoint as a new user would: Settings →
# "Reports & Notifications" → "Add your first endpoint", a webhook address
# typed in, signed with an HMAC secret and ticked for finished scans, then
# "Add". The endpoint's "Test"
# sends to an address on this computer, which the program refuses: the notice
# says "Test failed" and why. Then the endpoint is removed. Passes only when
# the settings held the endpoint without its secret, nothing in the data
# folders holds the secret in clear, the refusal was logged and the settings
# no longer hold the endpoint. Takes a picture of the settings window at each
# step when given a file name ($2): <name>-1-added.xwd, -2-test-failed.xwd,
# -3-removed.xwd.
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

secret="walkthrough-hmac-secret-4711"
address="http://127.0.0.1:9/velmora-hook"
endpoint_stored() { grep -q "127.0.0.1:9/velmora-hook" "$settings"; }

start_program "$program"
walk_first_run_setup
close_whats_new

tab_until "Settings"
press space
focus_window "Settings"
tab_to "Reports & Notifications"
press space
tab_to "addFirstEndpoint"
press space
focus_window "Add notification endpoint"
tab_to "endpointUrl"
type_text "$address"
tab_to "endpointHmac"
press space
tab_to "endpointHmacSecret"
type_text "$secret"
# An endpoint hears only the events ticked for it.
tab_to "endpointEvent_libraryScanComplete"
press space
tab_to "endpointSave"
press space
wait_for 20 endpoint_stored || fail "the endpoint was not stored"
grep -q -F "$secret" "$settings" && fail "the HMAC secret was written to the settings file"
grep -r -q -F "$secret" "$work/data" "$work/config" "$work/home" 2>/dev/null &&
  fail "the HMAC secret lies in clear in the program's folders"
focus_window "Settings"
picture 1-added "$(find_window "Settings")"

# The test goes to this computer, which notifications never reach.
tab_to "endpointTest"
press space
await_log_both "NotificationService: blocked " 'Notice: "Test failed"' 30
picture 2-test-failed "$(find_window "Settings")"

tab_to "endpointRemove"
press space
focus_window "Remove endpoint\\?"
tab_to "Remove"
press Return
wait_for 20 bash -c "! grep -q '127.0.0.1:9/velmora-hook' '$settings'" || fail "the endpoint was not removed"
focus_window "Settings"
tab_to "addFirstEndpoint"
picture 3-removed "$(find_window "Settings")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: an endpoint was added with its secret kept out of the settings, its test to this computer was refused with a reason, and it was removed"
