#include "app/subtitles/files/retained_language_chips.h"

namespace vlx {

const std::vector<std::pair<QString, QString>>& retainedLanguageChoices() {
    static const std::vector<std::pair<QString, QString>> choices = [] {
        const char* const table[][2] = {
            {"en", "English"},    {"es", "Spanish"}, {"fr", "French"},  {"de", "German"},     {"it", "Italian"},
            {"pt", "Portuguese"}, {"nl", "Dutch"},   {"sv", "Swedish"}, {"no", "Norwegian"},  {"da", "Danish"},
            {"fi", "Finnish"},    {"pl", "Polish"},  {"cs", "Czech"},   {"hu", "Hungarian"},  {"ro", "Romanian"},
            {"el", "Greek"},      {"tr", "Turkish"}, {"ru", "Russian"}, {"uk", "Ukrainian"},  {"ar", "Arabic"},
            {"he", "Hebrew"},     {"hi", "Hindi"},   {"th", "Thai"},    {"vi", "Vietnamese"}, {"id", "Indonesian"},
            {"ja", "Japanese"},   {"ko", "Korean"},  {"zh", "Chinese"}};
        std::vector<std::pair<QString, QString>> made;
        for (const auto& row : table) made.emplace_back(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
        return made;
    }();
    return choices;
}

std::vector<RetainedLanguageChip> retainedLanguageChips(const QStringList& retained) {
    std::vector<RetainedLanguageChip> chips;
    QStringList offered;
    for (const auto& [code, name] : retainedLanguageChoices()) {
        offered << code;
        chips.push_back({code, QStringLiteral("%1 (%2)").arg(name, code), retained.contains(code)});
    }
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
        changed.removeAll(code);
    } else {
        changed << code;
    }
    return changed;
}

}  // namespace vlx
