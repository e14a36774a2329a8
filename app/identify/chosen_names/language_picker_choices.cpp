/*
 * Works out a language picker's next list and its texts from plain values, keeping no state. The
 * three list functions leave their input untouched and return a new list, so the caller has to
 * store the result.
 */
#include "app/identify/chosen_names/language_picker_choices.h"

#include "app/identify/chosen_names/name_choices.h"

namespace vlx {

QStringList moveLanguageToFront(const QStringList& chosen, const QString& code) {
    // The code goes in first whether or not it was chosen before, and repeats of it are skipped.
    QStringList moved{code};
    for (const QString& other : chosen) {
        if (other != code) moved << other;
    }
    return moved;
}

QStringList removeLanguage(const QStringList& chosen, const QString& code) {
    QStringList kept = chosen;
    kept.removeAll(code);
    return kept;
}

QStringList appendLanguage(const QStringList& chosen, const QString& code) {
    // An already chosen code keeps its place in the order.
    if (chosen.contains(code)) return chosen;
    return chosen + QStringList{code};
}

QString chosenLanguageLabel(const QString& code) {
    return languageName(code);
}

std::vector<std::pair<QString, QString>> addableLanguages(const QStringList& offered, const QStringList& chosen) {
    std::vector<std::pair<QString, QString>> addable;
    for (const QString& code : offered) {
        if (chosen.contains(code)) continue;
        const QString name = languageName(code);
        // languageName falls back to the code in capitals, so equality with that means no name is
        // known: "eng" becomes "English (eng)", while "xyz" becomes plain "XYZ".
        const bool named = name != code.trimmed().toUpper();
        addable.emplace_back(code, named ? QStringLiteral("%1 (%2)").arg(name, code) : name);
    }
    return addable;
}

QString languagePickerPlaceholder(const QStringList& chosen) {
    return chosen.isEmpty() ? QStringLiteral("Choose a language") : QStringLiteral("Add a language");
}

LanguagePickerHelp languagePickerHelp(const QStringList& chosen, const QString& helpText, const QString& kindWord) {
    if (!chosen.isEmpty()) return {helpText, false};
    return {QStringLiteral("No languages kept: every %1 track would be dropped.").arg(kindWord), true};
}

}  // namespace vlx
