/*
 * Changes the status of stored match issues, either one by id or a group that one server change
 * settles together. The group methods read the rows with the starting status, gather the affected
 * ones once each and save them with the new status, all inside one transaction.
 * `markFixedWithShow` moves issues from open to fixed, and `reopenPutBack` moves them back when
 * the server change is undone. Database errors reach the caller as plain messages.
 */
#include "app/match_audit/match_issue_store.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/match_audit/server_match_fixes.h"

#include <QSet>

namespace vlx::match_audit {

namespace {

// Saves each of the issues again with the status; yields how many were stored.
DbResult<int> storeIssueStatus(DbSession& session, const std::vector<ServerMatchIssue>& issues,
                               MatchIssueStatus status) {
    int changed = 0;
    // Works on a copy, since the whole row is saved again and the caller's list stays as it was.
    // The first failed save ends the loop with its error; both callers run this in a transaction.
    for (ServerMatchIssue issue : issues) {
        issue.status = matchIssueStatusText(status);
        auto saved = saveServerMatchIssue(session, issue);
        if (!saved) return tl::make_unexpected(saved.error());
        if (saved->stored()) ++changed;
    }
    return changed;
}

// Issues gathered once each, in the order first met.
class DistinctIssues {
public:
    // Two episodes of one show can each bring in the same sibling. The id set keeps such a row
    // from being saved and counted twice.
    void add(const ServerMatchIssue& issue) {
        if (ids_.contains(issue.id)) return;
        ids_.insert(issue.id);
        issues_.push_back(issue);
    }
    const std::vector<ServerMatchIssue>& issues() const { return issues_; }

private:
    QSet<qint64> ids_;
    std::vector<ServerMatchIssue> issues_;
};

}  // namespace

DbResult<std::vector<ServerMatchIssue>> serverMatchIssuesWithStatus(DbSession& session, MatchIssueStatus status) {
    return selectWhere<ServerMatchIssues>(session, "WHERE \"status\" = ?", {matchIssueStatusText(status)});
}

DbResult<std::vector<ServerMatchIssue>> ignoredServerMatchIssues(DbSession& session) {
    return serverMatchIssuesWithStatus(session, MatchIssueStatus::ignored);
}

MatchIssueStore::MatchIssueStore(std::shared_ptr<LibraryDatabase> database) : database_(std::move(database)) {}

Result<bool> MatchIssueStore::setIssueStatus(qint64 id, MatchIssueStatus status) const {
    const QString word = matchIssueStatusText(status);
    auto changed = database_->run([id, &word](DbSession& session) -> DbResult<bool> {
        auto row = serverMatchIssueById(session, id);
        if (!row) return tl::make_unexpected(row.error());
        // A missing row is an answer, not an error: the result is false.
        if (!*row) return false;
        ServerMatchIssue issue = **row;
        issue.status = word;
        auto saved = saveServerMatchIssue(session, issue);
        if (!saved) return tl::make_unexpected(saved.error());
        return saved->stored();
    });
    if (!changed) return tl::make_unexpected(changed.error().message);
    return *changed;
}

Result<int> MatchIssueStore::markFixedWithShow(const std::vector<ServerMatchIssue>& fixed) const {
    auto changed = database_->run([&fixed](DbSession& session) -> DbResult<int> {
        return session.transaction([&]() -> DbResult<int> {
            // The open rows are read again inside the transaction, because the caller's list may
            // be older than the table.
            auto open = openServerMatchIssues(session);
            if (!open) return tl::make_unexpected(open.error());
            DistinctIssues settled;
            for (const ServerMatchIssue& each : fixed) {
                // The database's row is gathered, not the caller's copy: the whole row gets saved,
                // and an old copy would overwrite newer values. With 5 and 6 fixed, 5, 6 and 7
                // open, and 7 settled by both, three rows are saved. An issue that is no longer
                // open is not saved itself, but its siblings are still looked up.
                for (const ServerMatchIssue& issue : *open)
                    if (issue.id == each.id) settled.add(issue);
                for (const ServerMatchIssue& sibling : settledWithShow(*open, each)) settled.add(sibling);
            }
            return storeIssueStatus(session, settled.issues(), MatchIssueStatus::fixedOnServer);
        });
    });
    if (!changed) return tl::make_unexpected(changed.error().message);
    return *changed;
}

Result<int> MatchIssueStore::reopenPutBack(const QString& serverName, const QString& serverType,
                                           const QString& itemId) const {
    auto changed = database_->run([&](DbSession& session) -> DbResult<int> {
        return session.transaction([&]() -> DbResult<int> {
            auto fixed = serverMatchIssuesWithStatus(session, MatchIssueStatus::fixedOnServer);
            if (!fixed) return tl::make_unexpected(fixed.error());
            DistinctIssues reopened;
            for (const ServerMatchIssue& issue : *fixed) {
                // Server name, type and item id must all agree, as two servers may use the same
                // item id. An issue without a `serverGuid` equals no id and is passed over.
                if (issue.serverName != serverName || issue.serverType != serverType || issue.serverGuid != itemId)
                    continue;
                reopened.add(issue);
                // Siblings are sought among the fixed rows only, so this adds no ignored or
                // cleared ones.
                for (const ServerMatchIssue& sibling : settledWithShow(*fixed, issue)) reopened.add(sibling);
            }
            return storeIssueStatus(session, reopened.issues(), MatchIssueStatus::open);
        });
    });
    if (!changed) return tl::make_unexpected(changed.error().message);
    return *changed;
}

}  // namespace vlx::match_audit
