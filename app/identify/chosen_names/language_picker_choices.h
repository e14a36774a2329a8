#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

// The ordered language list of a picker after one of its actions.
QStringList moveLanguageToFront(const QStringList& chosen, const QString& code);
QStringList removeLanguage(const QStringList& chosen, const QString& code);
QStringList appendLanguage(const QStringList& chosen, const QString& code);

// The label of a chosen language's chip: its name, or the code in capitals.
QString chosenLanguageLabel(const QString& code);

// The offered codes not chosen yet, each with its label in the drop-down:
// "<name> (<code>)", or the code in capitals when it has no name.
std::vector<std::pair<QString, QString>> addableLanguages(const QStringList& offered, const QStringList& chosen);

// "Add a language" once something is chosen, else "Choose a language".
QString languagePickerPlaceholder(const QStringList& chosen);

// The line under the picker: the help text, or with nothing chosen the
// warning that every <kind> track would be dropped.
struct LanguagePickerHelp {
    QString text;
    bool warning = false;
};
LanguagePickerHelp languagePickerHelp(const QStringList& chosen, const QString& helpText, const QString& kindWord);

}  // namespace vlx
