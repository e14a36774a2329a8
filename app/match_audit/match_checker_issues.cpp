// The Match Checker's work on single issues: is their server busy, does the
// issue still stand, and taking one off the list and the snapshot.

#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/match_audit/issue_list_rules.h"
#include "app/match_audit/local_lookup.h"
#include "app/match_audit/match_checker.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

// What the user can do about a re-check that found no connection to ask.
QString recheckRefusalText(const servers::IssueServerFailure& failure, const ServerMatchIssue& issue) {
    switch (failure.refusal) {
        case servers::IssueServerRefusal::noServer:
            return u"No \"" + issue.serverName + u"\" server (or " + issue.serverType +
                   u") is configured. Reconnect it in Settings \u2192 Server Integrations.";
        case servers::IssueServerRefusal::noToken:
            return u"No saved token for " + issue.serverName +
                   u". Reconnect the server in Settings \u2192 Server Integrations.";
        case servers::IssueServerRefusal::unsupportedType:
            return u"Unsupported server type \"" + issue.serverType + u"\".";
        // Has no text of its own; the failure's message is returned below.
        case servers::IssueServerRefusal::other:
            break;
    }
    return failure.message;
}

}  // namespace

// The returned function keeps a reference to the look-up and to this checker, so both must outlive
// it. The library is asked first, and the hosted service only for an item the library does not
// know. An empty optional means the item was not identified, which is not an error.
IdentificationLookup MatchChecker::lookupFor(const LocalLookup& local, bool online) const {
    return [&local, online, this](const ServerMediaItem& item) -> Result<std::optional<FileIdentification>> {
        if (auto known = local.identify(item)) return known;
        if (!online || !services_.identifyOnline) return std::optional<FileIdentification>();
        return services_.identifyOnline(item);
    };
}

bool MatchChecker::isServerScanning(const QString& serverName, const QString& serverType) const {
    auto connection = services_.connections->connectionForIssueServer(serverName, serverType);
    if (!connection) {
        qWarning().noquote() << u"MatchChecker.isServerScanning(" + serverName + u"): " + connection.error();
        return false;
    }
    const std::vector<servers::ServerActivity> activities = (*connection)->getActivities();
    // One library scan or metadata refresh among the activities is enough; an empty list answers
    // false.
    return std::any_of(activities.begin(), activities.end(), [](const servers::ServerActivity& activity) {
        return activity.kind == servers::ServerActivityKind::libraryScan ||
               activity.kind == servers::ServerActivityKind::metadataRefresh;
    });
}

bool MatchChecker::startServerLibraryScan(const QString& serverName, const QString& serverType) const {
    auto connection = services_.connections->connectionForIssueServer(serverName, serverType);
    if (!connection) {
        qWarning().noquote() << u"MatchChecker.startServerLibraryScan(" + serverName + u"): " + connection.error();
        return false;
    }
    return (*connection)->refreshLibrary();
}

// Connection, library look-up and server items are obtained before the state is touched, so a
// failure in any of them leaves the list as it was. The whole server is read to find the item by
// GUID or path.
Result<bool> MatchChecker::recheckIssue(const ServerMatchIssue& issue) {
    auto connection = services_.connections->issueServerConnection(issue.serverName, issue.serverType);
    if (!connection) return tl::make_unexpected(recheckRefusalText(connection.error(), issue));
    auto local = buildLocalLookup(*services_.database);
    if (!local) return tl::make_unexpected(local.error());
    auto items = readAllServerItems(**connection);
    if (!items) return tl::make_unexpected(items.error().message());
    const QString guid = issue.serverGuid.value_or(QString());
    std::vector<ServerMediaItem> concerned;
    for (const ServerMediaItem& item : *items) {
        // The test for an empty GUID matters: without it, an issue that has no GUID would match
        // all the items that have none either.
        const bool sameGuid = !guid.isEmpty() && item.serverGuid.value_or(QString()) == guid;
        if (sameGuid || item.filePath.value_or(QString()) == issue.filePath) concerned.push_back(item);
    }
    if (concerned.empty()) {
        return tl::make_unexpected(u"Could not find this item on " + issue.serverName +
                                   u" anymore — it may have been removed, or its library path changed. Run a full "
                                   u"audit to refresh.");
    }
    std::optional<ServerMatchFinding> last;
    const AuditResultCallback keepLast = [&last](const ServerMediaItem&,
                                                 const std::optional<ServerMatchFinding>& finding) {
        // An item without a finding does not erase an earlier one. If two items share the path and
        // only the first is flagged, the issue still stands.
        if (finding) last = finding;
    };
    AuditPassOptions options;
    options.deepVerify = true;
    options.sample = false;
    auditServer(concerned, lookupFor(*local, readUseOnlineMode(services_.settings)), keepLast, options);
    // Empty when no item gave a finding, or when the finding does not amount to an issue. The list
    // then loses the old issue and the method returns true.
    const std::optional<ServerMatchIssue> rechecked =
        last ? newServerMatchIssue(*last, issue.serverName, services_.clock.now()) : std::nullopt;
    changeState([&](MatchCheckerState& state) {
        state.issues = withRecheckedIssue(state.issues, issue.serverName, issue.filePath, rechecked);
    });
    return !rechecked.has_value();
}

// The test and the new time share one lock, so two callers cannot both claim. A gap of 600 seconds
// is still refused and 601 is granted; a refusal leaves the stored time alone, so repeated
// attempts do not postpone the next claim.
bool MatchChecker::claimBackgroundRecheck(const QDateTime& now) {
    std::lock_guard lock(recheckClaimMutex_);
    if (lastBackgroundRecheckAt_ && lastBackgroundRecheckAt_->secsTo(now) <= 600) return false;
    lastBackgroundRecheckAt_ = now;
    return true;
}

