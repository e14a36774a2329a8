#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// What the regex tester shows for a pattern over sample lines (split at line
// feeds). Each replaced line is what a regex-replace rule with this pattern
// and replacement makes of it, {$n} and the other placeholders expanded, so
// the preview never differs from the rename.
struct RegexTesterMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    // Group 0 (the whole match) up to the pattern's last group; none for a
    // group that took no part in this match.
    QList<std::optional<QString>> groups;
};

struct RegexTesterRow {
    QString line;
    QList<RegexTesterMatch> matches;
    std::optional<QString> replaced;  // none when the replacement is empty
};

struct RegexTesterResult {
    std::optional<QString> error;
    std::optional<QString> note;  // the step-limit or risk warning
    QList<RegexTesterRow> rows;
    int totalMatches = 0;
    int matchingLines = 0;
};

RegexTesterResult evaluateRegexTester(const QString& pattern, const QString& sample, const QString& replacement,
                                      bool caseSensitive);

}  // namespace vlx
