/*
 * Turns the search results for a show name into one series choice backed by the local episode
 * files. Results whose names agree with the show name become candidates; gatherSeriesEvidence
 * loads their records and episode lists, and chooseSeries scores that evidence against facts drawn
 * from the library rows. The two pick functions are a separate path that judges by names alone and
 * yields a single candidate without a score. Failed look-ups in the evidence step are logged and
 * leave gaps in the evidence, so a choice can still be made from what remains.
 */
#include "app/identify/show_lookup.h"

#include "app/catalog/names/title_normalization.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/record_readers.h"
#include "app/identify/metadata/episode_record.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/identify/name_agreement.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace vlx {

namespace {

constexpr std::size_t kCandidateResults = 8;
constexpr std::size_t kEvidenceCandidates = 4;
constexpr std::size_t kTitleSample = 12;
constexpr int kTitleAgreementScore = 70;
constexpr int kCloseRivalPoints = 10;

// `key` must already be normalised and free of spaces; the candidate name alone is brought into
// that form here.
bool keyMatches(const QString& key, const QString& candidateName) {
    return withoutSpaces(seriesMatchKey(candidateName)) == key;
}

QString displayNameFor(const SearchHitNames& result, const QString& matchedName, const QString& showName,
                       const NamingSettings& naming) {
    return displayNameOrFallback(result, matchedName, showName, naming.language, naming.originalLanguageTitles);
}

// Without facts this is 0, which every known season count reaches, so the season filter then drops
// nothing.
int highestLocalSeason(const std::vector<LocalEpisodeFact>& facts) {
    int top = 0;
    for (const LocalEpisodeFact& fact : facts) top = std::max(top, fact.season);
    return top;
}

// Keeps the series that air at least as many seasons as the files show (or
// whose count is unknown); all when none does.
template <class T, class Aired>
std::vector<T> keepFittingSeasons(const std::vector<T>& items, int top, Aired aired) {
    // With files up to season 3, counts of 2, 5 and unknown keep the last two; counts of 1 and 2
    // keep both, because an empty result falls back to the full list. A count of 0 is treated as
    // unknown, so a non-empty input never comes back empty.
    std::vector<T> kept;
    for (const T& item : items) {
        const std::optional<int> seasons = aired(item);
        if (!seasons || *seasons < 1 || *seasons >= top) kept.push_back(item);
    }
    return kept.empty() ? items : kept;
}

}  // namespace

std::vector<LocalEpisodeFact> localEpisodeFacts(const std::vector<LibraryEpisode>& rows) {
    std::vector<LocalEpisodeFact> facts;
    for (const LibraryEpisode& row : rows) {
        // Season 0 and episode 0 are dropped along with missing numbers, so these files influence
        // neither the season filter nor the scoring.
        if (!row.season || !row.episode || *row.season < 1 || *row.episode < 1) continue;
        facts.push_back({static_cast<int>(*row.season), static_cast<int>(*row.episode), row.episodeTitle,
                         fileRuntimeMinutes(row)});
    }
    return facts;
}

std::vector<SeriesCandidate> seriesCandidatesFromSearch(const QString& name,
                                                        const std::vector<SearchHitRecord>& results,
                                                        const NamingSettings& naming) {
    const QString key = withoutSpaces(seriesMatchKey(name));
    // An empty key would equal the key of any candidate name that also normalises to nothing, so
    // such a show name gets no candidates.
    if (key.isEmpty()) return {};
    std::vector<SeriesCandidate> candidates;
    std::set<qint64> taken;
    // The limit counts results looked at, not candidates found: a result skipped for a missing id
    // or a differing name still uses up one of the eight.
    for (std::size_t i = 0; i < std::min(results.size(), kCandidateResults); ++i) {
        const SearchHitRecord& result = results[i];
        const auto id = result.tvdbId;
        if (!id || *id == 0 || taken.count(*id)) continue;
        const QStringList names = recordNames(result.names);
        // All names are tried for an exact key before any is tried dressed, so an exact alias late
        // in the list beats a dressed match earlier in it.
        std::optional<std::pair<NameAgreement, QString>> agreed;
        for (const QString& candidate : names) {
            if (keyMatches(key, candidate)) {
                agreed = {NameAgreement::Exact, candidate};
                break;
            }
        }
        if (!agreed) {
            for (const QString& candidate : names) {
                if (dressedTitlesAgree(name, candidate)) {
                    agreed = {NameAgreement::Dressed, candidate};
                    break;
                }
            }
        }
        if (!agreed) continue;
        // The id is marked only once a name has agreed, so a later result with the same id can
        // still qualify when an earlier one did not.
        taken.insert(*id);
        QString display =
            chooseDisplayName(result.names, agreed->second, naming.language, naming.originalLanguageTitles);
        if (display.isEmpty()) display = agreed->second.isEmpty() ? name : agreed->second;
        candidates.push_back({agreed->first, result.imageUrl, display, *id});
    }
    return candidates;
}

