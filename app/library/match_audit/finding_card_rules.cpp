#include "app/library/match_audit/finding_card_rules.h"

#include "app/library/match_audit/match_issue.h"

#include <QStringList>

namespace vlx::match_audit {

QString capitaliseKindWord(const QString& word) {
    if (word.isEmpty()) return word;
    // A character outside the basic plane is two UTF-16 units.
    const int first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return word.left(first).toUpper() + word.mid(first);
}

QString issueKindWords(const QString& kind) {
    QStringList words;
    for (const QString& word : kind.split(QLatin1Char('_'), Qt::SkipEmptyParts)) words << capitaliseKindWord(word);
    return words.join(QLatin1Char(' '));
}

FindingPathRow findingPathRow(const ServerMatchIssue& issue) {
    const QString local = issue.localFilePath.value_or(QString());
    FindingPathRow row;
    row.copyLabel = QStringLiteral("file path");
    row.canShowOnDisk = !local.isEmpty();
    if (row.canShowOnDisk) {
        row.copiedPath = local;
        row.copyTooltip = QStringLiteral("Copy the path on this machine");
        row.showOnDiskTooltip = QStringLiteral("Show the file on disk");
    } else {
        row.copiedPath = issue.filePath;
        row.copyTooltip = QStringLiteral("Copy the server's path");
        row.showOnDiskTooltip = QStringLiteral(
            "VLX has not matched this file to one in your library, so it does not know where it is on this machine");
    }
    return row;
}

QString findingActionName(FindingAction action) {
    return matchIssueStatusText(action == FindingAction::renamed ? MatchIssueStatus::renamed
                                                                 : MatchIssueStatus::ignored);
}

bool offersRename(const ServerMatchIssue& issue) {
    return issue.suggestedName.has_value() && !issue.suggestedName->isEmpty();
}

}  // namespace vlx::match_audit
