/*
 * Pushes local matches to media servers in bulk. Issues are first grouped so that one server
 * change can settle several episodes of a show; then each group gets its connection, its prior
 * state, one timed write and one record. There are two ways in: audit issues leave the checker's
 * list when their server took the change, while stored issues are marked in the issue store. A
 * group that fails is reported and the run goes on with the next. Rescans come after the last
 * group, and the Processing Center entry is closed at the end.
 */
#include "app/match_audit/server_match_fix_runs.h"

#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/small_helpers.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/server_match_change.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/servers/plex_connection.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>

#include <map>
#include <memory>

namespace vlx::match_audit {

using std::chrono::microseconds;

namespace {

// Start, updates and finish must use the same key to reach the same Processing Center entry, and
// the two kinds of run keep separate keys.
const QString kAuditJob = QStringLiteral("match_check_autofix_audit");

microseconds elapsedOf(const QElapsedTimer& timer) {
    // Nanoseconds are cut to whole microseconds, so 1,999 ns counts as 1.
    return microseconds(timer.nsecsElapsed() / 1000);
}

qint64 wholeMilliseconds(microseconds duration) {
    return duration.count() / 1000;
}

const QString kStoredJob = QStringLiteral("match_check_autofix");

// The connection of each issue's own server, made once per run; a server
// that cannot be reached that way keeps the sentence that says why.
class IssueServerConnections {
public:
    // Keeps a reference, so the saved connections must outlive this object.
    explicit IssueServerConnections(const servers::SavedServerConnections& saved) : saved_(saved) {}