// Unlike the candidate search, this scans the whole result list and stops at the first exact key.
// The looser dressed comparison is allowed only when the search gave exactly one result, since no
// other result competes with it then; that match is reported as Exact too.
std::optional<SeriesCandidate> pickSingleSeries(const QString& name, const std::vector<SearchHitRecord>& results,
                                                const NamingSettings& naming) {
    const QString key = withoutSpaces(seriesMatchKey(name));
    if (key.isEmpty()) return std::nullopt;
    for (const SearchHitRecord& result : results) {
        const auto id = result.tvdbId;
        if (!id || *id == 0) continue;
        for (const QString& candidate : recordNames(result.names)) {
            if (keyMatches(key, candidate))
                return SeriesCandidate{NameAgreement::Exact, result.imageUrl,
                                       displayNameFor(result.names, candidate, name, naming), *id};
        }
    }
    // The size counts results without an id as well, so one usable result beside an unusable one
    // does not pass as the lone result.
    if (results.size() != 1) return std::nullopt;
    const SearchHitRecord& lone = results.front();
    const auto id = lone.tvdbId;
    if (!id || *id == 0) return std::nullopt;
    for (const QString& candidate : recordNames(lone.names)) {
        if (dressedTitlesAgree(name, candidate))
            return SeriesCandidate{NameAgreement::Exact, lone.imageUrl,
                                   displayNameFor(lone.names, candidate, name, naming), *id};
    }
    return std::nullopt;
}

// The steps run from cheap to costly: `fetch` is handed on only after the names already in the
// results have failed and the show name holds a non-Latin letter.
std::optional<SeriesCandidate> pickSeriesFallback(const QString& name, const std::vector<SearchHitRecord>& results,
                                                  const NamingSettings& naming, const NativeRecordFetch& fetch) {
    if (auto single = pickSingleSeries(name, results, naming)) return single;
    if (!hasNonLatinLetter(name)) return std::nullopt;
    const auto confirmed =
        pickByNativeLanguage(name, results, nativeNameScore(static_cast<int>(results.size())), fetch, 100);
    if (!confirmed) return std::nullopt;
    return SeriesCandidate{NameAgreement::Exact, confirmed->record.imageUrl,
                           displayNameFor(confirmed->record.names, confirmed->fetchedName, name, naming),
                           confirmed->id};
}

// Titles that normalise to no words are left out first, because they could not support a
// comparison. The stable sort keeps files of the same episode in their given order, so the same
// input gives the same sample.
std::vector<LocalEpisodeFact> sampleEpisodeTitles(const std::vector<LocalEpisodeFact>& facts) {
    std::map<int, std::vector<LocalEpisodeFact>> bySeason;
    for (const LocalEpisodeFact& fact : facts)
        if (fact.title && !titleWordsKey(*fact.title).isEmpty()) bySeason[fact.season].push_back(fact);
    for (auto& [season, list] : bySeason)
        std::stable_sort(list.begin(), list.end(),
                         [](const LocalEpisodeFact& a, const LocalEpisodeFact& b) { return a.episode < b.episode; });
    std::vector<LocalEpisodeFact> sample;
    // With three titles in season 1 and one in season 2, the rounds take S1 first, S2 first, S1
    // second, S1 third. The next round finds nothing, and `any` ends the loop, which would
    // otherwise never reach 12.
    for (std::size_t round = 0; sample.size() < kTitleSample; ++round) {
        bool any = false;
        for (const auto& [season, list] : bySeason) {
            if (round >= list.size()) continue;
            any = true;
            sample.push_back(list[round]);
            if (sample.size() == kTitleSample) break;
        }
        if (!any) break;
    }
    return sample;
}

