/*
 * Translates issue kinds and statuses to their stored words and builds a storable issue from a
 * finding. One table for each enum holds the words, and two small templates search them, so
 * writing and reading a kind use the same pairs. `newServerMatchIssue` uses these words to fill
 * the kind and the status of a new issue.
 */
#include "app/match_audit/match_issue.h"

#include <array>
#include <utility>

namespace vlx::match_audit {

namespace {

// These words are what stored rows hold, so changing one makes existing rows with the old word
// unreadable as a kind. A new kind needs an entry here and a larger array size.
constexpr std::array<std::pair<MatchIssueKind, const char*>, 8> kIssueKindWords{{
    {MatchIssueKind::wrongMatch, "wrong_match"},
    {MatchIssueKind::noMatch, "no_match"},
    {MatchIssueKind::noMatchManual, "no_match_manual"},
    {MatchIssueKind::seasonEpisodeMismatch, "se_mismatch"},
    {MatchIssueKind::idMismatch, "id_mismatch"},
    {MatchIssueKind::titleMismatch, "title_mismatch"},
    {MatchIssueKind::missingLocalId, "missing_local_id"},
    {MatchIssueKind::unverifiedMatch, "unverified_match"},
}};

constexpr std::array<std::pair<MatchIssueStatus, const char*>, 5> kIssueStatusWords{{
    {MatchIssueStatus::open, "open"},
    {MatchIssueStatus::ignored, "ignored"},
    {MatchIssueStatus::cleared, "cleared"},
    {MatchIssueStatus::fixedOnServer, "fixed_on_server"},
    {MatchIssueStatus::renamed, "renamed"},
}};

// A value without an entry in the table gives an empty string, not an error.
template <class Enum, std::size_t N>
QString issueWordOf(const std::array<std::pair<Enum, const char*>, N>& words, Enum value) {
    for (const auto& [entry, word] : words)
        if (entry == value) return QString::fromLatin1(word);
    return {};
}

// The comparison is case-sensitive: "no_match" gives `noMatch`, while "No_Match" gives nothing.
template <class Enum, std::size_t N>
std::optional<Enum> issueWordValue(const std::array<std::pair<Enum, const char*>, N>& words, const QString& text) {
    for (const auto& [entry, word] : words)
        if (text == QLatin1String(word)) return entry;
    return std::nullopt;
}

}  // namespace

QString matchIssueKindText(MatchIssueKind kind) {
    return issueWordOf(kIssueKindWords, kind);
}
std::optional<MatchIssueKind> matchIssueKindFromText(const QString& text) {
    return issueWordValue(kIssueKindWords, text);
}
QString matchIssueStatusText(MatchIssueStatus status) {
    return issueWordOf(kIssueStatusWords, status);
}

std::optional<MatchIssueKind> issueKindOf(const ServerMatchIssue& issue) {
    return matchIssueKindFromText(issue.issueType);
}

std::optional<ServerMatchIssue> newServerMatchIssue(const ServerMatchFinding& finding, const QString& serverName,
                                                    const QDateTime& now) {
    // An agreeing item has no kind to store, so callers must test the result unless they have
    // already checked `issueType`.
    if (!finding.issueType) return std::nullopt;
    ServerMatchIssue issue;
    // A new issue keeps 0; `storeScanFindings` replaces it with the id of the stored row when it
    // updates one.
    issue.id = 0;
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
    // Left out even when the finding has a path; the match scan sets it afterwards in
    // `issueOfFinding`.
    issue.localFilePath = std::nullopt;
    issue.issueType = matchIssueKindText(*finding.issueType);
    issue.suggestedName = finding.suggestedName;
    issue.notes = finding.notes;
    issue.status = matchIssueStatusText(MatchIssueStatus::open);
    issue.detectedAt = now;
    return issue;
}

}  // namespace vlx::match_audit
