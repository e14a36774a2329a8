/*
 * Finds the one film that a file name stands for among the search results of a metadata service. A
 * row is first reduced to a name and year; matchMovie then sends a list of queries, from the full
 * name to shortened forms, and judges each answer in turn. The strict rules come first, then the
 * names fetched in the file's own language, and for shortened forms a ranking by likeness and
 * running time. Every rule compares with the full name and not with the query text, and ids that
 * are absent or 0 are never picked.
 */
#include "app/identify/movie_lookup.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/search_title_variants.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/detail_records.h"
#include "app/identify/identify_run.h"
#include "app/identify/match_confidence.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/identify/name_agreement.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vlx {

namespace {

constexpr double kVariantScoreFloor = 0.85;
constexpr double kTooCloseToCall = 0.02;
constexpr int kMinimumVariantKeyLength = 6;

// A missing year on either side never clashes, and one year of difference is allowed: 1999 goes
// with 2000 but not with 2001.
bool yearsClash(std::optional<int> fileYear, std::optional<int> resultYear) {
    return fileYear && resultYear && std::abs(*fileYear - *resultYear) > 1;
}

QStringList wordsOf(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

const SearchHitRecord* resultWithFilmId(const std::vector<SearchHitRecord>& results, qint64 filmId) {
    for (const SearchHitRecord& result : results)
        if (result.tvdbId == filmId) return &result;
    return nullptr;
}

}  // namespace

MovieLookupName movieLookupName(const LibraryMovie& row) {
    const ParsedContext parsed = parseMediaName(row.fileName, row.filePath, MediaKind::Movie);
    const QString parsedName = parsed.showName.trimmed();
    // Once the parser gives a name, the stored year is not consulted, even if the parser found no
    // year: name and year come from the same source.
    if (!parsedName.isEmpty()) {
        bool ok = false;
        const int year = parsed.year.value_or(QString()).toInt(&ok);
        return {parsedName, ok ? std::optional<int>(year) : std::nullopt};
    }
    static const QRegularExpression dotsAndUnderscores(QStringLiteral("[._]+"));
    const QString title = row.title.value_or(QString()).replace(dotsAndUnderscores, QStringLiteral(" ")).trimmed();
    bool ok = false;
    const int year = row.year.value_or(QString()).trimmed().toInt(&ok);
    return {title, ok ? std::optional<int>(year) : std::nullopt};
}

std::optional<MoviePick> pickMovieStrict(const QString& name, std::optional<int> year,
                                         const std::vector<SearchHitRecord>& results) {
    const QString key = withoutSpaces(seriesMatchKey(name));
    // An empty key would equal the key of any result name that also reduces to nothing.
    if (key.isEmpty()) return std::nullopt;
    for (const SearchHitRecord& result : results) {
        const QStringList names = recordNames(result.names);
        const bool named = std::any_of(names.begin(), names.end(), [&key](const QString& candidate) {
            return withoutSpaces(seriesMatchKey(candidate)) == key;
        });
        // A clashing year moves on to the next result, so of two films with the same name the one
        // that fits the file's year is found.
        if (!named || yearsClash(year, result.year)) continue;
        const auto id = result.tvdbId;
        if (!id || *id == 0) continue;
        return MoviePick{result.imageUrl, *id};
    }
    // Dressed titles are compared only for a lone result; with several, one title without its
    // article or number could fit more than one film.
    if (results.size() != 1) return std::nullopt;
    const SearchHitRecord& lone = results.front();
    const auto id = lone.tvdbId;
    if (!id || *id == 0 || yearsClash(year, lone.year)) return std::nullopt;
    const QStringList names = recordNames(lone.names);
    const bool agrees = std::any_of(names.begin(), names.end(),
                                    [&name](const QString& candidate) { return dressedTitlesAgree(name, candidate); });
    if (!agrees) return std::nullopt;
    return MoviePick{lone.imageUrl, *id};
}

std::optional<MoviePick> pickMovieWithFallback(const QString& name, std::optional<int> year,
                                               const std::vector<SearchHitRecord>& results,
                                               const NativeRecordFetch& fetch) {
    if (auto strict = pickMovieStrict(name, year, results)) return strict;
    if (!hasNonLatinLetter(name)) return std::nullopt;
    // The year is checked here because the language fetches don't look at it. The scorer gets the
    // number that is left: with three results of which two clash it is 1, which admits the dressed
    // comparison.
    std::vector<SearchHitRecord> fitting;
    for (const SearchHitRecord& result : results)
        if (!yearsClash(year, result.year)) fitting.push_back(result);
    const auto confirmed =
        pickByNativeLanguage(name, fitting, nativeNameScore(static_cast<int>(fitting.size())), fetch, 100);
    if (!confirmed) return std::nullopt;
    return MoviePick{confirmed->record.imageUrl, confirmed->id};
}

// Each word counts by its length with its best counterpart. For "matrix" against "matrix reloaded"
// the result is 1; the other way round it is (6 + 8 × s) / 14, where s is the likeness of
// "reloaded" to "matrix".
double weightedTokenMatch(const QStringList& words, const QStringList& otherWords) {
    double weighted = 0;
    qint64 lengths = 0;
    for (const QString& word : words) {
        double best = 0;
        if (otherWords.contains(word)) {
            best = 1;
        } else {
            for (const QString& other : otherWords) best = std::max(best, editSimilarity(word, other));
        }
        weighted += best * word.size();
        lengths += word.size();
    }
    return lengths == 0 ? 0 : weighted / static_cast<double>(lengths);
}

double tokenSimilarity(const QString& a, const QString& b) {
    const QStringList wordsA = wordsOf(a);
    const QStringList wordsB = wordsOf(b);
    if (wordsA.isEmpty() || wordsB.isEmpty()) return 0;
    // The lower direction counts, so a short title wholly contained in a longer one doesn't pass
    // as equal.
    return std::min(weightedTokenMatch(wordsA, wordsB), weightedTokenMatch(wordsB, wordsA));
}

std::vector<MovieCandidate> rankVariantCandidates(const QString& name, std::optional<int> year,
                                                  const std::vector<SearchHitRecord>& results) {
    const QString stripped = strippedTitleKey(name);
    const QString key = withoutSpaces(stripped);
    if (key.size() < kMinimumVariantKeyLength) return {};
    std::vector<MovieCandidate> candidates;
    std::vector<qint64> seen;
    for (const SearchHitRecord& result : results) {
        if (yearsClash(year, result.year)) continue;
        const auto id = result.tvdbId;
        // The first result with an id stands for it; a repeat would fill both top places and look
        // too close to call.
        if (!id || *id == 0 || std::find(seen.begin(), seen.end(), *id) != seen.end()) continue;
        seen.push_back(*id);
        double score = 0;
        for (const QString& candidate : recordNames(result.names)) {
            const QString other = strippedTitleKey(candidate);
            score = std::max({score, editSimilarity(key, withoutSpaces(other)), tokenSimilarity(stripped, other)});
        }
        if (score >= kVariantScoreFloor) candidates.push_back({result.imageUrl, score, *id});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MovieCandidate& a, const MovieCandidate& b) { return a.score > b.score; });
    return candidates;
}