int MatchChecker::recheckFlaggedInBackground() {
    const MatchCheckerState current = state();
    if (current.scanning || current.fixing || current.issues.empty()) return 0;
    // Tests and sets the flag in one step, so a second caller leaves at once. Returns after this
    // line must reset it, which is why the server loop skips with continue instead of returning.
    if (backgroundRecheckRunning_.exchange(true)) return 0;
    int cleared = 0;
    auto local = buildLocalLookup(*services_.database);
    if (!local) {
        qWarning().noquote() << u"MatchChecker.recheckFlaggedInBackground: " + local.error();
        backgroundRecheckRunning_ = false;
        return 0;
    }
    // Built once for all servers. It refers to the local look-up, which therefore has to stay
    // alive until the loop ends.
    const IdentificationLookup lookup = lookupFor(*local, readUseOnlineMode(services_.settings));
    // The issues by server, servers in the order of their first issue.
    std::vector<std::vector<ServerMatchIssue>> groups;
    // Maps name and type to an index, not a pointer, because adding groups may move the earlier
    // ones. Issues of servers A, B, A give two groups: both issues of A, then the one of B.
    QHash<QString, std::size_t> groupOf;
    for (const ServerMatchIssue& issue : current.issues) {
        const QString key = issue.serverName + u'|' + issue.serverType;
        if (!groupOf.contains(key)) {
            groupOf.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[groupOf.value(key)].push_back(issue);
    }
    for (const std::vector<ServerMatchIssue>& group : groups) {
        const ServerMatchIssue& first = group.front();
        auto connection = services_.connections->connectionForIssueServer(first.serverName, first.serverType);
        if (!connection) continue;
        auto items = readAllServerItems(**connection);
        if (!items) continue;
        // Both maps point into the items just read, so that vector must not change while they are
        // in use. When a key occurs twice, the later item wins.
        QHash<QString, const ServerMediaItem*> byGuid;
        QHash<QString, const ServerMediaItem*> byPath;
        for (const ServerMediaItem& item : *items) {
            if (item.serverGuid && !item.serverGuid->isEmpty()) byGuid.insert(*item.serverGuid, &item);
            if (item.filePath && !item.filePath->isEmpty()) byPath.insert(*item.filePath, &item);
        }
        std::vector<ServerMediaItem> recheck;
        std::vector<std::pair<QString, ServerMatchIssue>> remembered;
        for (const ServerMatchIssue& issue : group) {
            const QString guid = issue.serverGuid.value_or(QString());
            const ServerMediaItem* item = guid.isEmpty() ? nullptr : byGuid.value(guid);
            // The path is the fallback for an issue without a GUID, or one whose GUID the server
            // no longer has.
            if (!item) item = byPath.value(issue.filePath);
            // An item that is not found proves nothing about a fix, so its issue stays on the
            // list.
            if (!item) continue;
            recheck.push_back(*item);
            remembered.emplace_back(auditedItemKey(*item), issue);
        }
        if (recheck.empty()) continue;
        QSet<QString> stillFlagged;
        AuditPassOptions options;
        options.deepVerify = true;
        options.sample = false;
        auditServer(
            recheck, lookup,
            [&stillFlagged](const ServerMediaItem& item, const std::optional<ServerMatchFinding>& finding) {
                // A finding that names no issue type does not keep the issue on the list.
                if (finding && finding->issueType) stillFlagged.insert(auditedItemKey(item));
            },
            options);
        std::vector<ServerMatchIssue> fixed;
        // Issues are judged by their item's key, so two issues on one item are kept or dropped
        // together.
        for (const auto& [key, issue] : remembered)
            if (!stillFlagged.contains(key)) fixed.push_back(issue);
        if (fixed.empty()) continue;
        // Removes from the state as it is now, not from the copy taken at the start, so changes
        // made during the server read are kept. A server's fixed issues go in one change and cause
        // one signal.
        changeState([&](MatchCheckerState& state) {
            for (const ServerMatchIssue& issue : fixed) state.issues = withoutDismissedIssue(state.issues, issue);
        });
        for (const ServerMatchIssue& issue : fixed) {
            const auto dropped = services_.database->run([&issue](DbSession& session) {
                return dropIssueFromAuditSnapshot(session, issue.filePath, issue.serverGuid);
            });
            // The issue has already left the list and is still counted; a failed removal is logged
            // and the loop goes on.
            if (!dropped)
                qWarning().noquote() << u"MatchChecker: snapshot row removal failed: " + dropped.error().message;
        }
        cleared += static_cast<int>(fixed.size());
    }
    if (cleared > 0) {
        qInfo().noquote() << u"MatchChecker: background recheck cleared " + QString::number(cleared) +
                                 u" already-fixed row(s)";
    }
    backgroundRecheckRunning_ = false;
    return cleared;
}

QFuture<void> MatchChecker::dismissIssue(const ServerMatchIssue& issue) {
    // The list changes at once on the calling thread; only the snapshot waits for the database.
    changeState([&](MatchCheckerState& state) { state.issues = withoutDismissedIssue(state.issues, issue); });
    // The path and GUID are copied into the task, because the caller's issue may be gone by the
    // time it runs.
    return services_.database
        ->submit([filePath = issue.filePath, guid = issue.serverGuid](DbSession& session) {
            return dropIssueFromAuditSnapshot(session, filePath, guid);
        })
        .then([](const DbResult<bool>& removed) {
            if (!removed) {
                qWarning().noquote() << u"MatchChecker: snapshot row removal failed: " + removed.error().message;
            }
        });
}

}  // namespace vlx::match_audit
