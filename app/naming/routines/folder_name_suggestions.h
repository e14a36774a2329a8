#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The small pieces with which folder-name suggestions are gathered
// (app/yard/folder_names): which suggestions are hints, how the files of one
// folder are keyed, and which of the names found is the most frequent.

// A folder name with the number of files that gave it.
struct NameCount {
    QString name;
    int count = 0;

    bool operator==(const NameCount&) const = default;
};

// Whether a suggestion of this category only comes from a film-service hint
// ("tmdb_hint"); hints are offered after every other suggestion.
bool suggestionIsHint(const QString& category);

// A file's title trimmed and lower-cased; the empty text when it has none.
QString suggestionTitleKey(const std::optional<QString>& title);

// A file's year text read as a whole number; none when it is missing or not
// a number.
std::optional<int> suggestionYear(const std::optional<QString>& yearText);

// A file's name trimmed; none when it is missing or blank.
std::optional<QString> suggestionTrimmedName(const std::optional<QString>& name);

// The entry with the larger count; the first on a tie, so that folding a list
// with it gives the most frequent name and, among equals, the earliest.
const NameCount& largerCountOf(const NameCount& first, const NameCount& second);

}  // namespace vlx
