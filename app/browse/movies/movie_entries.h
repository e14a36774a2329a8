#pragma once

#include "app/browse/movies/movie_title_overrides.h"
#include "app/browse/movies/movies_filter.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <vector>

namespace vlx {

// One film list as the Movies page shows it: the entries in title order
// (films of equal titles in list order), what the codec, HDR and genre
// controls offer, and the match counts. Worked out off the UI thread, then
// taken over by the page state in one swap; the duplicate count is left to
// the state, whose duplicates change on their own.
struct MovieEntries {
    std::vector<MovieListEntry> entries;
    // In the order the film list first names them.
    QStringList codecOptions{kAllChoice};
    QStringList hdrOptions{kAllChoice, QStringLiteral("HDR"), QStringLiteral("SDR")};
    // By their lower-case names.
    QStringList genreOptions{kAllChoice};
    int needsDecisionCount = 0;
    int matchedCount = 0;
    // The entries that show each poster address, for the pictures that arrive later.
    QHash<QString, QList<int>> entriesByPoster;
};

// The entries of `movies` under the users' chosen titles. Pure; blocks on
// nothing, but takes long enough for a large library that the UI thread
// leaves it to a worker.
MovieEntries shapeMovieEntries(const std::vector<LibraryMovie>& movies, const MovieTitleOverrides& overrides);

}  // namespace vlx
