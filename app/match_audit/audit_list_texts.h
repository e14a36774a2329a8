#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/match_checker_state.h"
#include "app/match_audit/match_issue.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::match_audit {

struct AuditFixOutcome;

// What the Match Checker page says in its server audit mode, decided
// without the page.

// The colour that marks a section's kind.
enum class AuditSectionColour { red, orange, neutral };

// One section of a server's block: the issues of one kind.
struct AuditListSection {
    MatchIssueKind kind;
    QString title;
    QString subtitle;
    bool groupedByShow = false;
    QString noun;  // what a group of it needs
    AuditSectionColour colour = AuditSectionColour::neutral;
};
// "Wrong match", "No match — VLX can identify", "Needs manual attention".
const std::vector<AuditListSection>& auditListSections();

// An empty list's title and text: before any audit, or after one that found
// nothing. Nothing when there are issues to list.
struct AuditListEmptyState {
    QString title;
    QString text;
};
std::optional<AuditListEmptyState> auditListEmptyState(const MatchCheckerState& state);
// The list after an audit that read no server: none saved ("No server connected", and how to
// add one), or none that answered.
AuditListEmptyState noServerAudited(int savedServers);

// Which issues the list shows.
enum class MediaFilter { all, movies, tv };
// "All", "Movies", "TV".
QString mediaFilterText(MediaFilter filter);
// An issue counts as TV when it has a server or a local season.
bool isTvIssue(const ServerMatchIssue& issue);
std::vector<ServerMatchIssue> filteredIssues(const std::vector<ServerMatchIssue>& issues, MediaFilter filter);
// The list when the filter leaves nothing of the issues: "No <filter>
// issues" and a sentence naming the filter in lower case.
AuditListEmptyState filterEmptyState(MediaFilter filter);

// "Audited <n> item(s)", with " · <k> skipped (no file path to check)".
QString auditSummaryText(int audited, int skippedNoPath);

// While an audit runs: "<done> of <total> checked  ·  <label>", or before the
// total is known "Reading the list from <label or your server>…".
QString auditProgressText(const MatchCheckerState& state);

// "Has not run automatically yet", else "Last automatic run: <m>m ago",
// "<h>h ago" or "<d>d ago".
QString autoRunLabel(const std::optional<QDateTime>& lastRun, const QDateTime& now);

// The page of an issue's item in its server's own web app and the label of
// the button that opens it: Plex's hosted app for a Plex server with a known
// machine identifier, the saved address's web client for Jellyfin and Emby.
// Nothing without the server's item id or those.
struct IssueWebLink {
    QString address;
    QString label;  // "Watch in Plex", "View in Jellyfin", "View in Emby"
};
std::optional<IssueWebLink> issueWebLink(const ServerMatchIssue& issue, const QMap<QString, QString>& machineIds,
                                         const QMap<QString, QString>& serverBaseUrls);

// The notice once a library scan started from the page has ended and its
// server was audited again: "<server> scan finished — re-audited", a warning
// saying the re-check did not finish, with the first three lines of the
// error, when the audit failed.
struct ScanRecheckNotice {
    QString title;
    bool warning = false;
    QString body;
};
ScanRecheckNotice scanRecheckNotice(const QString& serverName, const std::optional<QString>& error);

// The lines of the confirmation before a fix of an audit issue.
QStringList fixConfirmationLines(const ServerMatchIssue& issue);

// A server with this many issues of "no_match" and "no_match_manual" or more
// gets the hint to scan its library first.
inline constexpr int kUnmatchedHintThreshold = 50;
int unmatchedIssueCount(const std::vector<ServerMatchIssue>& issues);
QString unmatchedHintText(const QString& serverName, int unmatched);

// Watching a server's library scan until it ends: polled every 15 s after
// a first wait of 10 s, at most 60 times. It ends after the second quiet
// answer in a row once the server was seen busy, or the fourth when it
// never was.
class ServerScanWatch {
public:
    static constexpr int kMaxPolls = 60;
    // Takes one poll's answer; true when the watch is over.
    bool answer(bool busy);

private:
    bool seenBusy_ = false;
    int quiet_ = 0;
    int polls_ = 0;
};

// A title with " S<ss>E<ee>" when both numbers are there; "Unknown" without
// a title.
QString evidenceText(const std::optional<QString>& title, const std::optional<qint64>& season,
                     const std::optional<qint64>& episode);

// The issues of a section by show (their local title, else the server's,
// else "Unknown"), shows in ascending order, list order kept within a show.
std::vector<std::pair<QString, std::vector<ServerMatchIssue>>> issuesByShow(
    const std::vector<ServerMatchIssue>& issues);
// A show with more issues than this gets a header that can fold them.
inline constexpr std::size_t kUngroupedShowIssues = 3;
// Groups are open by default in a section of at most this many issues.
inline constexpr std::size_t kOpenGroupsUpTo = 200;
// "<n> need(s) <noun>".
QString groupCountText(int issues, const QString& noun);

// What the user folded in the server audit list, kept for the page's life:
// server blocks by name, sections by "<server name>|<section title>", so the
// same section of two servers folds apart.
class AuditListFolds {
public:
    bool serverFolded(const QString& serverName) const { return servers_.contains(serverName); }
    void toggleServer(const QString& serverName);
    bool sectionFolded(const QString& serverName, const QString& sectionTitle) const {
        return sections_.contains(sectionKey(serverName, sectionTitle));
    }
    void toggleSection(const QString& serverName, const QString& sectionTitle);
    static QString sectionKey(const QString& serverName, const QString& sectionTitle) {
        return serverName + u'|' + sectionTitle;
    }

private:
    QSet<QString> servers_;
    QSet<QString> sections_;
};

// The issues of each server name, names in ascending order, list order kept.
std::vector<std::pair<QString, std::vector<ServerMatchIssue>>> issuesByServer(
    const std::vector<ServerMatchIssue>& issues);

// The lines of a fix run's "Fixed <n> of <N>" notice that apply: why some
// failed, how long the changes took when slow, which servers did not
// refresh; empty when none applies.
QString fixRunNoticeBody(const AuditFixOutcome& outcome);

}  // namespace vlx::match_audit
