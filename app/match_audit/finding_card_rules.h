#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QString>

namespace vlx::match_audit {

// What the small controls of a server match finding's card do and say,
// decided without the card.

// A kind word with its first character in capitals, the rest as it is.
QString capitaliseKindWord(const QString& word);
// The label of an issue kind that has none of its own: its "_"-separated
// words, empty ones dropped, each capitalised, joined by single spaces.
QString issueKindWords(const QString& kind);

// The badge of an issue's kind on its card ("Wrong match", "Needs
// attention", …; a kind without a label of its own: `issueKindWords`) and the
// colour that marks it.
enum class IssueKindColour { warning, error, amber, secondary };
enum class IssueKindSymbol { seMismatch, idMismatch, rename, warning, noMatch, help };
struct IssueKindBadge {
    QString label;
    IssueKindColour colour = IssueKindColour::secondary;
    IssueKindSymbol symbol = IssueKindSymbol::warning;
};
IssueKindBadge issueKindBadge(const QString& issueType);

// The file path row: the path on this machine when the finding has one,
// else the server's; the label of the copy notice ("file path"), the copy
// button's tooltip, whether and how the file can be shown on disk, and the
// line under it: the local folder, else "on <server>: <server's folder>".
struct FindingPathRow {
    QString copiedPath;
    QString folderText;
    QString copyLabel;
    QString copyTooltip;
    bool canShowOnDisk = false;
    QString showOnDiskTooltip;
};
FindingPathRow findingPathRow(const ServerMatchIssue& issue);

// "Rename the file" is offered only for a finding with a suggested name.
bool offersRename(const ServerMatchIssue& issue);

}  // namespace vlx::match_audit
