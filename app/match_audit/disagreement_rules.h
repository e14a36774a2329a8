#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/identify/metadata/match_id_links.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vlx::match_audit {

// How a stored disagreement between a server and the library reads, in the
// order of the chips and sections of the list.
enum class DisagreementKind { wrongEpisode, differentTitles, notIdentified, looseMatch, spellingOnly };
inline constexpr DisagreementKind kDisagreementKinds[] = {
    DisagreementKind::wrongEpisode, DisagreementKind::differentTitles, DisagreementKind::notIdentified,
    DisagreementKind::looseMatch, DisagreementKind::spellingOnly};

// The ways out of a disagreement, in the order of the More menu.
enum class AdviceAction { fixOnServer, renameFile, watchHere, ignore, identify };
inline constexpr AdviceAction kAdviceActions[] = {AdviceAction::fixOnServer, AdviceAction::renameFile,
                                                  AdviceAction::watchHere, AdviceAction::ignore,
                                                  AdviceAction::identify};

QString disagreementKindLabel(DisagreementKind kind);
QString disagreementKindDescription(DisagreementKind kind);
// The value name ("wrongEpisode"), as group keys hold it.
QString disagreementKindName(DisagreementKind kind);
// "Fix on Plex", "Rename the file", "Watch here", "Ignore", "Identify".
QString adviceActionLabel(AdviceAction action, const QString& serverType);

// What the list recommends for a disagreement, and why.
struct DisagreementAdvice {
    DisagreementKind kind = DisagreementKind::looseMatch;
    AdviceAction action = AdviceAction::watchHere;
    QString text;

    bool operator==(const DisagreementAdvice&) const = default;
};
DisagreementAdvice classifyDisagreement(const ServerMatchIssue& issue);
// Whether the action applies to the issue; a gone file cannot be renamed.
bool isActionAvailable(AdviceAction action, const ServerMatchIssue& issue, bool fileGone);
// The sentence of a row whose file is no longer on this computer.
QString fileGoneNotice();

// Season and episode read out of a file name (S01E02, 1x02 is not one;
// "102 …" at the start is season 1, episode 2).
std::optional<std::pair<int, int>> seasonEpisodeFromFileName(const QString& path);
// The words of a title for comparison: lower case, "&" read as "and", runs
// of other characters one blank, numbers of up to three digits as English
// words, one leading "the" dropped.
QStringList titleTokens(const QString& title);
// "twenty one", "one hundred and five" (0..999).
QStringList numberWords(int n);
// The same title written differently (containment, a small edit distance,
// or most of the words shared).
bool titlesNearlyEqual(const QString& a, const QString& b);

// What the user chose to see of the list.
enum class DisagreementSort { byTitle, byRows };
struct DisagreementListState {
    std::optional<DisagreementKind> selectedKind;
    QString filterText;
    DisagreementSort sort = DisagreementSort::byTitle;
    QSet<DisagreementKind> collapsedKinds{DisagreementKind::spellingOnly};
    QSet<QString> expandedGroups;  // "<kind value name>|<title>"
};

// One line of the list: a kind's header, a title's group header, or an issue.
struct DisagreementRow {
    enum class Type { kindHeader, groupHeader, issue } type = Type::issue;
    DisagreementKind kind = DisagreementKind::looseMatch;
    int count = 0;              // headers: the issues under them
    QString title;              // group header: the title
    QString groupKey;           // group header: "<kind value name>|<title>"
    bool open = false;          // headers: unfolded
    std::size_t issueIndex = 0;  // issue: its place in the list given
};
// The rows for the list as the user sees it: each kind with issues under its
// header, titles A–Z or by number of issues, a title of three or more issues
// folded under a header.
std::vector<DisagreementRow> buildDisagreementRows(const std::vector<ServerMatchIssue>& issues,
                                                   const DisagreementListState& state);
// The issues of each kind before filtering.
std::vector<std::pair<DisagreementKind, int>> disagreementCounts(const std::vector<ServerMatchIssue>& issues);
// "Local title", else the server title, trimmed; "Untitled" when empty.
QString disagreementGroupTitle(const ServerMatchIssue& issue);

enum class DisagreementSide { server, local };
// The TheTVDB and TMDB pages of one side's ids: series pages for TV (both
// sides hold the show's ids), film pages otherwise.
std::vector<MatchIdLink> issueLinks(const ServerMatchIssue& issue, DisagreementSide side);

}  // namespace vlx::match_audit