    // Gives the connection for the issue's server name and type, or null when it was refused. Both
    // results are remembered: a run of fifty issues on one unreachable server tries to make the
    // connection once and returns null from then on.
    std::shared_ptr<servers::MediaServerConnection> of(const ServerMatchIssue& issue) {
        const std::pair<QString, QString> key{issue.serverName, issue.serverType};
        if (const auto found = made_.find(key); found != made_.end()) return found->second;
        if (refusals_.count(key)) return nullptr;
        auto made = saved_.connectionForIssueServer(issue.serverName, issue.serverType);
        if (!made) {
            refusals_[key] = made.error();
            return nullptr;
        }
        // Stored as shared so that `pushIssueFixes` can hand the connections on to the rescan
        // after this object is gone.
        return made_[key] = std::shared_ptr<servers::MediaServerConnection>(std::move(*made));
    }
    // Ask only after `of` returned null for the issue. The subscript adds an empty text for an
    // unknown pair, and `of` would then take that server as refused.
    QString refusalOf(const ServerMatchIssue& issue) { return refusals_[{issue.serverName, issue.serverType}]; }
    const std::map<std::pair<QString, QString>, std::shared_ptr<servers::MediaServerConnection>>& made() const {
        return made_;
    }

private:
    const servers::SavedServerConnections& saved_;
    std::map<std::pair<QString, QString>, std::shared_ptr<servers::MediaServerConnection>> made_;
    std::map<std::pair<QString, QString>, QString> refusals_;
};

// The Plex show key of an issue's item, asked of the issue's own server.
PlexShowKeyLookup plexShowKeys(IssueServerConnections& connections) {
    return [&connections](const ServerMatchIssue& issue) -> std::optional<QString> {
        // The raw pointer stays valid because `made_` keeps an owner. A refused server gives null,
        // the cast of null is null, and the issue ends up without a show key.
        const auto* plex = dynamic_cast<const servers::PlexConnection*>(connections.of(issue).get());
        // The guid is read without a test; `groupIssuesForFix` calls this only for issues with a
        // non-empty one.
        return plex ? plex->plexShowKey(*issue.serverGuid) : std::nullopt;
    };
}

QString refreshDetail(std::size_t servers) {
    return servers == 1 ? QStringLiteral("asking the server to refresh") : QStringLiteral("asking the servers to refresh");
}

const QString kFixNotRecordedText = QStringLiteral(
    "The server took the change, but it was not recorded, so it cannot be put back from Track Record");

// One server change within the run's limit, its wait added to the run's timing.
servers::ServerMatchWrite timedFixMatch(servers::MediaServerConnection& connection, const QString& itemKey,
                                        const servers::ServerMatchTarget& target, std::chrono::milliseconds limit,
                                        FixTiming& timing) {
    QElapsedTimer waited;
    waited.start();
    const servers::ServerMatchWrite accepted = connection.fixMatch(itemKey, target, limit);
    // Measured whatever the answer, so refused and unanswered changes also weigh on the averages
    // and on `changes`.
    const microseconds wait = elapsedOf(waited);
    timing.serverTime += wait;
    timing.slowest = std::max(timing.slowest, wait);
    ++timing.changes;
    return accepted;
}

// Why a change of a run did not go through.
QString untakenFixText(servers::ServerMatchWrite write, std::chrono::milliseconds limit) {
    // Only a clear refusal gets this text; other results are worded by `unansweredFixText`, which
    // is given the limit.
    if (write == servers::ServerMatchWrite::refused) return QStringLiteral("Server rejected the change");
    return unansweredFixText(write, limit);
}

// A changed server's rescan, ended at the limit.
bool refreshWithin(const servers::MediaServerConnection& connection, std::chrono::milliseconds limit) {
    // The limit becomes a fixed end point on the steady clock, which changes to the system time do
    // not shift. The object needs its name: an unnamed one would be destroyed before the refresh
    // starts.
    const servers::ServerDeadlineScope bounded(std::chrono::steady_clock::now() + limit);
    return connection.refreshLibrary();
}

// "item 3 of 7", with the average change once more than two are timed.
QString fixItemDetail(int index, int total, const FixTiming& timing) {
    // The index counts from 0, so index 2 with a total of 7 reads "item 3 of 7".
    QString detail = QStringLiteral("item %1 of %2").arg(index + 1).arg(total);
    if (timing.changes > 2) detail += u" · " + formatFixDuration(timing.averagePerChange()) + u" each";
    return detail;
}

// The end of a run: its Processing Center entry closes with the totals and
// the log says where the time went.
void finishFixRun(ProcessingCenter* center, const QString& job, const QString& logName, int fixed, qsizetype total,
                  const FixTiming& timing) {
    QString summary = QStringLiteral("fixed %1 of %2").arg(fixed).arg(total);
    // Left out when no change was timed, for example when no server could be reached.
    if (timing.changes > 0) summary += u" · " + formatFixDuration(timing.averagePerChange()) + u" per change";
    if (center) center->finishProcessingJob(job, std::nullopt, false, summary);
    qInfo().noquote() << QStringLiteral(
                             "[MatchCheckerView] %1: fixed %2 of %3; items=%4 serverTotal=%5ms recordTotal=%6ms "
                             "slowest=%7ms")
                             .arg(logName)
                             .arg(fixed)
                             .arg(total)
                             .arg(timing.changes)
                             .arg(wholeMilliseconds(timing.serverTime))
                             .arg(wholeMilliseconds(timing.recordTime))
                             .arg(wholeMilliseconds(timing.slowest));
}

}  // namespace

microseconds FixTiming::averagePerChange() const {
    // Zero changes would divide by zero. With 900 ms of waiting, 30 ms of recording and 3 changes
    // the average is 310 ms.
    return changes == 0 ? microseconds(0) : (serverTime + recordTime) / changes;
}

microseconds FixTiming::averageWait() const {
    return changes == 0 ? microseconds(0) : serverTime / changes;
}

QString formatFixDuration(microseconds duration) {
    const qint64 ms = wholeMilliseconds(duration);
    // The limits apply to whole milliseconds: 999 gives "999 ms", 1500 gives "1.5 s", and 125000
    // gives "2 min 5 s" (125000 / 60000 = 2, remainder 5000).
    if (ms < 1000) return QStringLiteral("%1 ms").arg(ms);
    if (ms < 60000) return QStringLiteral("%1 s").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
    return QStringLiteral("%1 min %2 s").arg(ms / 60000).arg((ms % 60000) / 1000);
}

std::vector<IssueFixGroup> groupIssuesForFix(const std::vector<ServerMatchIssue>& issues,
                                             const PlexShowKeyLookup& showKeyOf) {
    std::vector<IssueFixGroup> groups;
    // Maps a key to a position in `groups`. A pointer or reference would not do, as the vector
    // moves its elements when it grows.
    QHash<QString, std::size_t> opened;
    for (const ServerMatchIssue& issue : issues) {
        std::optional<QString> showKey;
        // The cheap tests come first because `showKeyOf` may ask the server; an issue that fails
        // one of them stays alone.
        if (issue.serverType == u"plex" && issue.localSeason && issue.serverGuid && !issue.serverGuid->isEmpty())
            showKey = showKeyOf(issue);
        if (!showKey) {
            groups.push_back({issue, {issue}});
            continue;
        }
        // One write carries one target, so the local ids and title belong to the key. Two episodes
        // under the same show key but with local TVDB ids 100 and 200 form two groups; with equal
        // ids and titles they form one.
        const QString key = QStringList{issue.serverType,
                                        issue.serverName,
                                        *showKey,
                                        issue.localTvdbId ? QString::number(*issue.localTvdbId) : QString(),
                                        issue.localTmdbId ? QString::number(*issue.localTmdbId) : QString(),
                                        issue.localTitle.value_or(QString())}
                                .join(u'|');
        if (const auto found = opened.constFind(key); found != opened.cend()) {
            groups[*found].issues.push_back(issue);
        } else {
            opened.insert(key, groups.size());
            // The first issue of a group becomes its representative, and groups keep the order in
            // which their first issues came.
            groups.push_back({issue, {issue}});
        }
    }
    return groups;
}

AuditFixOutcome autoFixAuditIssues(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues) {
    // Set before any server is asked, so that a scheduled audit that finds it set skips its run.
    services.checker.setFixing(true);
    if (services.center)
        services.center->startProcessingJob(kAuditJob, QStringLiteral("Fixing matches on your servers"));
    AuditFixOutcome outcome;
    IssueServerConnections connections(*services.connections);
    const std::vector<IssueFixGroup> groups = groupIssuesForFix(issues, plexShowKeys(connections));
    // Ties the records of one run together; a single group needs no batch.
    const std::optional<QString> batchId = groups.size() >= 2 ? std::optional(newOperationId()) : std::nullopt;
    std::vector<ServerMatchIssue> fixedIssues;
    const int total = static_cast<int>(groups.size());
    for (int j = 0; j < total; ++j) {
        const IssueFixGroup& group = groups[static_cast<std::size_t>(j)];
        if (services.center)
            services.center->updateProcessingJob(kAuditJob, fixItemDetail(j, total, outcome.timing), j, total);
        const ServerMatchIssue& issue = group.representative;
        const auto connection = connections.of(issue);
        // Gives every issue of the group a result of its own, since callers see files and not
        // groups.
        const auto failAll = [&](const QString& message) {
            for (const ServerMatchIssue& each : group.issues)
                outcome.results.push_back({each.filePath, false, message});
        };
        if (!connection) {
            failAll(connections.refusalOf(issue));
            continue;
        }
        const servers::ServerMatchTarget target = fixTargetOf(issue);
        // Must come before the write: afterwards the server would show the new match, and the
        // record would lose the title and ids to go back to.
        const ServerMatchIssue before = services.priors->before(issue, *connection, target);
        const auto write =
            timedFixMatch(*connection, issue.serverGuid.value_or(QString()), target, services.fixLimit, outcome.timing);
        // Told of every outcome, taken or not, before the code branches, so that a later retry of
        // an unanswered change can still find what the server had.
        services.priors->settle(before, target, write);
        if (write != servers::ServerMatchWrite::taken) {
            if (write != servers::ServerMatchWrite::refused)
                qWarning().noquote() << u"Audit auto-fix: no answer for " + issue.filePath + u" within " +
                                            QString::number(services.fixLimit.count() / 1000) + u" s";
            failAll(untakenFixText(write, services.fixLimit));
            continue;
        }
        QElapsedTimer recording;
        recording.start();
        // Uses `before` and not `issue`, so the prior side holds what the server had ahead of the
        // first attempt.
        if (!recordServerMatchChange(*services.database, issueFixChange(before, target.title, serverMatchKindWord(target.kind)),
                                     issue.filePath, services.clock.now(), batchId)) {
            failAll(kFixNotRecordedText);
            outcome.timing.recordTime += elapsedOf(recording);
            // The server's match did change, so these issues still leave the checker's list
            // although their results say not ok.
            fixedIssues.insert(fixedIssues.end(), group.issues.begin(), group.issues.end());
            continue;
        }
        outcome.timing.recordTime += elapsedOf(recording);
        for (const ServerMatchIssue& each : group.issues)
            outcome.results.push_back({each.filePath, true, std::nullopt});
        fixedIssues.insert(fixedIssues.end(), group.issues.begin(), group.issues.end());
        outcome.fixed += static_cast<int>(group.issues.size());
    }
    if (!fixedIssues.empty()) {
        if (services.center) {
            services.center->updateProcessingJob(kAuditJob, refreshDetail(connections.made().size()), total, total);
        }
        for (const auto& [key, connection] : connections.made()) {
            // A failed rescan is logged and counted but leaves the results alone, as the matches
            // themselves were accepted.
            if (refreshWithin(*connection, services.refreshLimit)) continue;
            qWarning().noquote() << u"[MatchCheckerView] audit refresh failed: " + key.first;
            ++outcome.serversNotRefreshed;
        }
    }
    finishFixRun(services.center, kAuditJob, QStringLiteral("audit auto-fix"), outcome.fixed,
                 static_cast<qsizetype>(issues.size()), outcome.timing);
    // The list is cut down while `fixing` is still set, so whoever sees the run as over finds the
    // settled issues gone.
    services.checker.removeIssues(fixedIssues);
    services.checker.setFixing(false);
    return outcome;
}

}  // namespace vlx::match_audit