// Each series left by the season filter is scored on the same title sample, so the matched counts
// are comparable. The filter returns a non-empty list for non-empty evidence, which the access to
// the front of `scored` relies on.
std::optional<SeriesChoice> chooseSeries(const std::vector<SeriesEvidence>& evidence,
                                         const std::vector<LocalEpisodeFact>& facts, int resultCount) {
    if (evidence.empty()) return std::nullopt;
    const std::vector<SeriesEvidence> kept = keepFittingSeasons(
        evidence, highestLocalSeason(facts), [](const SeriesEvidence& item) { return item.airedSeasons; });
    const std::vector<LocalEpisodeFact> sample = sampleEpisodeTitles(facts);
    // Sets make two files of the same episode count once in the comparison with the aired
    // episodes.
    std::set<EpisodeKey> filePairs;
    std::set<int> fileSeasons;
    for (const LocalEpisodeFact& fact : facts) {
        filePairs.insert({fact.season, fact.episode});
        fileSeasons.insert(fact.season);
    }
    std::vector<SeriesChoice> scored;
    for (const SeriesEvidence& item : kept) {
        int titlesMatched = 0;
        for (const LocalEpisodeFact& fact : sample) {
            const auto found = item.episodes.find({fact.season, fact.episode});
            // An episode without a name on the service is not a match but stays in the sample size
            // passed to the scoring. The title of `fact` can be dereferenced because the sample
            // holds only facts that have one.
            if (found == item.episodes.end() || !found->second.name || found->second.name->isEmpty()) continue;
            if (titleSimilarity(*fact.title, *found->second.name) >= kTitleAgreementScore) ++titlesMatched;
        }
        std::vector<double> localMinutes;
        std::vector<double> seriesMinutes;
        // A running time enters the lists only when both the file and the series episode have one,
        // so both medians cover the same episodes. A 45-minute file whose episode has no runtime
        // on the service adds to neither.
        for (const LocalEpisodeFact& fact : facts) {
            const auto found = item.episodes.find({fact.season, fact.episode});
            if (!fact.minutes || *fact.minutes <= 0 || found == item.episodes.end()) continue;
            if (!found->second.minutes || *found->second.minutes <= 0) continue;
            localMinutes.push_back(*fact.minutes);
            seriesMinutes.push_back(static_cast<double>(*found->second.minutes));
        }
        const std::optional<double> seriesMedian = medianMinutes(seriesMinutes);
        std::set<EpisodeKey> airedPairs;
        for (const auto& [key, fact] : item.episodes) airedPairs.insert(key);
        // The series median is rounded to whole minutes for the scoring, 42.5 becoming 43, while
        // the local median keeps its fraction.
        const MatchConfidenceResult result = scoreShowMatch(
            airedPairs, filePairs, fileSeasons, medianMinutes(localMinutes), item.agreement, resultCount,
            seriesMedian ? std::optional<qint64>(std::llround(*seriesMedian)) : std::nullopt, titlesMatched,
            static_cast<int>(sample.size()), item.airedSeasons);
        scored.push_back({item, result});
    }
    // Equal percentages are ordered by the lower NameAgreement value, and a tie on both keeps the
    // incoming order, which the stable sort preserves.
    std::stable_sort(scored.begin(), scored.end(), [](const SeriesChoice& a, const SeriesChoice& b) {
        if (a.confidence.percent != b.confidence.percent) return a.confidence.percent > b.confidence.percent;
        return a.evidence.agreement < b.evidence.agreement;
    });
    SeriesChoice best = scored.front();
    // The gap must be below 10: a best of 80 is capped beside a second of 71, but not beside one
    // of 70. Sorting first guarantees that the gap is not negative and that the second entry is
    // the closest rival.
    if (scored.size() >= 2 && best.confidence.percent - scored[1].confidence.percent < kCloseRivalPoints)
        best.confidence = withCloseRival(best.confidence);
    return best;
}

