#pragma once

#include "app/base/result.h"
#include "app/match_audit/match_issue.h"

#include <memory>
#include <vector>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// The stored issues of the match scan that the user set aside ("ignored"),
// in the order the database gives them.
DbResult<std::vector<ServerMatchIssue>> ignoredServerMatchIssues(DbSession& session);
// The stored issues that have this status, in the order the database gives them.
DbResult<std::vector<ServerMatchIssue>> serverMatchIssuesWithStatus(DbSession& session, MatchIssueStatus status);

// The stored issues of the match scan (`server_match_issues` rows).
class MatchIssueStore {
public:
    explicit MatchIssueStore(std::shared_ptr<LibraryDatabase> database);

    // Loads the row with this id and, when there is one, saves it again with
    // the new status; no row, no change. Yields whether a row was changed.
    // Blocks on the database worker.
    Result<bool> setIssueStatus(qint64 id, MatchIssueStatus status) const;

    // The server took the local match for these open issues: they become
    // "fixed_on_server", and so do the open issues of their shows' other
    // episodes that the same change settles (`settledWithShow`), in one
    // transaction. Yields how many rows changed. Blocks on the database
    // worker.
    Result<int> markFixedWithShow(const std::vector<ServerMatchIssue>& fixed) const;

    // A change of the server's item `itemId` was put back there: the issues
    // of that item which were "fixed_on_server", with the show's other
    // episodes settled with them, disagree again and are "open". Yields how
    // many rows changed. Blocks on the database worker.
    Result<int> reopenPutBack(const QString& serverName, const QString& serverType, const QString& itemId) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
};

}  // namespace vlx::match_audit
