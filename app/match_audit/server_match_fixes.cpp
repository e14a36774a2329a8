/*
 * Writes the library's match for an item to the server that holds it and keeps the local records
 * in step. A single fix passes through connectionToFix, which ends it before anything is sent when
 * it cannot go ahead; then the server's match is noted as the prior, the new one is written, and
 * an accepted write goes to the Track Record. What follows differs by entry point: a rescan and
 * dismissals for an audit issue, a stored status for a scan issue, nothing more for a
 * reconciliation row. Runs over several issues share priors_ through runServices.
 */
#include "app/match_audit/server_match_fixes.h"

#include "app/core/clock.h"
#include "app/core/file_name_split.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/server_match_change.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_sync_rules.h"
#include "app/servers/media_browser_connection.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx::match_audit {

namespace {

// A single fix the server did not take: refused, or no answer in time.
IssueFixOutcome untakenFixOutcome(servers::ServerMatchWrite write, std::chrono::milliseconds limit) {
    IssueFixOutcome outcome;
    switch (write) {
        // Both callers handle `taken` before they come here, so this label only completes the
        // switch. A refusal leaves the message empty; fixOnItsServer fills it in from the
        // connection.
        case servers::ServerMatchWrite::taken:
        case servers::ServerMatchWrite::refused:
            outcome.status = IssueFixStatus::refused;
            break;
        case servers::ServerMatchWrite::noAnswer:
            outcome.status = IssueFixStatus::noAnswer;
            outcome.message = unansweredFixText(write, limit);
            break;
        case servers::ServerMatchWrite::unconfirmed:
            outcome.status = IssueFixStatus::unconfirmed;
            outcome.message = unansweredFixText(write, limit);
            break;
    }
    return outcome;
}

}  // namespace

QString unansweredFixText(servers::ServerMatchWrite write, std::chrono::milliseconds limit) {
    // The cast drops part seconds: a limit of 90500 ms reads as 90 seconds.
    const QString late = QStringLiteral("The server did not answer within %1 seconds")
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    if (write != servers::ServerMatchWrite::unconfirmed) return late;
    return late + QStringLiteral(". The change may have been applied — re-check the item before fixing it again");
}

QString fixTitleOf(const ServerMatchIssue& issue) {
    // An empty local title counts as none, so the server gets a name drawn from the file instead
    // of a blank one.
    if (issue.localTitle && !issue.localTitle->isEmpty()) return *issue.localTitle;
    return fileStemOf(QFileInfo(issue.filePath).fileName());
}

servers::ServerMatchKind fixKindOf(const ServerMatchIssue& issue) {
    return issue.localSeason ? servers::ServerMatchKind::tv : servers::ServerMatchKind::movie;
}

// The word is read back as well as shown: putBack compares the entry's media type with "TV" and
// takes anything else as a film, so changing it here would turn shows into films on a put-back.
QString serverMatchKindWord(servers::ServerMatchKind kind) {
    return kind == servers::ServerMatchKind::tv ? QStringLiteral("TV") : QStringLiteral("Movie");
}

servers::ServerMatchTarget fixTargetOf(const ServerMatchIssue& issue) {
    return {fixKindOf(issue), fixTitleOf(issue), issue.localTmdbId, issue.localTvdbId};
}

ServerMatchIssue withPriorOnServer(const ServerMatchIssue& issue, const servers::MediaServerConnection& connection,
                                   bool tv) {
    const auto* browser = dynamic_cast<const servers::MediaBrowserConnection*>(&connection);
    // The cast gives null for a connection that is not of the MediaBrowser kind, so those issues
    // come back unchanged without a request to the server.
    if (!tv || !browser || !issue.serverGuid) return issue;
    const auto current = browser->currentMatch(*issue.serverGuid, servers::ServerMatchKind::tv);
    if (!current) return issue;
    ServerMatchIssue withPrior = issue;
    if (!current->title.isEmpty()) withPrior.serverTitle = current->title;
    // The ids are replaced even when the series has none, so the prior does not keep ids that
    // belong to the episode. The title is replaced only when the server gave one.
    withPrior.serverTmdbId = current->tmdbId;
    withPrior.serverTvdbId = current->tvdbId;
    return withPrior;
}

