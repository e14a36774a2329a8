#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

// The languages the clean-up offers to keep, code and English name, in the
// order shown.
const std::vector<std::pair<QString, QString>>& retainedLanguageChoices();

// One chip of the retained-language row: the code it toggles, its label and
// whether it is on.
struct RetainedLanguageChip {
    QString code;
    QString label;
    bool checked = false;
    bool operator==(const RetainedLanguageChip&) const = default;
};

// A chip per offered language ("<name> (<code>)"), then one checked chip per
// retained code that is not offered, labelled with the bare code, by code.
std::vector<RetainedLanguageChip> retainedLanguageChips(const QStringList& retained);

// The line above the chips.
QString retainedLanguagesSummary(const QStringList& retained);

// The retained set after a tap on `code`'s chip: without it when it was
// there, else with it added at the end.
QStringList toggleRetainedLanguage(const QStringList& retained, const QString& code);

}  // namespace vlx
