#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/servers/server_records.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx::match_audit {

// How the Match Checker's list of issues changes when an audit publishes,
// the user acts on an issue or an issue is checked again.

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

// The list after a re-check of the issues of `filePath` on the named server:
// those issues leave, and the re-check's issue, when it made one, joins at
// the end. Issues of other servers at the same path stay.
std::vector<ServerMatchIssue> withRecheckedIssue(const std::vector<ServerMatchIssue>& list, const QString& serverName,
                                                 const QString& filePath,
                                                 const std::optional<ServerMatchIssue>& recheck);

// The key under which a run remembers an audited item: its server key, else
// its file path, else the empty text.
QString auditedItemKey(const servers::ServerMediaItem& item);

// The "ignored" section of the Match Checker page.
struct IgnoredIssuesSection {
    QString title;  // "Ignored (<n>)"
    QString text;   // what the section says above its rows
    std::vector<ServerMatchIssue> rows;
};
IgnoredIssuesSection ignoredIssuesSection(std::vector<ServerMatchIssue> ignored);

}  // namespace vlx::match_audit
