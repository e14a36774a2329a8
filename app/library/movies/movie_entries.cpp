/*
 * Turns the library's films into sorted list entries in one pass, gathering the filter options and
 * the counts on the way. The pass needs the films in library order only for the order of the codec
 * and HDR options; genres and entries are sorted afterwards. The poster index comes last because
 * it stores positions in the sorted list.
 */
#include "app/library/movies/movie_entries.h"

#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

void appendDistinct(QStringList& list, QSet<QString>& seen, const QString& value) {
    if (!seen.contains(value)) {
        seen.insert(value);
        list << value;
    }
}

}  // namespace

MovieEntries shapeMovieEntries(const std::vector<LibraryMovie>& movies, const MovieTitleOverrides& overrides) {
    MovieEntries shaped;
    QSet<QString> codecs;
    QSet<QString> hdrFormats;
    QSet<QString> genres;
    QStringList genreList;
    shaped.entries.reserve(movies.size());
    for (const LibraryMovie& movie : movies) {
        MovieListEntry entry = movieListEntry(movie, overrides);
        if (movie.videoCodec && !movie.videoCodec->isEmpty())
            appendDistinct(shaped.codecOptions, codecs, *movie.videoCodec);
        if (movie.hdrFormat && !movie.hdrFormat->isEmpty() && *movie.hdrFormat != u"None")
            appendDistinct(shaped.hdrOptions, hdrFormats, *movie.hdrFormat);
        for (const QString& genre : entry.genres) appendDistinct(genreList, genres, genre);
        if (entry.decisionLabel) ++shaped.needsDecisionCount;
        if (entry.matched) ++shaped.matchedCount;
        shaped.entries.push_back(std::move(entry));
    }
    // The genres are told apart by case but sorted without it, so "Drama" and "drama" both stay,
    // side by side in the order they were first seen.
    std::stable_sort(genreList.begin(), genreList.end(),
                     [](const QString& left, const QString& right) { return left.toLower() < right.toLower(); });
    shaped.genreOptions << genreList;
    // In title order here, so that the page's filter test keeps the order and never sorts.
    std::stable_sort(
        shaped.entries.begin(), shaped.entries.end(),
        [](const MovieListEntry& left, const MovieListEntry& right) { return left.titleKey < right.titleKey; });
    for (size_t entry = 0; entry < shaped.entries.size(); ++entry) {
        const std::optional<QString>& url = shaped.entries[entry].movie.posterUrl;
        // Films that share a poster address share one key: with entries 2 and 5 using it, the
        // value holds 2 and 5. Sorting the entries again would make these positions wrong.
        if (url && !url->isEmpty()) shaped.entriesByPoster[*url].append(static_cast<int>(entry));
    }
    return shaped;
}

}  // namespace vlx
