/*
 * Works out the facts of one film and tests them against the page's choices. movieListEntry does
 * the costly part, parsing genres and looking up names, and moviesFilter then only compares the
 * stored results.
 */
#include "app/browse/movies/movies_filter.h"

#include "app/browse/movies/film_details_text.h"
#include "app/browse/movies/movie_facts.h"

namespace vlx {

MovieListEntry movieListEntry(const LibraryMovie& movie, const MovieTitleOverrides& overrides) {
    MovieListEntry entry;
    entry.movie = movie;
    entry.displayTitle = movieDisplayTitle(movie, movieTitleOverride(overrides, movie.tmdbId, movie.tvdbId));
    entry.titleKey = movieTitleKey(entry.displayTitle);
    entry.genres = parseGenres(movie.genresJson);
    entry.decisionLabel = matchStatusLabel(matchFactsOf(movie));
    // Needs decisionLabel set above. A "Matched" film at confidence 40 not confirmed by the user
    // has a label, so it is not counted as matched as well.
    entry.matched = effectiveMovieStatus(movie) == u"Matched" && !entry.decisionLabel;
    entry.nameConflict = movieNameConflict(overrides, movie.tmdbId, movie.tvdbId);
    return entry;
}

bool moviesFilter(const MovieListEntry& film, const MoviesFilterChoices& choices, const DuplicatesIndex& duplicates) {
    const LibraryMovie& movie = film.movie;
    if (choices.duplicatesOnly && !duplicates.contains(movie.filePath)) return false;
    if (choices.needsDecisionOnly && !film.decisionLabel) return false;
    if (choices.matchedOnly && !film.matched) return false;
    // titleKey is in lower case, so the search text must be too: "Alien" would never be found in
    // "alien".
    if (!choices.searchText.isEmpty() && !film.titleKey.contains(choices.searchText)) return false;
    if (choices.resolution != kAllChoice && movie.resolution != choices.resolution) return false;
    // A film without a codec goes by "Unknown", so that choice finds it.
    if (choices.codec != kAllChoice && movie.videoCodec.value_or(QStringLiteral("Unknown")) != choices.codec) {
        return false;
    }
    // "HDR" and "SDR" test the flag; another choice must equal the film's format name exactly.
    if (choices.hdr == u"HDR") {
        if (!movie.isHdr) return false;
    } else if (choices.hdr == u"SDR") {
        if (movie.isHdr) return false;
    } else if (choices.hdr != kAllChoice && movie.hdrFormat != choices.hdr) {
        return false;
    }
    if (choices.genre != kAllChoice && !film.genres.contains(choices.genre)) return false;
    return true;
}

}  // namespace vlx
