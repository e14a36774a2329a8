#pragma once

#include "app/browse/movies/movie_title_overrides.h"
#include "app/db/tables/library_movies.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// A film with the facts the page filters, sorts and groups by, worked out
// once when the film list or the title overrides change, so that a keystroke
// only compares texts.
struct MovieListEntry {
    LibraryMovie movie;
    QString displayTitle;
    QString titleKey;  // the display title in lower case
    QStringList genres;
    std::optional<QString> decisionLabel;  // `matchStatusLabel`
    // "Matched", or "Unknown" with a TMDB id other than 0, and no decision label.
    bool matched = false;
    // The chosen name is held back for a clash (`movieNameConflict`).
    bool nameConflict = false;
};
MovieListEntry movieListEntry(const LibraryMovie& movie, const MovieTitleOverrides& overrides);

// File path → copies in its duplicate group.
using DuplicatesIndex = QHash<QString, int>;

inline const QString kAllChoice = QStringLiteral("All");

// The choices in force for the filter test. Choices that no longer apply (a
// duplicates-only choice with no duplicates, a genre no film has) are passed
// as not in force by the page state.
struct MoviesFilterChoices {
    QString searchText;  // in lower case
    QString resolution = kAllChoice;
    QString codec = kAllChoice;
    QString hdr = kAllChoice;
    QString genre = kAllChoice;
    bool needsDecisionOnly = false;
    bool matchedOnly = false;
    bool duplicatesOnly = false;
};

// Whether a film passes every filter choice.
bool moviesFilter(const MovieListEntry& film, const MoviesFilterChoices& choices, const DuplicatesIndex& duplicates);

}  // namespace vlx
