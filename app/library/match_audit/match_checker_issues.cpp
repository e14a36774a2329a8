// The Match Checker's work on single issues: is their server busy, does the
// issue still stand, and taking one off the list and the snapshot.

#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/library/match_audit/issue_list_rules.h"
#include "app/library/match_audit/local_lookup.h"
#include "app/library/match_audit/match_checker.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>

#include <algorithm>

namespace vlx::match_audit {

using servers::ServerMediaItem;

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
    return std::any_of(activities.begin(), activities.end(), [](const servers::ServerActivity& activity) {
        return activity.kind == servers::ServerActivityKind::libraryScan ||
               activity.kind == servers::ServerActivityKind::metadataRefresh;
    });
}

Result<bool> MatchChecker::recheckIssue(const ServerMatchIssue& issue) {
    auto connection = services_.connections->connectionForIssueServer(issue.serverName, issue.serverType);
    if (!connection) return tl::make_unexpected(connection.error());
    auto local = buildLocalLookup(*services_.database);
    if (!local) return tl::make_unexpected(local.error());
    auto items = readAllServerItems(**connection);
    if (!items) return tl::make_unexpected(items.error().message());
    const QString guid = issue.serverGuid.value_or(QString());
    std::vector<ServerMediaItem> concerned;
    for (const ServerMediaItem& item : *items) {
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
        if (finding) last = finding;
    };
    AuditPassOptions options;
    options.deepVerify = true;
    options.sample = false;
    auditServer(concerned, lookupFor(*local, readUseOnlineMode(services_.settings)), keepLast, options);
    const std::optional<ServerMatchIssue> rechecked =
        last ? newServerMatchIssue(*last, issue.serverName, services_.clock.now()) : std::nullopt;
    changeState([&](MatchCheckerState& state) {
        state.issues = withRecheckedIssue(state.issues, issue.serverName, issue.filePath, rechecked);
    });
    return !rechecked.has_value();
}

QFuture<void> MatchChecker::dismissIssue(const ServerMatchIssue& issue) {
    changeState([&](MatchCheckerState& state) { state.issues = withoutDismissedIssue(state.issues, issue); });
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
