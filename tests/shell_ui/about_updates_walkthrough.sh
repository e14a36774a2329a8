#!/usr/bin/env bash
# Starts a copy of the real program beside a fake release host on 127.0.0.1
# (an https appcast offering 99.0.0 for Linux, signed with a key made for the
# run; the copy's folder holds that key as "release-trust.json", as an
# installer would place it), goes through first-run setup and waits for the
# update check 15 s in: the program downloads the package and verifies its
# signature. Then Settings → About shows the offer, "Open-source licenses"
# opens the licences dialog, and "Collect diagnostics file" saves a zip
# where the user types. Passes when the program logged the verified
# download into its private update folder, the dialog opened, and the zip
# holds the five members and no file path of the run. Pictures ($3):
# <name>-1-about.xwd (the offer), -2-licences.xwd, -3-saved.xwd,
# -4-latency.xwd (the online services' health and the diagnostics rows; the
# file's api_latency.json holds the fake host's calls).
set -euo pipefail

real_program="$1"
release_host="$2"
shot="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

mkdir -p "$work/release" "$work/program"
"$release_host" "$work/release" >"$work/release.log" 2>&1 &
host_pid=$!
trap 'kill "$host_pid" 2>/dev/null || true; cleanup' EXIT
wait_for 20 test -s "$work/release/address" || fail "the fake release host did not start"
cp "$real_program" "$work/program/velmora"
cp "$work/release/release-trust.json" "$work/program/"
VLX_APPCAST_URL="$(head -n 1 "$work/release/address")"
export VLX_APPCAST_URL

start_program "$work/program/velmora"
walk_first_run_setup
close_whats_new
await_log "UpdateService: version 99.0.0 downloaded and verified, ready to install" 60
package="$(find "$work/cache" -path '*/updates/velmora-update-*' -type f | head -n 1)"
[ -n "$package" ] || fail "no verified package in the private update folder"
[ "$(stat -c %a "$(dirname "$package")")" = 700 ] || fail "the update folder is open to others"

# Settings → About: the offer, then the licences.
take_keyboard "$window" "the main window"
tab_until "Settings"
press space
focus_window "Settings"
tab_to "About"
press space
tab_to "Check for updates"
picture 1-about "$(find_window "Settings")"
tab_to "copy-diagnostics-summary"
picture 4-latency "$(find_window "Settings")"
tab_to "open-licences"
press space
focus_window "Licenses & bundled components"
picture 2-licences "$(find_window "Licenses & bundled components")"
press Escape

# The diagnostics file, saved where the user types.
focus_window "Settings"
tab_to "collect-diagnostics"
press space
focus_window "Save diagnostics file"
accept_path "Save diagnostics file" "$work/home/support.zip"
wait_for 20 test -s "$work/home/support.zip" || fail "the diagnostics file was not saved"
picture 3-saved "$(find_window "Settings")"
python3 - "$work/home/support.zip" "$work" <<'PY' || fail "the diagnostics file is not as it should be"
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = archive.namelist()
assert names == ["bundle_info.json", "recent_errors.json", "api_latency.json", "audit_log.jsonl", "ui_stalls.jsonl"], names
text = "".join(archive.read(name).decode() for name in names)
assert sys.argv[2] not in text, "a path of the run is in the file"
import json
latency = json.loads(archive.read("api_latency.json"))
assert latency.get("127.0.0.1", {}).get("count", 0) >= 2, latency
assert latency["127.0.0.1"]["last_status"] == 200, latency
info = json.loads(archive.read("bundle_info.json"))
assert len(info["support_uuid"]) == 36 and info["support_uuid"][14] == "4", info
PY
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: a signed update from the fake feed was verified and offered on the About page; the licences opened and a diagnostics file without paths was saved"