std::vector<ServerMatchIssue> settledWithShow(const std::vector<ServerMatchIssue>& issues,
                                              const ServerMatchIssue& fixed) {
    std::vector<ServerMatchIssue> siblings;
    // The server's show title is what ties the episodes together below, so without it no sibling
    // can be told from another show's episode.
    if (fixed.serverType != u"plex" || !fixed.localSeason || !fixed.serverTitle) return siblings;
    for (const ServerMatchIssue& issue : issues) {
        // An issue with the same item id is the fixed one itself and is left out. Two missing
        // local ids compare as equal: episodes that both have TVDB 500 and no TMDB id still count
        // as one match.
        if (issue.serverGuid == fixed.serverGuid || issue.serverName != fixed.serverName ||
            issue.serverType != fixed.serverType || !issue.localSeason || issue.serverTitle != fixed.serverTitle ||
            issue.localTitle != fixed.localTitle || issue.localTvdbId != fixed.localTvdbId ||
            issue.localTmdbId != fixed.localTmdbId)
            continue;
        siblings.push_back(issue);
    }
    return siblings;
}

// The checker and the clock are held by reference and the center by plain pointer, so they must
// outlive this object.
ServerMatchFixes::ServerMatchFixes(std::shared_ptr<LibraryDatabase> database,
                                   std::shared_ptr<const servers::SavedServerConnections> connections,
                                   MatchChecker& checker, const Clock& clock, ProcessingCenter* center,
                                   std::chrono::milliseconds fixLimit)
    : database_(std::move(database)),
      connections_(std::move(connections)),
      checker_(checker),
      clock_(clock),
      center_(center),
      fixLimit_(fixLimit) {}

Result<std::unique_ptr<servers::MediaServerConnection>, IssueFixOutcome> ServerMatchFixes::connectionToFix(
    const ServerMatchIssue& issue) const {
    IssueFixOutcome ended;
    // This check comes first because the callers dereference serverGuid without testing it again.
    if (!issue.isPushable()) {
        ended.status = IssueFixStatus::needsManualMatch;
        return tl::make_unexpected(ended);
    }
    auto connection = connections_->connectionForIssueServer(issue.serverName, issue.serverType);
    if (!connection) {
        ended.status = IssueFixStatus::noConnection;
        ended.message = connection.error();
        return tl::make_unexpected(ended);
    }
    // Ownership moves to the caller, so the connection lives for one fix and closes with it.
    return std::move(*connection);
}

IssueFixOutcome ServerMatchFixes::fixAuditIssue(const ServerMatchIssue& issue) {
    auto connection = connectionToFix(issue);
    if (!connection) return connection.error();
    IssueFixOutcome outcome;
    const servers::ServerMatchTarget target = fixTargetOf(issue);
    // The prior has to be taken before fixMatch: once the server accepts the change, its old match
    // can no longer be read from it.
    const ServerMatchIssue before = priors_->before(issue, **connection, target);
    const auto write = (*connection)->fixMatch(*issue.serverGuid, target, fixLimit_);
    // Called for every result, ahead of the early return, so that priors_ also hears of refused
    // and unanswered writes.
    priors_->settle(before, target, write);
    if (write != servers::ServerMatchWrite::taken) return untakenFixOutcome(write, fixLimit_);
    outcome.status = IssueFixStatus::fixed;
    // The server has already changed by now, so a failed record does not fail the fix; it shows
    // only as `recorded` being false.
    outcome.recorded = recordServerMatchChange(*database_, issueFixChange(before, target.title, serverMatchKindWord(target.kind)),
                                               issue.filePath, clock_.now());
    outcome.refreshed = (*connection)->refreshLibrary();
    if (!outcome.refreshed) qWarning().noquote() << u"[MatchCheckerView] post-fix refresh failed: " + issue.serverName;
    // The snapshot loses the issue on the database worker, in its own time.
    (void)checker_.dismissIssue(issue);
    // settledWithShow returns its own vector, so dismissing issues inside the loop cannot disturb
    // the iteration.
    for (const ServerMatchIssue& sibling : settledWithShow(checker_.state().issues, issue))
        (void)checker_.dismissIssue(sibling);
    return outcome;
}

