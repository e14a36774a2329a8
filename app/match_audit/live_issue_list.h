#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/match_issue.h"
#include "app/servers/server_records.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vlx {
class Clock;
}

namespace vlx::match_audit {

// The issue list while an audit run goes over the servers one after another.
// Findings stream into the current server's live map (file path to issue, in
// the order the paths first came); the list that is published is the issues
// carried into this server's turn followed by the live map's issues. Both
// publications are throttled so that a large library does not rebuild the
// screen for every item: the list at most every 200 ms per server, the
// progress at most every 200 ms apart from the first two items and the last.
// Not thread-safe: its owner serialises the calls.
class LiveMatchIssueList {
public:
    struct Publisher {
        std::function<void(const std::vector<ServerMatchIssue>& issues)> issues;
        std::function<void(int done, int total)> progress;
    };
    static constexpr std::chrono::milliseconds kPublishInterval{200};

    LiveMatchIssueList(const Clock& clock, Publisher publisher);

    // A new run over the list shown now. A run limited to one server carries
    // the other servers' issues through; a full run starts from none.
    void startRun(const std::vector<ServerMatchIssue>& current, const std::optional<QString>& onlyServer);
    // The named server's turn begins with an empty live map; its first
    // publication is never held back.
    void startServer(const QString& serverName);
    // The server's pass is over: its live issues are carried into the next
    // server's turn.
    void finishServer();
    // The server could not be audited (or its audit broke off): the issues it
    // had before the run are carried on in place of a partial live map.
    void keepIssuesOf(const std::vector<ServerMatchIssue>& previous);

    // Progress of the current pass (`throttleMatchProgress`).
    void throttleMatchProgress(int done, int total);
    // The audit's word on one item (`putMatchIssue`): a finding with a kind puts
    // its issue under the item's path, none takes the path out of the live
    // map. An item without a path changes nothing.
    void putMatchIssue(const servers::ServerMediaItem& item, const std::optional<ServerMatchFinding>& finding);
    // Publishes the list; without `force` only when the last publication of
    // this server is at least 200 ms old.
    void flushMatchIssues(bool force);

    // Carried issues followed by the live ones.
    std::vector<ServerMatchIssue> issues() const;

private:
    bool withinInterval(const std::optional<std::chrono::steady_clock::time_point>& last) const;
    void clearLive();

    const Clock& clock_;
    Publisher publisher_;
    QString serverName_;
    std::vector<ServerMatchIssue> carried_;
    // The live map in the order its paths first came.
    std::map<quint64, ServerMatchIssue> live_;
    QHash<QString, quint64> livePlace_;
    quint64 nextPlace_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastListPublication_;
    std::optional<std::chrono::steady_clock::time_point> lastProgressPublication_;
};

}  // namespace vlx::match_audit