std::optional<MovieCandidate> pickVariantCandidate(const std::vector<MovieCandidate>& candidates,
                                                   std::optional<double> fileMinutes,
                                                   const std::map<qint64, std::optional<qint64>>& runtimes) {
    struct Rated {
        MovieCandidate candidate;
        int agreement = 0;
    };
    std::vector<Rated> rated;
    for (const MovieCandidate& candidate : candidates) {
        const auto known = runtimes.find(candidate.filmId);
        // A film whose running time was not asked for or not found is rated as unknown. Negative
        // agreement rules a candidate out however alike its name is.
        const int agreement =
            runtimeAgreement(fileMinutes, known == runtimes.end() ? std::nullopt : known->second);
        if (agreement >= 0) rated.push_back({candidate, agreement});
    }
    // Running time outranks the name: agreement 1 with score 0.86 goes before agreement 0 with
    // score 0.99.
    std::stable_sort(rated.begin(), rated.end(), [](const Rated& a, const Rated& b) {
        if (a.agreement != b.agreement) return a.agreement > b.agreement;
        return a.candidate.score > b.candidate.score;
    });
    if (rated.empty()) return std::nullopt;
    // At equal agreement, 0.95 against 0.94 differs by less than 0.02 and nothing is picked; a
    // higher agreement in first place decides without this test.
    if (rated.size() >= 2 && rated[0].agreement == rated[1].agreement &&
        rated[0].candidate.score - rated[1].candidate.score < kTooCloseToCall)
        return std::nullopt;
    return rated.front().candidate;
}

