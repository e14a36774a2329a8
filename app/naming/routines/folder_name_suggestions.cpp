/*
 * Turns optional title, year and name texts into values that can be compared, and picks the larger
 * of two name counts.
 */
#include "app/naming/routines/folder_name_suggestions.h"

namespace vlx {

bool suggestionIsHint(const QString& category) {
    return category == u"tmdb_hint";
}

QString suggestionTitleKey(const std::optional<QString>& title) {
    return title ? title->trimmed().toLower() : QString();
}

std::optional<int> suggestionYear(const std::optional<QString>& yearText) {
    if (!yearText) return std::nullopt;
    bool ok = false;
    // toInt() allows no trailing text: " 1999 " gives 1999, "1999a" gives none.
    const int year = yearText->trimmed().toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

std::optional<QString> suggestionTrimmedName(const std::optional<QString>& name) {
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

const NameCount& largerCountOf(const NameCount& first, const NameCount& second) {
    // The result refers to one of the arguments, so it must not outlive them.
    return second.count > first.count ? second : first;
}

}  // namespace vlx