namespace vlx::match_audit {

IssueFixRun pushIssueFixes(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues,
                           const std::function<void(int done, int total)>& progress, FixTiming* timing) {
    FixTiming untimed;
    // Lets the rest of the function write timings without testing the pointer; a caller that
    // passes null simply never sees them.
    FixTiming& timed = timing ? *timing : untimed;
    std::vector<ServerMatchIssue> fixable;
    for (const ServerMatchIssue& issue : issues)
        if (issue.isSafeToPush()) fixable.push_back(issue);
    IssueFixRun run;
    // Counts only the issues that may be pushed; the others are left out without a result.
    run.total = static_cast<int>(fixable.size());
    IssueServerConnections connections(*services.connections);
    const std::vector<IssueFixGroup> groups = groupIssuesForFix(fixable, plexShowKeys(connections));
    const std::optional<QString> batchId = groups.size() >= 2 ? std::optional(newOperationId()) : std::nullopt;
    const MatchIssueStore store(services.database);
    int done = 0;
    for (const IssueFixGroup& group : groups) {
        // Reported before the group is worked on, with the issues of earlier groups as done.
        // Groups of 3 and 1 give (0, 4), (3, 4) and, after the loop, (4, 4).
        if (progress) progress(done, run.total);
        done += static_cast<int>(group.issues.size());
        const ServerMatchIssue& issue = group.representative;
        const auto endAll = [&](bool ok, const std::optional<QString>& message) {
            for (const ServerMatchIssue& each : group.issues) run.results.push_back({each.filePath, ok, message});
        };
        const auto connection = connections.of(issue);
        if (!connection) {
            endAll(false, connections.refusalOf(issue));
            continue;
        }
        const servers::ServerMatchTarget target = fixTargetOf(issue);
        const ServerMatchIssue before = services.priors->before(issue, *connection, target);
        const auto write = timedFixMatch(*connection, *issue.serverGuid, target, services.fixLimit, timed);
        services.priors->settle(before, target, write);
        if (write != servers::ServerMatchWrite::taken) {
            endAll(false, untakenFixText(write, services.fixLimit));
            continue;
        }
        QElapsedTimer recording;
        recording.start();
        // Done as soon as the server has accepted, ahead of the record, so a failed record does
        // not leave the issues open. A failure here is only logged.
        if (auto marked = store.markFixedWithShow(group.issues); !marked)
            qWarning().noquote() << u"Match checker: the fixed issues keep their status: " + marked.error();
        const bool recorded =
            recordServerMatchChange(*services.database, issueFixChange(before, target.title, serverMatchKindWord(target.kind)),
                                    issue.filePath, services.clock.now(), batchId);
        timed.recordTime += elapsedOf(recording);
        // Follows what the servers accepted, so it also rises when the record could not be written
        // and the results say not ok.
        run.fixed += static_cast<int>(group.issues.size());
        endAll(recorded, recorded ? std::nullopt : std::optional(kFixNotRecordedText));
        // A set, so several groups on one server lead to a single rescan.
        run.servers.insert({issue.serverName, issue.serverType});
    }
    if (progress) progress(run.total, run.total);
    run.connections = connections.made();
    return run;
}

void refreshChangedServers(const IssueFixRun& run, std::chrono::milliseconds limit) {
    for (const auto& [key, connection] : run.connections) {
        // Connections are also made for grouping and for changes that fail; those servers have
        // nothing new to scan and are passed over.
        if (!run.servers.count(key)) continue;
        if (!refreshWithin(*connection, limit))
            qWarning().noquote() << u"[MatchCheckerView] post-fix library refresh failed: " + key.first;
    }
}

AuditFixOutcome autoFixOpenIssues(const AuditFixServices& services, const std::vector<ServerMatchIssue>& issues) {
    services.checker.setFixing(true);
    if (services.center) services.center->startProcessingJob(kStoredJob, QStringLiteral("Fixing matches on your servers"));
    AuditFixOutcome outcome;
    const IssueFixRun run = pushIssueFixes(
        services, issues,
        [&](int done, int total) {
            // Skips the closing call, where done equals total: its "item 5 of 4" would be wrong.
            if (!services.center || done >= total) return;
            // `outcome.timing` is the object the push is filling, so the average shown covers the
            // changes made so far.
            services.center->updateProcessingJob(kStoredJob, fixItemDetail(done, total, outcome.timing), done, total);
        },
        &outcome.timing);
    outcome.fixed = run.fixed;
    outcome.results = run.results;
    // All issues given, including those the push left out: with 5 given, 4 fit to push and 3
    // accepted, the summary says "fixed 3 of 5".
    const int n = static_cast<int>(issues.size());
    // With nothing accepted there is nothing to rescan, and the run closes at once.
    if (run.fixed > 0) {
        if (services.center) services.center->updateProcessingJob(kStoredJob, refreshDetail(run.servers.size()), n, n);
        refreshChangedServers(run, services.refreshLimit);
    }
    finishFixRun(services.center, kStoredJob, QStringLiteral("auto-fix"), run.fixed, n, outcome.timing);
    services.checker.setFixing(false);
    return outcome;
}

}  // namespace vlx::match_audit
