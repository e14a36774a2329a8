#pragma once

#include "app/core/result.h"
#include "app/library/match_audit/match_issue.h"

#include <memory>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// The stored issues of the match scan that the user set aside ("ignored"),
// in the order the database gives them.
DbResult<std::vector<ServerMatchIssue>> ignoredServerMatchIssues(DbSession& session);

// The stored issues of the match scan (`server_match_issues` rows).
class MatchIssueStore {
public:
    explicit MatchIssueStore(std::shared_ptr<LibraryDatabase> database);

    // Loads the row with this id and, when there is one, saves it again with
    // the new status; no row, no change. Yields whether a row was changed.
    // Blocks on the database worker.
    Result<bool> setIssueStatus(qint64 id, MatchIssueStatus status) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
};

}  // namespace vlx::match_audit
