#!/usr/bin/env bash
# Starts the real program beside a fake support desk on 127.0.0.1 (the
# hosted service's intake and status webhooks; one ticket of this install
# carries a reply from support), goes through first-run setup and, with the
# keyboard as a new user would: the title bar's Support button shows one
# ticket with a new reply; Support opens on "Get help"; "My tickets" lists
# the ticket and opens its thread; Back closes the page and the badge goes;
# then a private ticket is written on "Get help" and submitted, and its
# detail opens. Passes when the desk received the ticket with the typed
# title and the program counted the reply as seen. Pictures ($2):
# <name>-1-badge.xwd, -2-get-help.xwd, -3-list.xwd, -4-thread.xwd,
# -5-no-badge.xwd, -6-form.xwd, -7-submitted.xwd.
set -euo pipefail

real_program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

mkdir -p "$work/desk"
python3 - "$work/desk" >"$work/desk.log" 2>&1 <<'PY' &
import http.server, json, sys, threading
from datetime import datetime, timedelta, timezone

folder = sys.argv[1]
lock = threading.Lock()
stamp = lambda minutes: (datetime.now(timezone.utc) - timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%SZ")
cases = [{
    "case_id": "VLX-1001", "title": "Subtitles drift after renaming", "category": "bug", "status": "answered",
    "created_at": stamp(300), "updated_at": stamp(40), "issues": [],
    "responses": [
        {"body": "After a rename the subtitles of Season 2 run two seconds late.", "author": "user", "created_at": stamp(300)},
        {"body": "Thanks for the report. Does it happen with every episode, or only with the .srt files?",
         "author": "agent", "created_at": stamp(40)},
    ],
}]

class Desk(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if not self.path.startswith("/webhook/vlx-support-status"):
            self.send_error(404)
            return
        with lock:
            self.answer({"ok": True, "cases": cases})

    def do_POST(self):
        body = json.loads(self.rfile.read(int(self.headers.get("Content-Length", 0))) or b"{}")
        if self.path != "/webhook/vlx-support-intake" or body.get("action") != "create":
            self.send_error(404)
            return
        with lock:
            case = {"case_id": "VLX-%d" % (1001 + len(cases)), "title": body["title"], "category": body["category"],
                    "status": "open", "created_at": stamp(0), "updated_at": stamp(0), "issues": [],
                    "responses": [{"body": body["body"], "author": "user", "created_at": stamp(0)}]}
            cases.insert(0, case)
            with open(folder + "/tickets.jsonl", "a") as log:
                log.write(json.dumps(body) + "\n")
            self.answer({"ok": True, "case_id": case["case_id"]})

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Desk)
with open(folder + "/address.tmp", "w") as out:
    out.write("http://127.0.0.1:%d\n" % server.server_address[1])
import os
os.rename(folder + "/address.tmp", folder + "/address")
server.serve_forever()
PY
desk_pid=$!
trap 'kill "$desk_pid" 2>/dev/null || true; cleanup' EXIT
wait_for 20 test -s "$work/desk/address" || fail "the fake support desk did not start"
desk_address="$(head -n 1 "$work/desk/address")"

start_program "$real_program"
walk_first_run_setup
close_whats_new

# The tickets come from the desk; the program reads its settings when it starts.
stop_program
python3 - "$settings" "$desk_address" <<'PY' || fail "the settings could not be changed"
import json, sys
path, address = sys.argv[1], sys.argv[2]
with open(path) as f:
    settings = json.load(f)
settings["vlx_metadata_service_url"] = address
settings["use_online_mode"] = True
with open(path, "w") as f:
    json.dump(settings, f, indent=2)
PY
restart_program "$real_program"
await_log "Support: 1 ticket(s) with a new reply" 30
picture 1-badge "$window"

# Support opens on "Get help"; "My tickets" lists the ticket and opens it.
tab_until "support-button"
press space
tab_to "support-tabs"
picture 2-get-help "$window"
press Right
tab_to "support-ticket-row"
picture 3-list "$window"
press Return
tab_to "support-reply"
picture 4-thread "$window"

# Back closes the page; the badge follows the ticket that was read.
tab_to "support-back"
press space
await_log "Support: 0 ticket(s) with a new reply"
picture 5-no-badge "$window"

# A private ticket from the form.
tab_until "support-button"
press space
tab_to "support-help-private"
press space
tab_to "support-title"
type_text "Movies page is empty after restore"
tab_to "support-details"
type_text "I restored a backup and the Movies page shows nothing."
picture 6-form "$window"
tab_to "support-submit"
press space
wait_for 20 test -s "$work/desk/tickets.jsonl" || fail "the ticket did not reach the desk"
tab_to "support-reply"
picture 7-submitted "$window"
python3 - "$work/desk/tickets.jsonl" <<'PY' || fail "the desk did not get the ticket as typed"
import json, sys
tickets = [json.loads(line) for line in open(sys.argv[1])]
assert len(tickets) == 1, tickets
ticket = tickets[0]
assert ticket["title"] == "Movies page is empty after restore", ticket
assert ticket["category"] == "bug", ticket
assert ticket["body"] == "I restored a backup and the Movies page shows nothing.", ticket
assert len(ticket["support_uuid"]) == 36 and ticket["support_uuid"][14] == "4", ticket
PY
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: the Support button counted the new reply, the thread opened and the count went, and a private ticket reached the fake desk and opened"
