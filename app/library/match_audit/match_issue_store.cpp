#include "app/library/match_audit/match_issue_store.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"

namespace vlx::match_audit {

DbResult<std::vector<ServerMatchIssue>> ignoredServerMatchIssues(DbSession& session) {
    return selectWhere<ServerMatchIssues>(session, "WHERE \"status\" = ?",
                                          {matchIssueStatusText(MatchIssueStatus::ignored)});
}

MatchIssueStore::MatchIssueStore(std::shared_ptr<LibraryDatabase> database) : database_(std::move(database)) {}

Result<bool> MatchIssueStore::setIssueStatus(qint64 id, MatchIssueStatus status) const {
    const QString word = matchIssueStatusText(status);
    auto changed = database_->run([id, &word](DbSession& session) -> DbResult<bool> {
        auto row = serverMatchIssueById(session, id);
        if (!row) return tl::make_unexpected(row.error());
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

}  // namespace vlx::match_audit
