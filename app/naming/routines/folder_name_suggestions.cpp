#include "app/naming/routines/folder_name_suggestions.h"

#include <algorithm>

namespace vlx {

bool suggestionIsHint(const FolderNameSuggestion& suggestion) {
    return suggestion.source == u"tmdb_hint";
}

QList<FolderNameSuggestion> hintsLast(const QList<FolderNameSuggestion>& suggestions) {
    QList<FolderNameSuggestion> ordered = suggestions;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const FolderNameSuggestion& s) { return !suggestionIsHint(s); });
    return ordered;
}

QString suggestionTitleKey(const std::optional<QString>& title) {
    return title ? title->trimmed().toLower() : QString();
}

std::optional<int> suggestionYear(const std::optional<QString>& yearText) {
    if (!yearText) return std::nullopt;
    bool ok = false;
    const int year = yearText->trimmed().toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

std::optional<QString> suggestionTrimmedName(const std::optional<QString>& name) {
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

const NameCount& largerCountOf(const NameCount& first, const NameCount& second) {
    return second.count > first.count ? second : first;
}

}  // namespace vlx