// Two kinds of request are made: one series record per candidate, then one batch of episode lists
// for the candidates still in play. An empty candidate list ends in no choice.
std::optional<SeriesChoice> gatherSeriesEvidence(VlxProxy& proxy, const std::vector<LibraryEpisode>& rows,
                                                 const std::vector<SeriesCandidate>& candidates, int resultCount) {
    const std::vector<LocalEpisodeFact> facts = localEpisodeFacts(rows);
    std::set<int> localSeasons;
    for (const LocalEpisodeFact& fact : facts) localSeasons.insert(fact.season);
    const QString language = proxy.naming().language;

    std::vector<SeriesEvidence> evidence;
    for (const SeriesCandidate& candidate : candidates) {
        SeriesEvidence item{candidate.seriesId, candidate.agreement, std::nullopt, {}};
        const auto series = proxy.seriesDetails(candidate.seriesId, language);
        // A failed or absent record leaves `airedSeasons` unset and the candidate in place; the
        // season filter lets it through as unknown.
        if (!series) {
            qWarning().noquote() << QStringLiteral("identify: series %1 record skipped: %2")
                                        .arg(candidate.seriesId)
                                        .arg(series.error().text);
        } else if (*series) {
            // An unreadable seasons list reads as none, which every check
            // below takes as seasons not known.
            const std::vector<int>& seasons = (*series)->airedSeasons;
            // The highest season number serves as the count, so a list of 1, 2 and 4 gives 4,
            // which compares directly with the highest season number among the files.
            item.airedSeasons = seasons.empty() ? 0 : *std::max_element(seasons.begin(), seasons.end());
        }
        evidence.push_back(std::move(item));
    }
    // Filtering has to come before the cut to four, or series with too few seasons would take up
    // places. With files up to season 5 and candidates of 2, 6, 3, 7, 8 and 5 seasons, the four
    // kept are 6, 7, 8 and 5.
    evidence = keepFittingSeasons(evidence, highestLocalSeason(facts),
                                  [](const SeriesEvidence& item) { return item.airedSeasons; });
    if (evidence.size() > kEvidenceCandidates) evidence.resize(kEvidenceCandidates);

    // Without a numbered local file there is no season to ask for; the candidates then go to
    // scoring with empty episode maps.
    if (!localSeasons.empty()) {
        std::vector<std::pair<qint64, int>> pairs;
        for (const SeriesEvidence& item : evidence)
            for (const int season : localSeasons) pairs.emplace_back(item.seriesId, season);
        const auto lists = proxy.seasonEpisodeLists(pairs);
        // A failed batch leaves all candidates without episodes alike, so none gains an advantage
        // from it.
        if (!lists) {
            qWarning().noquote() << QStringLiteral("identify: episode lists skipped: %1").arg(lists.error().text);
        } else {
            for (SeriesEvidence& item : evidence) {
                for (const int season : localSeasons) {
                    const auto found = lists->find({item.seriesId, season});
                    if (found == lists->end()) continue;
                    for (const SeasonEpisodeRecord& entry : found->second) {
                        // Only an episode numbered as a number counts; its runtime may come as text.
                        const StrictEpisodeRecord& strict = entry.byKind;
                        if (!strict.episodeNumber) continue;
                        std::optional<QString> name =
                            strict.name ? std::optional(strict.name->trimmed()) : std::nullopt;
                        // A blank name becomes no name: the title comparison skips it, yet the
                        // episode still counts as aired.
                        if (name && name->isEmpty()) name.reset();
                        // The key uses the season that was requested, and a later entry with the
                        // same episode number replaces the earlier one.
                        item.episodes[{season, static_cast<int>(*strict.episodeNumber)}] =
                            EpisodeFact{std::move(name), entry.fields.runtime};
                    }
                }
            }
        }
    }
    return chooseSeries(evidence, facts, resultCount);
}

}  // namespace vlx
