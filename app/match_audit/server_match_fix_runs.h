#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/unanswered_fix_priors.h"
#include "app/servers/media_server_connection.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <vector>

namespace vlx {
class Clock;
class LibraryDatabase;
class ProcessingCenter;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
}  // namespace vlx::servers

namespace vlx::match_audit {

class MatchChecker;

// The outcome of one issue in a run that fixes several.
struct IssueFixResult {
    QString filePath;
    bool ok = false;
    std::optional<QString> message;  // why not, when not ok

    bool operator==(const IssueFixResult&) const = default;
};

// How long a run's server changes took.
struct FixTiming {
    std::chrono::microseconds serverTime{0};  // waiting for the servers' fixMatch
    std::chrono::microseconds recordTime{0};  // writing the Track Record entries
    std::chrono::microseconds slowest{0};     // the longest single wait
    int changes = 0;                          // fixMatch calls timed

    std::chrono::microseconds averagePerChange() const;
    std::chrono::microseconds averageWait() const;
};

// "<n> ms" below a second, "<s.s> s" below a minute, else "<m> min <s> s".
QString formatFixDuration(std::chrono::microseconds duration);

// The issues one server change settles: Plex matches a show's episodes at
// the show, so the episodes of one show with the same local ids and title
// are one group; every other issue is a group of its own.
struct IssueFixGroup {
    ServerMatchIssue representative;
    std::vector<ServerMatchIssue> issues;
};
// The Plex show key of an issue's item; nothing when there is none to ask.
using PlexShowKeyLookup = std::function<std::optional<QString>(const ServerMatchIssue& issue)>;
std::vector<IssueFixGroup> groupIssuesForFix(const std::vector<ServerMatchIssue>& issues,
                                             const PlexShowKeyLookup& showKeyOf);

// How long a server's rescan after a fix run may take, all its libraries asked.
inline constexpr std::chrono::milliseconds kFixRefreshLimit{30'000};

struct AuditFixOutcome {
    int fixed = 0;  // issues settled, every issue of an accepted group counted
    std::vector<IssueFixResult> results;
    int serversNotRefreshed = 0;
    FixTiming timing;
};

struct AuditFixServices {
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<const servers::SavedServerConnections> connections;
    MatchChecker& checker;
    const Clock& clock;
    ProcessingCenter* center = nullptr;  // lists the run as "match_check_autofix_audit"
    // How long one change may take before it counts as unanswered.
    std::chrono::milliseconds fixLimit = servers::kServerMatchWriteLimit;
    // How long each changed server's rescan after the run may take.
    std::chrono::milliseconds refreshLimit = kFixRefreshLimit;
    // What the servers had before changes left unanswered, for the Track
    // Record of a retry; shared with the single fixes.
    std::shared_ptr<UnansweredFixPriors> priors = std::make_shared<UnansweredFixPriors>();
};

// Fixes the server audit's issues group by group ("Auto-fix all"): one
// fixMatch per group on the issues' own server, one Track Record entry per
// accepted group (one batch id when there are two groups or more), then a
// rescan of every server changed; the fixed issues leave the checker's
// list. The checker's `fixing` is set for the whole run. Blocking: call it
// on a worker.
AuditFixOutcome autoFixAuditIssues(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues);

// A push of stored issues, one fixMatch for each group of them.
struct IssueFixRun {
    int total = 0;  // issues attempted
    int fixed = 0;  // settled by changes their servers accepted, every issue of a group counted
    std::vector<IssueFixResult> results;
    // The servers (name, type) that took a change, and the connections made.
    std::set<std::pair<QString, QString>> servers;
    std::map<std::pair<QString, QString>, std::shared_ptr<servers::MediaServerConnection>> connections;
};
// Pushes the stored issues that can be fixed and whose two titles agree to
// their own servers, one group (`groupIssuesForFix`) after another: an
// accepted change is recorded once (one batch id for two groups or more) and
// its issues, with the open issues of the show's other episodes it settles,
// become "fixed_on_server". Progress is (issues done, total); `timing` is
// filled when given. Blocking: on a worker.
IssueFixRun pushIssueFixes(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues,
                           const std::function<void(int done, int total)>& progress, FixTiming* timing);
// Asks every server that took a change in the push to rescan, each within
// `limit`; a refusal is logged. Blocking: on a worker.
void refreshChangedServers(const IssueFixRun& run, std::chrono::milliseconds limit = kFixRefreshLimit);
// "Auto-fix all" of the disagree mode: `pushIssueFixes` over the stored
// open issues, listed as "match_check_autofix" in the Processing Center,
// then a rescan of every server that took a change. The checker's
// `fixing` is set for the whole run. Blocking: on a worker.
AuditFixOutcome autoFixOpenIssues(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues);

}  // namespace vlx::match_audit