QString matchedOverview(const std::vector<SearchHitRecord>& results, qint64 filmId) {
    const SearchHitRecord* result = resultWithFilmId(results, filmId);
    return result ? result->overview : QString();
}

std::optional<int> matchedYear(const std::vector<SearchHitRecord>& results, qint64 filmId) {
    const SearchHitRecord* result = resultWithFilmId(results, filmId);
    return result ? result->year : std::nullopt;
}

std::optional<qint64> MovieMatcher::filmRuntime(qint64 filmId, std::optional<double> fileMinutes) {
    if (!fileMinutes) return std::nullopt;
    const auto film = proxy_.filmDetails(filmId);
    // A failed request and an absent record both give nothing; the match then stands without a
    // running time.
    if (!film || !*film) return std::nullopt;
    return (*film)->truncatedRuntimeMinutes;
}

MovieLookupOutcome MovieMatcher::matchMovie(const QString& name, std::optional<int> year,
                                            std::optional<double> fileMinutes) {
    MovieLookupOutcome outcome;
    if (name.isEmpty()) return outcome;
    struct Query {
        QString text;
        bool withYear = false;
        bool variant = false;
    };
    std::vector<Query> queries{{name}};
    QStringList plain{name};
    for (const QString& style : titleStyleVariants(name)) {
        queries.push_back({style});
        plain << style;
    }
    if (year) queries.push_back({name, true});
    QStringList prefixes;
    for (const QString& prefix : titlePrefixVariants(name)) {
        if (plain.contains(prefix)) continue;
        queries.push_back({prefix, false, true});
        prefixes << prefix;
    }
    for (const QString& drop : titleDropVariants(name)) {
        if (plain.contains(drop) || prefixes.contains(drop)) continue;
        queries.push_back({drop, false, true});
    }

    // Throwing here is how a failed fetch reaches pickByNativeLanguage, which catches it and goes
    // on with the next language.
    const NativeRecordFetch fetch = [this](qint64 id, const QString& language) -> std::optional<NativeRecord> {
        const auto record = proxy_.filmDetails(id, language);
        if (!record) throw std::runtime_error(record.error().text.toStdString());
        if (!*record) return std::nullopt;
        return nativeRecordOf((*record)->heading);
    };
    for (const Query& query : queries) {
        const auto found = query.withYear ? proxy_.filmSearchHits(query.text, year) : proxy_.filmSearchHits(query.text);
        const std::vector<SearchHitRecord> results = found ? *found : std::vector<SearchHitRecord>();
        if (!results.empty()) {
            if (auto pick = pickMovieWithFallback(name, year, results, fetch)) {
                outcome.match = pick;
                outcome.results = results;
                outcome.filmMinutes = filmRuntime(pick->filmId, fileMinutes);
                return outcome;
            }
            if (outcome.results.empty()) outcome.results = results;
            if (!query.variant) continue;
            const std::vector<MovieCandidate> ranked = rankVariantCandidates(name, year, results);
            if (ranked.empty()) continue;
            std::map<qint64, std::optional<qint64>> runtimes;
            if (fileMinutes) {
                // Each running time costs a request, so only the first two are asked; the rest go
                // into the pick as unknown.
                for (std::size_t i = 0; i < std::min<std::size_t>(2, ranked.size()); ++i)
                    runtimes[ranked[i].filmId] = filmRuntime(ranked[i].filmId, fileMinutes);
            }
            const auto best = pickVariantCandidate(ranked, fileMinutes, runtimes);
            // A shortened form with ranked candidates ends the look-up even when none is picked;
            // the queries after it are not sent.
            outcome.results = results;
            outcome.fromVariants = best.has_value();
            if (best) {
                outcome.match = MoviePick{best->imageUrl, best->filmId};
                const auto known = runtimes.find(best->filmId);
                if (known != runtimes.end()) outcome.filmMinutes = known->second;
            }
            return outcome;
        }
        // The year query is an extra one: empty or failed, it never turns the row into a failure.
        if (query.withYear) continue;
        // An empty answer can hide a failed search, so the proxy is asked whether one was noted
        // for this text. Any code ends the look-up, which keeps the row from counting as a miss.
        const auto code = found ? proxy_.searchFailure(QStringLiteral("sm:") + query.text.toLower().trimmed())
                                : std::optional<QString>(networkFailureCode(found.error()));
        if (code) {
            outcome.failureCode = code;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace vlx
