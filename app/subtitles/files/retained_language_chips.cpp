/*
 * Builds the chip row and its summary line from a plain list of retained codes, and works out the
 * list that follows a tap. The only state is the table of offered languages; callers pass the
 * retained list in and get a changed copy back.
 */
#include "app/subtitles/files/retained_language_chips.h"

#include "app/identify/chosen_names/name_choices.h"
#include "app/subtitles/files/sidecar_name_grammar.h"

namespace vlx {

const std::vector<std::pair<QString, QString>>& retainedLanguageChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::pair<QString, QString>> choices = [] {
        const char* const codes[] = {"en", "es", "fr", "de", "it", "pt", "nl", "sv", "no", "da",
                                     "fi", "pl", "cs", "hu", "ro", "el", "tr", "ru", "uk", "ar",
                                     "he", "hi", "th", "vi", "id", "ja", "ko", "zh"};
        std::vector<std::pair<QString, QString>> made;
        for (const char* code : codes) {
            const QString twoLetters = QString::fromLatin1(code);
            // The names are the language-name table's, which knows the
            // three-letter form that Kodi writes.
            made.emplace_back(twoLetters, languageName(conventionLanguageCode(twoLetters, QStringLiteral("kodi"))));
        }
        return made;
    }();
    return choices;
}

std::vector<RetainedLanguageChip> retainedLanguageChips(const QStringList& retained) {
    std::vector<RetainedLanguageChip> chips;
    QStringList offered;
    for (const auto& [code, name] : retainedLanguageChoices()) {
        // Codes are compared exactly: a retained "EN" does not check the "en" chip but gets a chip
        // of its own below.
        offered << code;
        chips.push_back({code, QStringLiteral("%1 (%2)").arg(name, code), retained.contains(code)});
    }
    // A retained code without an offered chip still needs one, or the user could not switch it
    // off. Repeated codes share one chip.
    QStringList others;
    for (const QString& code : retained) {
        if (!offered.contains(code) && !others.contains(code)) others << code;
    }
    others.sort();
    for (const QString& code : others) chips.push_back({code, code, true});
    return chips;
}

QString retainedLanguagesSummary(const QStringList& retained) {
    const qsizetype n = retained.size();
    if (n == 0) return QStringLiteral("None selected - all languages are kept.");
    return QStringLiteral(
               "Keeping %1 language%2. Others are offered for removal when you scan below, or removed automatically if "
               "that switch is on.")
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

QStringList toggleRetainedLanguage(const QStringList& retained, const QString& code) {
    QStringList changed = retained;
    if (changed.contains(code)) {
        // Removes every copy, so one tap is enough even when the list holds the code twice.
        changed.removeAll(code);
    } else {
        changed << code;
    }
    return changed;
}

}  // namespace vlx
