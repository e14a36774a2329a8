#pragma once

#include "app/core/json_fields.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/name_agreement.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class VlxProxy;

// A film of the service picked for a row.
struct MoviePick {
    QString imageUrl;
    qint64 filmId = 0;
    bool operator==(const MoviePick&) const = default;
};

// A film found by a shortened form of the name, with how alike its name is (0 to 1).
struct MovieCandidate {
    QString imageUrl;
    double score = 0;
    qint64 filmId = 0;
    bool operator==(const MovieCandidate&) const = default;
};

// What one film look-up found.
struct MovieLookupOutcome {
    std::optional<QString> failureCode;  // a search failed: neither a match nor a miss
    bool fromVariants = false;           // picked by the ranking of shortened names
    std::optional<MoviePick> match;
    std::vector<SearchHitRecord> results;  // the search results the outcome refers to
    std::optional<qint64> filmMinutes;   // the picked film's running time
};

struct MovieLookupName {
    QString name;
    std::optional<int> year;
};

// The name and year a row is looked up by: the film parser's reading of its
// file name, else its stored title (dots and underscores read as spaces) and year.
MovieLookupName movieLookupName(const LibraryMovie& row);

// The first result whose name has the name's look-up key, within a year of
// the file's year when both are known; else the lone result whose name agrees
// once dressed.
std::optional<MoviePick> pickMovieStrict(const QString& name, std::optional<int> year,
                                         const std::vector<SearchHitRecord>& results);

// `pickMovieStrict`, else, for a name in a non-Latin script, a result
// confirmed by its name fetched in that script's languages.
std::optional<MoviePick> pickMovieWithFallback(const QString& name, std::optional<int> year,
                                               const std::vector<SearchHitRecord>& results,
                                               const NativeRecordFetch& fetch);

// Results whose names are at least 0.85 alike the name (by letters or by
// words), best first; none for a name whose stripped key is shorter than 6.
std::vector<MovieCandidate> rankVariantCandidates(const QString& name, std::optional<int> year,
                                                  const std::vector<SearchHitRecord>& results);

// How alike two texts are word by word, weighted by word length (0 to 1).
double tokenSimilarity(const QString& a, const QString& b);
double weightedTokenMatch(const QStringList& words, const QStringList& otherWords);

// The ranked candidate whose running time fits the file best; nothing when
// the first two are too close to call.
std::optional<MovieCandidate> pickVariantCandidate(const std::vector<MovieCandidate>& candidates,
                                                   std::optional<double> fileMinutes,
                                                   const std::map<qint64, std::optional<qint64>>& runtimes);

// The overview and year of the matched film, both read from the one result
// that carries the film id (read as the pick reads it).
QString matchedOverview(const std::vector<SearchHitRecord>& results, qint64 filmId);
std::optional<int> matchedYear(const std::vector<SearchHitRecord>& results, qint64 filmId);

// Looks a film up by its name: the name, its spelling variants, the name with
// its year, then shortened forms; the first query that decides ends the
// look-up. Blocking (the metadata service).
class MovieMatcher {
public:
    explicit MovieMatcher(VlxProxy& proxy) : proxy_(proxy) {}

    MovieLookupOutcome matchMovie(const QString& name, std::optional<int> year, std::optional<double> fileMinutes);
    // The film's running time, asked only when the file's is known.
    std::optional<qint64> filmRuntime(qint64 filmId, std::optional<double> fileMinutes);

private:
    VlxProxy& proxy_;
};

}  // namespace vlx