IssueFixOutcome ServerMatchFixes::fixOnItsServer(const ServerMatchIssue& issue, bool tv) {
    auto connection = connectionToFix(issue);
    if (!connection) return connection.error();
    IssueFixOutcome outcome;
    servers::ServerMatchTarget target = fixTargetOf(issue);
    // Replaces the kind from fixKindOf, which looks at the local season alone. An issue with a
    // season only on the server would go out as a film without this. It must be set before the
    // prior is taken, as priors_ is given the target too.
    target.kind = tv ? servers::ServerMatchKind::tv : servers::ServerMatchKind::movie;
    const ServerMatchIssue before = priors_->before(issue, **connection, target);
    const auto write = (*connection)->fixMatch(*issue.serverGuid, target, fixLimit_);
    priors_->settle(before, target, write);
    if (write != servers::ServerMatchWrite::taken) {
        outcome = untakenFixOutcome(write, fixLimit_);
        // The server's own words are used for a refusal only; an unanswered write keeps the text
        // that says whether it may have been applied.
        const auto error = (*connection)->lastError();
        if (outcome.status == IssueFixStatus::refused && error) outcome.message = error->detail.trimmed();
        return outcome;
    }
    outcome.status = IssueFixStatus::fixed;
    outcome.recorded = recordServerMatchChange(*database_, issueFixChange(before, target.title, serverMatchKindWord(target.kind)),
                                               issue.filePath, clock_.now());
    qInfo().noquote() << u"Match checker: fixed on server — " + QFileInfo(issue.filePath).fileName();
    return outcome;
}

IssueFixOutcome ServerMatchFixes::fixStoredIssue(const ServerMatchIssue& issue) {
    IssueFixOutcome outcome = fixOnItsServer(issue, issue.localSeason || issue.serverSeason);
    if (outcome.status != IssueFixStatus::fixed) return outcome;
    // A failure here leaves the outcome as fixed, because the server did take the match; the
    // stored row just keeps its old status.
    if (auto marked = MatchIssueStore(database_).markFixedWithShow({issue}); !marked)
        qWarning().noquote() << u"Match checker: the fixed issue keeps its status: " + marked.error();
    return outcome;
}

IssueFixOutcome ServerMatchFixes::fixReconciliationRow(const ReconciliationRow& row) {
    // The row is turned into an issue to share the same path, while the show or film choice is
    // made from the row's own seasons.
    return fixOnItsServer(reconciliationRowAsIssue(row), row.localSeason || row.serverSeason);
}

AuditFixServices ServerMatchFixes::runServices() const {
    AuditFixServices services{database_, connections_, checker_, clock_, center_, fixLimit_};
    // The pointer is shared, not the contents copied, so single fixes and runs work on one set of
    // priors.
    services.priors = priors_;
    return services;
}

AuditFixOutcome ServerMatchFixes::fixAuditIssues(const std::vector<ServerMatchIssue>& issues) {
    return autoFixAuditIssues(runServices(), issues);
}

AuditFixOutcome ServerMatchFixes::fixOpenIssues(const std::vector<ServerMatchIssue>& issues) {
    return autoFixOpenIssues(runServices(), issues);
}

IssueFixRun ServerMatchFixes::pushStagedMatches(const std::vector<ServerMatchIssue>& issues,
                                                const std::function<void(int done, int total)>& progress) {
    IssueFixRun run = pushIssueFixes(runServices(), issues, progress, nullptr);
    // The rescan is asked for once after the whole run rather than per fix, and not at all when no
    // server took a change.
    if (run.fixed > 0) refreshChangedServers(run);
    return run;
}

}  // namespace vlx::match_audit
