#include "app/library/match_checker/match_issue_rules.h"

#include <algorithm>

namespace vlx {

ServerMatchIssue newServerMatchIssue(const ServerMatchFinding& finding, const QString& serverName,
                                     const QDateTime& now) {
    ServerMatchIssue issue;
    issue.filePath = finding.filePath;
    issue.serverType = finding.serverType;
    issue.serverName = serverName;
    issue.serverTitle = finding.serverTitle;
    issue.serverSeason = finding.serverSeason;
    issue.serverEpisode = finding.serverEpisode;
    issue.serverTmdbId = finding.serverTmdbId;
    issue.serverTvdbId = finding.serverTvdbId;
    issue.serverGuid = finding.serverGuid;
    issue.localTitle = finding.localTitle;
    issue.localSeason = finding.localSeason;
    issue.localEpisode = finding.localEpisode;
    issue.localTmdbId = finding.localTmdbId;
    issue.localTvdbId = finding.localTvdbId;
    issue.issueType = finding.issueType;
    issue.suggestedName = finding.suggestedName;
    issue.notes = finding.notes;
    issue.status = QStringLiteral("open");
    issue.detectedAt = now;
    return issue;
}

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
        if (!concernSameServerItem(issue, dismissed)) kept.push_back(issue);
    }
    return kept;
}

std::vector<ServerMatchIssue> withRecheckedIssue(const std::vector<ServerMatchIssue>& list, const QString& filePath,
                                                 const std::optional<ServerMatchIssue>& recheck) {
    std::vector<ServerMatchIssue> kept;
    for (const ServerMatchIssue& issue : list) {
        if (issue.filePath != filePath) kept.push_back(issue);
    }
    if (recheck) kept.push_back(*recheck);
    return kept;
}

bool isNewIssue(const std::vector<ServerMatchIssue>& list, const ServerMatchIssue& issue) {
    return std::none_of(list.begin(), list.end(),
                        [&](const ServerMatchIssue& listed) { return concernSameServerItem(listed, issue); });
}

QString auditedItemKey(const MatchCheckerItem& item) {
    if (item.guid && !item.guid->isEmpty()) return *item.guid;
    return item.filePath;
}

IgnoredIssuesSection ignoredIssuesSection(std::vector<ServerMatchIssue> ignored) {
    IgnoredIssuesSection section;
    section.title = QStringLiteral("Ignored (%1)").arg(ignored.size());
    section.text = ignored.empty() ? QStringLiteral("Nothing is ignored.")
                                   : QStringLiteral(
                                         "These stay off the list through later scans. Stop ignoring one "
                                         "and it comes back the next time a scan finds it.");
    section.rows = std::move(ignored);
    return section;
}

}  // namespace vlx
