#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/library/match_checker/server_match_audit.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// How audit findings become issue rows and how the issue list changes when
// the user acts on an issue.

// The `server_match_issues` row of a finding on the named server: the
// finding's values, status "open", detected now, no local file path, no id yet.
ServerMatchIssue newServerMatchIssue(const ServerMatchFinding& finding, const QString& serverName,
                                     const QDateTime& now);

// The same row: the same id and the same value in every column.
bool isSameIssueRow(const ServerMatchIssue& a, const ServerMatchIssue& b);

// The two issues concern the same server item: the same file path and the
// same server key (an absent key reads as the empty text).
bool concernSameServerItem(const ServerMatchIssue& a, const ServerMatchIssue& b);

// The list without the given rows.
std::vector<ServerMatchIssue> withoutIssues(const std::vector<ServerMatchIssue>& list,
                                            const std::vector<ServerMatchIssue>& removed);

// The list without every issue of the dismissed issue's server item.
std::vector<ServerMatchIssue> withoutDismissedIssue(const std::vector<ServerMatchIssue>& list,
                                                    const ServerMatchIssue& dismissed);

// The list after a re-check of the issues of `filePath`: those issues leave,
// and the re-check's issue, when it made one, joins at the end.
std::vector<ServerMatchIssue> withRecheckedIssue(const std::vector<ServerMatchIssue>& list, const QString& filePath,
                                                 const std::optional<ServerMatchIssue>& recheck);

// An issue is new for the list when no issue there concerns its server item.
bool isNewIssue(const std::vector<ServerMatchIssue>& list, const ServerMatchIssue& issue);

// The key under which a reconciliation run remembers an audited item: its
// server key, else its file path, else the empty text.
QString auditedItemKey(const MatchCheckerItem& item);

// The "ignored" section of the Match Checker page.
struct IgnoredIssuesSection {
    QString title;  // "Ignored (<n>)"
    QString text;   // what the section says above its rows
    std::vector<ServerMatchIssue> rows;
};
IgnoredIssuesSection ignoredIssuesSection(std::vector<ServerMatchIssue> ignored);

}  // namespace vlx
