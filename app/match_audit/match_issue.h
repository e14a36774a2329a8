#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx::match_audit {

// What kind of disagreement an issue is. The audit of the servers' own
// matches makes the first three; the match scan against the library the rest.
enum class MatchIssueKind {
    wrongMatch,
    noMatch,
    noMatchManual,
    seasonEpisodeMismatch,
    idMismatch,
    titleMismatch,
    missingLocalId,
    unverifiedMatch,
};

// Where an issue stands.
enum class MatchIssueStatus { open, ignored, cleared, fixedOnServer, renamed };

// The stored words: "wrong_match", "no_match", "no_match_manual",
// "se_mismatch", "id_mismatch", "title_mismatch", "missing_local_id",
// "unverified_match"; and "open", "ignored", "cleared", "fixed_on_server",
// "renamed". Reading a kind compares exactly and gives nothing for any other
// word.
QString matchIssueKindText(MatchIssueKind kind);
std::optional<MatchIssueKind> matchIssueKindFromText(const QString& text);
QString matchIssueStatusText(MatchIssueStatus status);

// The kind of a stored issue; nothing for a word not in the list.
std::optional<MatchIssueKind> issueKindOf(const ServerMatchIssue& issue);

// One finding of a check. Without `issueType` the item agrees.
struct ServerMatchFinding {
    QString filePath;
    QString serverType;
    std::optional<MatchIssueKind> issueType;
    std::optional<QString> serverTitle;
    std::optional<qint64> serverSeason;
    std::optional<qint64> serverEpisode;
    std::optional<qint64> serverTmdbId;
    std::optional<qint64> serverTvdbId;
    std::optional<QString> serverGuid;
    std::optional<QString> localTitle;
    std::optional<qint64> localSeason;
    std::optional<qint64> localEpisode;
    std::optional<qint64> localTmdbId;
    std::optional<qint64> localTvdbId;
    std::optional<QString> suggestedName;
    std::optional<QString> notes;
    std::optional<QString> localFilePath;

    bool operator==(const ServerMatchFinding&) const = default;
};

// The issue of a finding on the named server: id 0, status "open", detected
// `now`, no local file path, every other value from the finding. Nothing for
// a finding without a kind (the item agrees).
std::optional<ServerMatchIssue> newServerMatchIssue(const ServerMatchFinding& finding, const QString& serverName,
                                                    const QDateTime& now);

}  // namespace vlx::match_audit
