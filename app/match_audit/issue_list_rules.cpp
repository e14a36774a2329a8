/*
 * Computes new issue lists from old ones without changing the list passed in. The filters copy
 * what stays in its original order and differ in how they match: by the whole row, by server item,
 * or by server name and path. The rest derives an item's key and the content of the ignored
 * section.
 */
#include "app/match_audit/issue_list_rules.h"

#include <algorithm>

namespace vlx::match_audit {

bool isSameIssueRow(const ServerMatchIssue& a, const ServerMatchIssue& b) {
    // The JSON form holds every column but the id.
    return a.id == b.id && serverMatchIssueToJson(a) == serverMatchIssueToJson(b);
}

bool concernSameServerItem(const ServerMatchIssue& a, const ServerMatchIssue& b) {
    return a.filePath == b.filePath && a.serverGuid.value_or(QString()) == b.serverGuid.value_or(QString());
}

std::vector<ServerMatchIssue> withoutIssues(const std::vector<ServerMatchIssue>& list,
                                            const std::vector<ServerMatchIssue>& removed) {
    std::vector<ServerMatchIssue> kept;
    for (const ServerMatchIssue& issue : list) {
        // A row that changed in a column since `removed` was collected no longer matches and stays
        // in the list.
        const bool gone = std::any_of(removed.begin(), removed.end(),
                                      [&](const ServerMatchIssue& r) { return isSameIssueRow(issue, r); });
        if (!gone) kept.push_back(issue);
    }
    return kept;
}

std::vector<ServerMatchIssue> withoutDismissedIssue(const std::vector<ServerMatchIssue>& list,
                                                    const ServerMatchIssue& dismissed) {
    std::vector<ServerMatchIssue> kept;
    for (const ServerMatchIssue& issue : list) {
        // Neither id nor kind is compared, so one dismissal can take out several issues.
        if (!concernSameServerItem(issue, dismissed)) kept.push_back(issue);
    }
    return kept;
}

std::vector<ServerMatchIssue> withRecheckedIssue(const std::vector<ServerMatchIssue>& list, const QString& serverName,
                                                 const QString& filePath,
                                                 const std::optional<ServerMatchIssue>& recheck) {
    std::vector<ServerMatchIssue> kept;
    for (const ServerMatchIssue& issue : list) {
        // An issue leaves only when both path and server match; a difference in either keeps it.
        if (issue.filePath != filePath || issue.serverName != serverName) kept.push_back(issue);
    }
    // The new issue does not take the old one's place: [A, B, C] with B checked again becomes [A,
    // C, new B], or [A, C] without a finding.
    if (recheck) kept.push_back(*recheck);
    return kept;
}

QString auditedItemKey(const servers::ServerMediaItem& item) {
    // An empty key counts as missing; otherwise items with empty keys would all share one key.
    if (item.serverGuid && !item.serverGuid->isEmpty()) return *item.serverGuid;
    return item.filePath.value_or(QString());
}

IgnoredIssuesSection ignoredIssuesSection(std::vector<ServerMatchIssue> ignored) {
    IgnoredIssuesSection section;
    // The count and the emptiness test must be taken before the rows are moved out below.
    section.title = QStringLiteral("Ignored (%1)").arg(ignored.size());
    section.text = ignored.empty() ? QStringLiteral("Nothing is ignored.")
                                   : QStringLiteral(
                                         "These stay off the list through later scans. Stop ignoring one "
                                         "and it comes back the next time a scan finds it.");
    section.rows = std::move(ignored);
    return section;
}

}  // namespace vlx::match_audit
