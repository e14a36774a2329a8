/*
 * Shapes the library's films into the sorted entries, filter options and counts of the movie list.
 * One pass over the films builds an entry for each and gathers codecs, HDR formats, genres and
 * totals; a second pass moves the entries into title order and indexes them by poster.
 */
#include "app/browse/movies/movie_entries.h"

#include "app/catalog/name_order.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace vlx {

namespace {

// The set answers whether a value was seen, while the list keeps the order of first appearance.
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
    std::vector<MovieListEntry> inListOrder;
    inListOrder.reserve(movies.size());
    for (const LibraryMovie& movie : movies) {
        MovieListEntry entry = movieListEntry(movie, overrides);
        if (movie.videoCodec && !movie.videoCodec->isEmpty())
            appendDistinct(shaped.codecOptions, codecs, *movie.videoCodec);
        if (movie.hdrFormat && !movie.hdrFormat->isEmpty() && *movie.hdrFormat != u"None")
            appendDistinct(shaped.hdrOptions, hdrFormats, *movie.hdrFormat);
        for (const QString& genre : entry.genres) appendDistinct(genreList, genres, genre);
        if (entry.decisionLabel) ++shaped.needsDecisionCount;
        if (entry.matched) ++shaped.matchedCount;
        inListOrder.push_back(std::move(entry));
    }
    std::stable_sort(genreList.begin(), genreList.end(),
                     [](const QString& left, const QString& right) { return compareIgnoringCase(left, right) < 0; });
    // Appended, not assigned, so anything genreOptions already holds stays ahead of the sorted
    // genres.
    shaped.genreOptions << genreList;
    // In title order here, so that the page's filter test keeps the order and
    // never sorts. The positions are sorted, not the entries: an entry is a
    // whole row, and each is moved once.
    std::vector<size_t> order(inListOrder.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Title keys "b", "a", "c" give the positions 1, 0, 2; equal keys keep the order of the input.
    std::stable_sort(order.begin(), order.end(), [&inListOrder](size_t left, size_t right) {
        return inListOrder[left].titleKey < inListOrder[right].titleKey;
    });
    shaped.entries.reserve(order.size());
    for (size_t position : order) {
        const std::optional<QString>& url = inListOrder[position].movie.posterUrl;
        // The size before the push is the index this entry is about to get. The url refers into
        // the entry, so it must be used before the move below.
        if (url && !url->isEmpty()) shaped.entriesByPoster[*url].append(static_cast<int>(shaped.entries.size()));
        shaped.entries.push_back(std::move(inListOrder[position]));
    }
    return shaped;
}

}  // namespace vlx
