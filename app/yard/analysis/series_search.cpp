/*
 * Finds the TVDB series for a show name and applies its episode to the item. searchAndMatchSeries
 * drives the work: it searches, picks one hit by episode titles or else by path hints, and scores
 * that hit against the show name, trying other languages when the score is low. An accepted hit
 * goes to applySeriesMatch, which looks the episode up by number or title; otherwise the item gets
 * candidates and a fallback name. The steps share the item, the client and the log, and the item
 * changes in memory.
 */
#include "app/yard/analysis/series_search.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/search_text_variants.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/metadata_language.h"
#include "app/identify/metadata/episode_record.h"
#include "app/identify/name_agreement.h"
#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/match_candidates.h"
#include "app/yard/analysis/tv_analysis.h"
#include "app/yard/analysis/tv_lookup_calls.h"

#include <algorithm>

namespace vlx {

namespace {

// The lowest title score at which a series is assigned. A 60 passes; a 59 first goes to the
// look-up in other languages and, if that does not reach 60 either, leaves the item without a
// series.
constexpr int kAcceptedSeriesScore = 60;
// Decides the status of an applied episode, not whether it is applied: a series score of 90 gives
// Ready, 89 gives Review.
constexpr int kReadySeriesScore = 90;
constexpr size_t kStoredCandidates = 10;
// Bounds the season requests of verifyEpisodeTitles; results past the fourth are not compared.
constexpr size_t kVerifiedResults = 4;
constexpr int kHighestTitleSeason = 30;

// An absent number prints as nothing rather than as 0, which the log could not tell from a real
// season 0.
QString recordNumberText(std::optional<qint64> number) {
    return number ? QString::number(*number) : QString();
}

QString bracketList(const QStringList& items) {
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

// Strips one leading "the" with the space after it, in any case: "The Pilot" gives "Pilot", while
// "Theory" and a lone "The" stay whole.
QString withoutLeadingThe(const QString& text) {
    static const QRegularExpression leadingThe = compilePattern(u"^the\\s+", MatchCase::Insensitive);
    return QString(text).remove(leadingThe).trimmed();
}

// Asks for the name as given and turns to the variants, one at a time, when that finds nothing.
// The first variant with hits ends the search, so results of different spellings are never mixed.
std::vector<SearchHitRecord> searchWithVariants(VlxProxy& client, const QString& showName) {
    std::vector<SearchHitRecord> results = lookedUp(client.seriesSearchHits(showName));
    if (!results.empty()) return results;
    for (const QString& variant : searchTextVariants(showName)) {
        if (variant == showName) continue;
        results = lookedUp(client.seriesSearchHits(variant));
        if (!results.empty()) break;
    }
    return results;
}

// The index of the result whose series details fit the path hints best (then
// the one whose names fit the show name best); the first when none could be read.
size_t disambiguateByPath(VlxProxy& client, const std::vector<SearchHitRecord>& results, const PathHints& hints,
                          const QString& showName, const AnalysisProgress& progress, QStringList& log) {
    // At most five results are examined, since one with a usable identifier costs a details
    // request: 4 results give 4, 9 give 5.
    const size_t pool = results.size() < 6 ? results.size() : 5;
    size_t bestIndex = 0;
    // Starting below zero lets a result with a hint score of 0 be taken, so the title score can
    // still decide when no hint fits.
    int bestHint = -1;
    int bestTitle = -1;
    for (size_t index = 0; index < pool; ++index) {
        const std::optional<qint64> id = results[index].anyId.wholeNumber();
        if (!id) continue;
        reportStage(progress, QStringLiteral("TVDB series details (disambiguation)"));
        std::optional<SeriesRecord> series = lookedUp(client.seriesDetails(*id));
        if (!series) continue;
        const TitleMatch match = bestTitleMatch(showName, results[index].names);
        // The name is the one that fitted the show name, or the details' own name when none did.
        // The air date comes from the details, or from the hit when they lack one.
        const SeriesPathFacts facts{match.name.isEmpty() ? series->nameAsWritten : match.name,
                                    series->airedOn.value_or(results[index].firstAired),
                                    std::move(series->studioNames)};
        const int hint = pathHintScore(hints, facts);
        // Both comparisons are strict, so a full tie keeps the earlier result. With hint and title
        // scores of 2/70, 2/85 and 1/95 the second result wins: it ties on the hint and leads on
        // the title.
        if (hint > bestHint || (hint == bestHint && match.score > bestTitle)) {
            bestIndex = index;
            bestHint = hint;
            bestTitle = match.score;
        }
    }
    // With a best hint of 0 the pick rests on title scores or search order, so it is not logged as
    // a path-hint choice.
    if (bestHint > 0) {
        log << QStringLiteral("TVDB path-hint disambiguation: chose %1 (score %2)")
                   .arg(results[bestIndex].writtenName, QString::number(bestHint));
    }
    return bestIndex;
}

void storeSeriesCandidates(MediaItem& item, VlxProxy& client, const std::vector<SearchHitRecord>& results,
                           const QString& language) {
    std::vector<Json> candidates;
    for (size_t index = 0; index < results.size() && index < kStoredCandidates; ++index) {
        std::optional<qint64> id = results[index].anyId.wholeNumber();
        // An identifier of 0 counts as none, so no localized name is requested for it. The stored
        // "id" is built from the hit itself and is not affected.
        if (id == 0) id.reset();
        candidates.push_back(
            seriesSearchCandidate(results[index], seriesCandidateName(client, results[index], id, language)));
    }
    item.candidatesJson = candidatesText(candidates);
}

// The chosen series, its identifier and its score against the show name.
struct ChosenSeries {
    SearchHitRecord result;
    qint64 id = 0;
    int score = 0;
};

// Looks the series up again in the languages of the show name's script and
// takes the result whose name there fits.
std::optional<ChosenSeries> confirmInOwnScript(VlxProxy& client, const ChosenSeries& chosen,
                                               const std::vector<SearchHitRecord>& results, size_t chosenIndex,
                                               const QString& showName, QStringList& log) {
    // The current choice goes first, so the find below returns it ahead of a later result with the
    // same identifier. The list points into chosen and results, which both outlive this call.
    std::vector<const SearchHitRecord*> list{&chosen.result};
    for (size_t index = 0; index < results.size(); ++index) {
        if (index != chosenIndex) list.push_back(&results[index]);
    }
    std::vector<std::optional<qint64>> ids;
    for (const SearchHitRecord* result : list) ids.push_back(result->anyId.wholeNumber());
    const auto pick = pickByNativeLanguage(
        showName, ids, [](const QString& a, const QString& b) { return titleSimilarity(a, b); },
        [&client](qint64 id, const QString& language) -> std::optional<NativeRecord> {
            const std::optional<SeriesRecord> reply = lookedUp(client.seriesDetails(id, language));
            if (!reply) return std::nullopt;
            return nativeRecordOf(reply->heading);
        });
    if (!pick) return std::nullopt;
    // The pick carries an identifier, not a position, so its hit is found again through ids.
    // Results without a number stay there as empty entries, which keeps ids and list aligned.
    const auto picked = std::find(ids.begin(), ids.end(), std::optional<qint64>(pick->id));
    if (picked == ids.end()) return std::nullopt;
    const SearchHitRecord& result = *list[static_cast<size_t>(picked - ids.begin())];
    log << QStringLiteral("TVDB '%1' is '%2' in %3: score %4 against '%5'.")
               .arg(result.writtenName, pick->fetchedName, pick->language, QString::number(pick->score), showName);
    return ChosenSeries{result, pick->id, pick->score};
}

// The episode to apply: by its number, else by the file's episode title;
// and, for a season the file name only implied, the title's episode when the
// numbered one does not fit it.
std::optional<SeasonEpisodeRecord> lookUpEpisode(VlxProxy& client, qint64 id, int season, int episode,
                                                 const QString& fileTitle, bool seasonInferred,
                                                 const QString& language, QStringList& log) {
    std::optional<SeasonEpisodeRecord> found = lookedUp(client.seasonEpisodeByNumber(id, season, episode, language));
    if (!found) {
        log << QStringLiteral("TVDB S%1E%2 lookup failed (no such episode in that season).").arg(season).arg(episode);
        // Without a file title there is nothing else to search by, so the failed number ends the
        // look-up.
        if (fileTitle.isEmpty()) return std::nullopt;
        log << QStringLiteral("Searching all seasons by title '%1'...").arg(fileTitle);
        found = findEpisodeByTitle(client, id, fileTitle, language);
        if (found) {
            log << QStringLiteral("TVDB title match: S%1E%2 = %3")
                       .arg(recordNumberText(found->fields.seasonNumber), recordNumberText(found->fields.episodeNumber),
                            found->writtenName);
        }
        return found;
    }
    // When the season was not inferred, the numbered episode stands even if its title differs from
    // the file's.
    if (fileTitle.isEmpty() || !seasonInferred) return found;
    const QString name = found->writtenName;
    // One comparison reaching 60 is enough to keep the numbered episode: scores of 45 and 72 keep
    // it, 45 and 59 start the title search.
    if (titleSimilarity(fileTitle, name) >= 60 || multiPartSimilarity(fileTitle, name) >= 60) return found;
    // The two titles go in together after the numbers, so a "%4" inside a title is not taken for a
    // placeholder.
    log << QStringLiteral("TVDB S%1E%2 = '%3' does not match file title '%4'; searching by title...")
               .arg(season)
               .arg(episode)
               .arg(name, fileTitle);
    const std::optional<SeasonEpisodeRecord> byTitle = findEpisodeByTitle(client, id, fileTitle, language);
    // A title search without a result does not discard the numbered episode, which was found.
    if (!byTitle) return found;
    // These fallback values serve the log line; the record is returned unchanged, and
    // applySeriesMatch fills the same gaps itself.
    const qint64 foundSeason = byTitle->fields.seasonNumber.value_or(season);
    const qint64 foundEpisode = byTitle->fields.episodeNumber.value_or(episode);
    QString foundName = byTitle->writtenName;
    if (foundName.isEmpty()) foundName = QStringLiteral("Episode %1").arg(foundEpisode);
    log << QStringLiteral("TVDB title match: S%1E%2 = '%3' (lang: %4)")
               .arg(foundSeason)
               .arg(foundEpisode)
               .arg(foundName, language);
    return byTitle;
}

void applySeriesMatch(const EpisodeSeriesSearch& search, const ChosenSeries& chosen,
                      const std::vector<SearchHitRecord>& results) {
    // The search is const, yet the item and the log can be changed through these names because the
    // struct refers to them.
    auto& [item, parse, showName, season, episode, client, settings, log, progress] = search;
    reportStage(progress, QStringLiteral("TVDB episode lookup"));
    const QString language = languageCode3(settings.language);
    const QString fileTitle = parse.candidateTitle.trimmed();
    const bool inferred = parse.tv.seasonInferred;
    const std::optional<SeasonEpisodeRecord> found =
        lookUpEpisode(client, chosen.id, season, episode, fileTitle, inferred, language, log);
    if (!found) {
        log << QStringLiteral("No TVDB episode match. Storing TVDB show candidates for Detected Show Versions.");
        // The series stays assigned although its episode is missing. The TMDB identifier is
        // cleared so that one from an earlier match does not remain beside it.
        item.tvdbId = chosen.id;
        item.tmdbId.reset();
        storeSeriesCandidates(item, client, results, language);
        applyTvFallbackName(item, parse, settings, log);
        log << QStringLiteral("TVDB found show but episode not found. Pick show and use Find Episode.");
        return;
    }

    // The record's numbers win over the file's, because a title match may lie elsewhere: a file
    // read as S1E5 whose title belongs to S2E3 gets season 2, episode 3.
    const int episodeNumber = static_cast<int>(found->fields.episodeNumber.value_or(episode));
    const int seasonNumber = static_cast<int>(found->fields.seasonNumber.value_or(season));
    QString episodeName = found->writtenName;
    if (episodeName.isEmpty()) episodeName = QStringLiteral("Episode %1").arg(episodeNumber);

    // The show name starts as the hit's written name, or the file's when that is empty; a name
    // found by seriesNameInLanguage then replaces it.
    QString show = chosen.result.writtenName;
    if (show.isEmpty()) show = showName;
    const QString matchedName = bestTitleMatch(showName, chosen.result.names).name;
    if (const auto own = seriesNameInLanguage(client, chosen.id, language, matchedName)) {
        show = own->second;
        if (own->first != language)
            log << QStringLiteral("Show title in its own language (%1): '%2'.").arg(own->first, own->second);
    }
    item.tvdbId = chosen.id;
    item.tmdbId.reset();
    storeSeriesCandidates(item, client, results, language);
    const bool ready = chosen.score >= kReadySeriesScore;
    // The value set here reflects the series score alone, not how well the episode fits: 87 gives
    // 0.87 and Review, 95 gives 0.95 and Ready.
    item.confidence = std::clamp(chosen.score / 100.0, 0.0, 1.0);
    applyEpisodeMatch(item, SeriesRef{show, chosen.id},
                      EpisodeFacts{seasonNumber, episodeNumber, pickNamePart(fileTitle, episodeName), std::nullopt},
                      ready ? YardStatus::Ready : YardStatus::Review, settings, fileTitle);
    log << QStringLiteral("TVDB Match (series score %1). %2")
               .arg(chosen.score)
               .arg(ready ? QStringLiteral("Ready.") : QStringLiteral("Needs Review."));
}

}  // namespace

// Takes the higher of the two comparisons, so a title that does well in either one is not held
// back by the other.
int titleFit(const QString& title, const QString& name) {
    return std::max(titleSimilarity(title, name), multiPartSimilarity(title, name));
}

// Returns false when the search finds nothing or the picked result has no whole-number identifier;
// the item is then untouched. True means the item was handled, which includes the outcomes where
// no episode or no series was assigned.
bool searchAndMatchSeries(const EpisodeSeriesSearch& search) {
    auto& [item, parse, showName, season, episode, client, settings, log, progress] = search;
    reportStage(progress, QStringLiteral("TVDB series search"));
    log << QStringLiteral("Querying TVDB for episode determination...");
    const std::vector<SearchHitRecord> results = searchWithVariants(client, showName);
    if (results.empty()) {
        log << QStringLiteral("TVDB search returned no results.");
        return false;
    }

    const PathHints hints = wordPathHints(item.originalPath);
    // Several results are enough to compare series details even without hints; equal hint scores
    // then leave the decision to the title score.
    const bool hintMode = !hints.years.isEmpty() || !hints.keywords.isEmpty() || results.size() > 1;
    if (!hints.years.isEmpty() || !hints.keywords.isEmpty()) {
        QStringList years;
        for (const int year : hints.years) years << QString::number(year);
        log << QStringLiteral("Path hints: years=%1, keywords=%2").arg(bracketList(years), bracketList(hints.keywords));
    }
    const QString fileTitle = parse.candidateTitle.trimmed();

    std::optional<size_t> chosenIndex;
    // A clear winner by episode title settles the choice, and the path hints are then not used to
    // pick.
    if (results.size() >= 2 && !fileTitle.isEmpty()) {
        reportStage(progress, QStringLiteral("Checking episode titles"));
        if (const auto check = verifyEpisodeTitles(client, fileTitle, results, episode, season, log))
            chosenIndex = check->resultIndex;
    }
    if (!chosenIndex) chosenIndex = hintMode ? disambiguateByPath(client, results, hints, showName, progress, log) : 0;

    const std::optional<qint64> id = results[*chosenIndex].anyId.wholeNumber();
    if (!id) return false;
    const TitleMatch match = bestTitleMatch(showName, results[*chosenIndex].names);
    // The hit is copied, so replacing the choice below leaves results intact for the candidate
    // list.
    ChosenSeries chosen{results[*chosenIndex], *id, match.score};
    if (chosen.score < kAcceptedSeriesScore) {
        reportStage(progress, QStringLiteral("TVDB titles in the file name's script"));
        if (auto confirmed = confirmInOwnScript(client, chosen, results, *chosenIndex, showName, log))
            chosen = std::move(*confirmed);
    }

    // Tested again because confirmInOwnScript may have raised the score: 20 at first and 80 in
    // another language is applied, as Review.
    if (chosen.score >= kAcceptedSeriesScore) {
        applySeriesMatch(search, chosen, results);
        return true;
    }
    log << QStringLiteral(
               "TVDB best series '%1' scores only %2 against '%3' — not assigning it. Pick the show manually.")
               .arg(match.name, QString::number(chosen.score), showName);
    // Both identifiers are cleared so that no earlier assignment remains beside the new
    // candidates, from which the user is to pick.
    item.tvdbId.reset();
    item.tmdbId.reset();
    storeSeriesCandidates(item, client, results, languageCode3(settings.language));
    applyTvFallbackName(item, parse, settings, log);
    log << QStringLiteral("TVDB results do not match this title well enough to apply. Pick the show manually.");
    return true;
}

// Compares the file's episode title with one season of the leading results and names a series when
// one is clearly ahead. An empty optional means no decision, not a failure.
std::optional<EpisodeTitleCheck> verifyEpisodeTitles(VlxProxy& client, const QString& title,
                                                     const std::vector<SearchHitRecord>& results, int episode,
                                                     int season, QStringList& log) {
    const QString wanted = title.trimmed();
    if (results.size() < 2 || wanted.isEmpty()) return std::nullopt;
    struct Fit {
        size_t index;
        std::optional<SeasonEpisodeRecord> episode;
        int score;
    };
    std::vector<Fit> fits;
    for (size_t index = 0; index < results.size() && index < kVerifiedResults; ++index) {
        const SearchHitRecord& result = results[index];
        const std::optional<qint64> id = result.anyId.wholeNumber();
        if (!id) continue;
        std::vector<SeasonEpisodeRecord> episodes;
        // The error is handled here rather than through lookedUp: a failed season is logged and
        // enters the ranking with score 0, so the other results can still be compared.
        if (auto fetched = client.seasonEpisodes(*id, season)) {
            episodes = std::move(*fetched);
        } else {
            log << QStringLiteral("Episode-title verification: season fetch failed for '%1' — %2")
                       .arg(result.writtenName, fetched.error().text);
        }
        Fit fit{index, std::nullopt, 0};
        for (const SeasonEpisodeRecord& candidate : episodes) {
            const QString name = candidate.fields.name.value_or(QString());
            // Nameless episodes are skipped, or a matching number alone would earn them points.
            if (name.isEmpty()) continue;
            // A number sent as text is no evidence of the same episode.
            const bool sameNumber = candidate.byKind.episodeNumber == episode;
            // The number adds 5, which can settle close titles: 68 with the right number gives 73
            // and beats 72 without it.
            const int score = titleFit(wanted, name) + (sameNumber ? 5 : 0);
            // The episode is copied because the fetched list ends with this pass. A score of 0 is
            // not taken and leaves the fit without an episode.
            if (score > fit.score) fit = Fit{index, candidate, score};
        }
        fits.push_back(std::move(fit));
    }
    if (fits.empty()) return std::nullopt;
    // The sort is stable, so results with equal scores keep their search order.
    std::stable_sort(fits.begin(), fits.end(), [](const Fit& a, const Fit& b) { return a.score > b.score; });
    QStringList entries;
    for (const Fit& fit : fits)
        entries << QStringLiteral("%1=%2").arg(results[fit.index].writtenName, QString::number(fit.score));
    log << QStringLiteral("Episode-title verification (S%1 E%2 \"%3\"): ").arg(season).arg(episode).arg(wanted) +
               entries.join(QStringLiteral(", "));
    const Fit& top = fits.front();
    // A lone fit, left when the other results had no usable identifier, is measured against 0.
    const int second = fits.size() > 1 ? fits[1].score : 0;
    // The winner needs at least 70 and a lead of 15: 90 against 75 is chosen, 90 against 76 is
    // not, and the caller goes on to the other ways of choosing.
    if (top.score < 70 || top.score - second < 15 || !top.episode) return std::nullopt;
    log << QStringLiteral("Episode-title verification: chose '%1' — '%2' scored %3.")
               .arg(results[top.index].writtenName, top.episode->fields.name.value_or(QString()),
                    QString::number(top.score));
    return EpisodeTitleCheck{top.index, *top.episode};
}

std::optional<SeasonEpisodeRecord> findEpisodeByTitle(VlxProxy& client, qint64 seriesId, const QString& title,
                                                      const QString& language) {
    // The seasons the series lists, else 1 to 30 until one is empty. In
    // English (the language of the batch look-up) they come in one request per
    // 20 seasons instead of one request each.
    std::vector<int> seasons;
    if (const auto series = lookedUp(client.seriesDetails(seriesId, language))) seasons = series->airedSeasons;
    if (seasons.empty()) {
        for (int season = 1; season <= kHighestTitleSeason; ++season) seasons.push_back(season);
    }
    // Longer lists are cut in their given order: of 42 listed seasons, the first 30 are searched.
    if (seasons.size() > static_cast<size_t>(kHighestTitleSeason)) seasons.resize(kHighestTitleSeason);

    std::optional<SeasonEpisodeLists> batch;
    // In other cases batch stays empty and the loop below requests the seasons one by one.
    if (language == u"eng" && !client.naming().originalLanguageTitles) {
        std::vector<std::pair<qint64, int>> pairs;
        for (const int season : seasons) pairs.emplace_back(seriesId, season);
        batch = lookedUp(client.seasonEpisodeLists(pairs));
    }

    const QString title2 = withoutLeadingThe(title);
    std::optional<SeasonEpisodeRecord> best;
    int bestScore = -1;
    for (const int season : seasons) {
        std::vector<SeasonEpisodeRecord> episodes;
        if (batch) {
            const auto it = batch->find({seriesId, season});
            if (it != batch->end()) episodes = it->second;
        } else {
            episodes = lookedUp(client.seasonEpisodes(seriesId, season, language));
        }
        if (episodes.empty()) break;
        for (const SeasonEpisodeRecord& episode : episodes) {
            const QString name = episode.writtenName;
            const QString name2 = withoutLeadingThe(name);
            int score = titleSimilarity(title, name);
            // The comparison without the article can only raise the score, so "The Storm" and
            // "Storm" also meet as equal texts. It is skipped when either side is left empty.
            if (!title2.isEmpty() && !name2.isEmpty()) score = std::max(score, titleSimilarity(title2, name2));
            score = std::max(score, multiPartSimilarity(title, name));
            // A strict comparison keeps the first of several equally good episodes.
            if (score > bestScore) {
                bestScore = score;
                best = episode;
            }
        }
        // Checked after a whole season, so a better episode within it still wins: 91 followed by
        // 97 keeps the 97, and later seasons are not compared.
        if (bestScore >= 90) break;
    }
    // The best episode is returned from 50 upwards; a weaker one counts as not found, so callers
    // keep their own fallback.
    if (bestScore >= 50) return best;
    return std::nullopt;
}

QString seriesCandidateName(VlxProxy& client, const SearchHitRecord& result, std::optional<qint64> seriesId,
                            const QString& language) {
    const bool ownLanguageTitles = client.naming().originalLanguageTitles;
    // Names listed with the hit, or the setting for original-language titles, settle the display
    // name without a request.
    if (result.translationsListed || ownLanguageTitles)
        return chooseDisplayName(result.names, QString(), language, ownLanguageTitles);
    QString name = result.writtenName;
    if (seriesId) {
        // The written name stays when there is no identifier, no localized text or an empty name
        // in it.
        if (const auto localized = lookedUp(client.localizedSeriesText(*seriesId, language))) {
            if (!localized->name.isEmpty()) name = localized->name;
        }
    }
    return name;
}

}  // namespace vlx
