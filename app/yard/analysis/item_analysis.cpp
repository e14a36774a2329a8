/*
 * Decides whether an item is an episode or a film by letting both sides collect points, then runs
 * the analysis of the winner. typeEvidence reads the file name and path, runContest adds points
 * for that evidence and for title searches, and decide breaks ties and sets type and confidence.
 * Items the user settled by hand skip the contest. The running totals travel in one Contest, and
 * the scoring log is appended after the chosen analysis has written its own.
 */
#include "app/yard/analysis/item_analysis.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/search_text_variants.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/names/word_segmentation.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/yard/analysis/film_analysis.h"
#include "app/yard/analysis/item_analysis_log.h"
#include "app/yard/analysis/tv_analysis.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString numberOrNull(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}

// A real number with three decimals at most and one at least: 1.0, 0.45, 0.675.
QString realText(double value) {
    // "1.000" loses two zeros and stops at "1.0", because a zero right after the point is kept;
    // "0.450" becomes "0.45".
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0"))) text.chop(1);
    return text;
}

// Long names written without spaces ("thewalkingdead") are searched as words.
QString segmentedForSearch(const QString& text, QStringList& log) {
    // Texts with a space or of at most eight characters are returned as they are; "thewalkingdead"
    // has fourteen and is split.
    if (text.isEmpty() || text.contains(QLatin1Char(' ')) || text.size() <= 8) return text;
    const QString segmented = segmentWords(text);
    if (segmented != text) log << QStringLiteral("Word segmentation: '%1' → '%2'").arg(text, segmented);
    return segmented;
}

// The middle band earns least: a title score of 95 gives 40 points, 75 gives 20 and 50 gives 30.
// The reason stands where the points are added.
int seriesBandPoints(int score) {
    if (score >= 90) return 40;
    if (score >= 70) return 20;
    return 30;
}

// Unlike a series, a film found under a weakly matching title earns nothing, so a score of 69
// gives 0 points.
int filmBandPoints(int score) {
    if (score >= 90) return 40;
    if (score >= 70) return 20;
    return 0;
}

// The running totals of the episode-or-film contest.
struct Contest {
    int tv = 0;
    int film = 0;
    // Set once a search returns at least one result, however poor its score. While it is false,
    // decisionConfidence caps its result.
    bool answered = false;
    // The raw title scores from 0 up, kept apart from the points because the confidence weighs
    // them separately.
    int tvLookupScore = 0;
    int filmLookupScore = 0;
};

// Has to run on a fresh Contest, before the searches: the path hints assign their points instead
// of adding them.
void scoreNameAndPath(const TypeEvidence& evidence, Contest& contest, QStringList& log) {
    if (evidence.pathSuggestsTV) {
        contest.tv = 30;
        log << QStringLiteral("PATH HINT: TV/Season Folder (+30)");
    }
    if (evidence.pathSuggestsMovie) {
        contest.film = 20;
        log << QStringLiteral("PATH HINT: Movie (+20)");
    }
    if (evidence.parsedTvHasSeasonEpisode) {
        // A clear season and episode earns 50 points. Bare numbers are tested first, so they earn
        // 30 in a TV folder and 10 elsewhere even if the season is inferred as well; an inferred
        // season alone earns 20.
        int points = 50;
        QString kind = QStringLiteral("explicit");
        if (evidence.parsedTvBareNumericSE) {
            points = evidence.pathSuggestsTV ? 30 : 10;
            kind = evidence.pathSuggestsTV ? QStringLiteral("bare numeric + TV path") : QStringLiteral("bare numeric");
        } else if (evidence.parsedTvSeasonInferred) {
            points = 20;
            kind = QStringLiteral("inferred");
        }
        log << QStringLiteral("REGEX HINT: Found S%1E%2 (%3) (+%4 TV)")
                   .arg(numberOrNull(evidence.ctxTV.tv.season), numberOrNull(evidence.ctxTV.tv.episode), kind)
                   .arg(points);
        contest.tv += points;
    }
    // A year speaks for a film only when no season and episode were found, since series names can
    // carry a year too.
    if (evidence.parsedMovieHasYear && !evidence.parsedTvHasSeasonEpisode) {
        contest.film += 30;
        log << QStringLiteral("REGEX HINT: Year in name, no S/E (+30 Movie)");
    }
}

// The texts one contest search logs and reports.
struct ContestSearch {
    QString startLine;
    QString stage;
    QString errorLine;  // "%1" is the failure
    QString topLine;    // "%1" the name, "%2" the score
};

// The title score of the first result of one contest search; none when the
// search failed (logged) or found nothing. An answer sets the answered mark.
std::optional<int> firstResultScore(const ContestSearch& texts, const Lookup<std::vector<SearchHitRecord>>& results,
                                    const QString& text, Contest& contest, QStringList& log) {
    // A failed search is logged and gives no score, so the contest goes on with the evidence it
    // has.
    if (!results) {
        log << texts.errorLine.arg(results.error().text);
        return std::nullopt;
    }
    // An empty answer leaves the answered mark unset, just as a failure does.
    if (results->empty()) return std::nullopt;
    contest.answered = true;
    // Only the service's first result is judged, but against all the names it lists.
    const TitleMatch match = bestTitleMatch(text, results->front().names);
    log << texts.topLine.arg(match.name).arg(match.score);
    return match.score;
}

void scoreSeriesSearch(VlxProxy& client, const QString& showName, const TypeEvidence& evidence, Contest& contest,
                       const AnalysisProgress& progress, QStringList& log) {
    // Built once and shared by later calls; the placeholders are filled in copies, so these texts
    // never change.
    static const ContestSearch texts{QStringLiteral("Searching TVDB (series) [primary]..."),
                                     QStringLiteral("TVDB search (scoring)"), QStringLiteral("TVDB scoring error: %1"),
                                     QStringLiteral("TVDB found series: %1 (Score: %2)")};
    log << texts.startLine;
    if (progress) progress(texts.stage);
    const std::optional<int> score = firstResultScore(texts, client.seriesSearchHits(showName), showName, contest, log);
    if (!score) return;
    // A weak answer is still a series that exists under a like name, so it
    // counts for more than a middling one (a rule the scores were tuned with).
    contest.tv += seriesBandPoints(*score);
    // A season and episode in the name strengthens a likely series: a score of 95 adds 40 and 20,
    // a score of 65 adds 30 and 20. At exactly 60 the extra 20 is not given.
    if (evidence.parsedTvHasSeasonEpisode && *score > 60) contest.tv += 20;
    contest.tvLookupScore = *score;
}

void scoreFilmSearch(VlxProxy& client, const QString& filmTitle, Contest& contest, const AnalysisProgress& progress,
                     QStringList& log) {
    static const ContestSearch texts{
        QStringLiteral("Searching TVDB (movies) [primary]..."), QStringLiteral("TVDB movie search (scoring)"),
        QStringLiteral("TVDB movie scoring error: %1"), QStringLiteral("TVDB Movie Top: %1 (Score: %2)")};
    log << texts.startLine;
    if (progress) progress(texts.stage);
    const std::optional<int> score = firstResultScore(texts, client.filmSearchHits(filmTitle), filmTitle, contest, log);
    if (!score) return;
    contest.film += filmBandPoints(*score);
    // Recorded even when the band gave no points, because the confidence of a film that wins on
    // other evidence still uses it.
    contest.filmLookupScore = *score;
}

void runEpisodeAnalysis(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                        const AnalysisProgress& progress, VlxProxy* client) {
    // The episode analysis writes to a list of its own, which becomes the item's log here; the
    // caller's scoring lines are joined on afterwards.
    QStringList episodeLog;
    analyzeTvItem(database, item, settings, progress, client, episodeLog);
    item.matchDebugLog = analysisLogText(episodeLog);
    applyMultiEpisodeTitles(item, client, settings);
}

// Breaks a tie by the folders, then names the item an episode, a film or
// neither, and runs the analysis of what it is.
void decide(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
            const AnalysisProgress& progress, VlxProxy* client, const TypeEvidence& evidence, Contest contest,
            QStringList& log) {
    // The film hint is tested first, so a path that hints at both goes to the film. A tie without
    // any hint stays and falls to the episode below, while 0 to 0 is left alone and ends as
    // unknown.
    if (contest.tv == contest.film && contest.tv > 0) {
        if (evidence.pathSuggestsMovie) {
            ++contest.film;
            log << QStringLiteral("Tie-break: path suggests Movie.");
        } else if (evidence.pathSuggestsTV) {
            ++contest.tv;
            log << QStringLiteral("Tie-break: path suggests TV.");
        }
    }

    if (contest.tv >= contest.film && contest.tv >= 1) {
        item.type = YardItemType::Tv;
        // Set before the analysis runs, because the episode's file name is built with the item's
        // part.
        item.part = evidence.ctxTV.tv.part;
        // An explicit episode in a TV folder with a series score of 95 has 30 + 50 + 40 + 20 = 140
        // points against 0, which gives a confidence of 0.98.
        item.confidence = decisionConfidence(contest.answered, contest.film, contest.tvLookupScore, contest.tv);
        log << QStringLiteral("Confidence (type=TV): %1").arg(realText(*item.confidence));
        runEpisodeAnalysis(database, item, settings, progress, client);
    } else if (contest.film < 1) {
        // Neither side has a point here. The proposed name and folder are cleared so that those of
        // an earlier analysis do not outlive the type they were made for.
        item.type = YardItemType::Unknown;
        item.status = YardStatus::Review;
        item.newName.reset();
        item.destinationPath.reset();
        item.confidence = 0.0;
        log << QStringLiteral("No clear TV or Movie evidence. Please choose type in the inspector.");
    } else {
        item.type = YardItemType::Movie;
        // The arguments swap sides compared with the episode branch: the episode's points are now
        // the opposing ones.
        item.confidence = decisionConfidence(contest.answered, contest.tv, contest.filmLookupScore, contest.film);
        log << QStringLiteral("Confidence (type=Movie): %1").arg(realText(*item.confidence));
        analyzeFilmItem(item, settings, progress, client);
    }
}

void runContest(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                const AnalysisProgress& progress, VlxProxy* client, QStringList& log) {
    const TypeEvidence evidence = typeEvidence(item.fileName, item.originalPath);
    // The split names serve the searches alone; the chosen analysis reads the item's file name
    // again.
    const QString showName = segmentedForSearch(evidence.parsedTvShowName, log);
    const QString filmTitle = segmentedForSearch(evidence.parsedMovieTitle, log);
    log << QStringLiteral("Precheck: pathTV=%1, pathMovie=%2, hasS/E=%3, S/E inferred=%4, hasYear=%5")
               .arg(flag(evidence.pathSuggestsTV), flag(evidence.pathSuggestsMovie),
                    flag(evidence.parsedTvHasSeasonEpisode), flag(evidence.parsedTvSeasonInferred),
                    flag(evidence.parsedMovieHasYear));
    log << QStringLiteral("Parsed TV: showName='%1', S=%2, E=%3, candidateTitle='%4'")
               .arg(evidence.ctxTV.showName, numberOrNull(evidence.ctxTV.tv.season),
                    numberOrNull(evidence.ctxTV.tv.episode), evidence.ctxTV.candidateTitle);

    Contest contest;
    scoreNameAndPath(evidence, contest, log);
    // Explicit means that both numbers stand in the name, neither inferred nor bare. The film
    // search is then skipped, which saves a request and keeps film points from a search out of the
    // contest.
    const bool explicitEpisode =
        evidence.parsedTvHasSeasonEpisode && !evidence.parsedTvSeasonInferred && !evidence.parsedTvBareNumericSE;
    if (explicitEpisode) log << QStringLiteral("Explicit SxxExx detected - skipping movie scoring pass (J2).");
    // Without a client the name and path points decide alone, and the confidence cannot exceed
    // 0.45.
    if (client != nullptr) {
        if (!showName.trimmed().isEmpty())
            scoreSeriesSearch(*client, showName.trimmed(), evidence, contest, progress, log);
        if (!explicitEpisode && !filmTitle.trimmed().isEmpty())
            scoreFilmSearch(*client, filmTitle.trimmed(), contest, progress, log);
    } else {
        log << QStringLiteral(
            "TVDB is disabled or offline. Falling back to path-parsing only - Settings → General → Connectivity → 'TheTVDB lookups' turns "
            "lookups on.");
    }
    log << QStringLiteral("FINAL SCORE -> TV: %1 vs Movie: %2").arg(contest.tv).arg(contest.film);
    decide(database, item, settings, progress, client, evidence, contest, log);
}

// The override mark alone is not enough: without an id or a chosen type there is nothing to
// follow, and the item goes through the contest.
bool takesManualPath(const MediaItem& item) {
    return item.manualOverride &&
           (item.tmdbId || item.tvdbId || item.type == YardItemType::Tv || item.type == YardItemType::Movie);
}

}  // namespace

TypeEvidence typeEvidence(const QString& fileName, const QString& path) {
    // Words with a slash at both ends need a folder of exactly that name, while "/season" also
    // matches "/season 1" and "tv series" matches anywhere in the path.
    static const std::array<QLatin1String, 7> tvWords{
        QLatin1String("/tv shows"), QLatin1String("tv series"), QLatin1String("/series"), QLatin1String("/season"),
        QLatin1String("/tv/"),      QLatin1String("/shows/"),   QLatin1String("/anime/")};
    // Lower case and forward slashes let one word list serve all paths: "D:\TV\Show" becomes
    // "d:/tv/show" and matches "/tv/".
    const QString text = path.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
    TypeEvidence evidence;
    evidence.pathSuggestsTV =
        std::any_of(tvWords.begin(), tvWords.end(), [&text](QLatin1String word) { return text.contains(word); });
    evidence.pathSuggestsMovie = text.contains(QLatin1String("/movies")) || text.contains(QLatin1String("/films"));
    // The name is read once as an episode and once as a film, because the two readings can give
    // different titles.
    evidence.ctxTV = parseMediaName(fileName, path, MediaKind::TV);
    evidence.ctxMovie = parseMediaName(fileName, path, MediaKind::Movie);
    // Both numbers must be present. Presence is what counts, so season 0 is a season too.
    evidence.parsedTvHasSeasonEpisode = evidence.ctxTV.tv.season && evidence.ctxTV.tv.episode;
    evidence.parsedTvSeasonInferred = evidence.ctxTV.tv.seasonInferred;
    evidence.parsedTvBareNumericSE = evidence.ctxTV.tv.bareNumericSE;
    evidence.parsedMovieHasYear = !evidence.ctxMovie.year.value_or(QString()).isEmpty();
    evidence.parsedTvShowName = evidence.ctxTV.showName.trimmed();
    evidence.parsedMovieTitle = evidence.ctxMovie.showName.trimmed();
    evidence.pathYears = pathHints(path).years;
    return evidence;
}

// Rates a decision from 0 to 1, with 60 percent from the points and 40 percent from the title
// score. For 50 points against 20 and a score of 80, strength is 0.455, margin 0.429 and base
// 0.442, which gives 0.585.
double decisionConfidence(bool answered, int otherPoints, int lookupScore, int ownPoints) {
    if (ownPoints <= 0) return 0.0;
    const double own = ownPoints;
    const double other = otherPoints;
    // Strength is full from 110 points on; 55 points give 0.5.
    const double strength = std::clamp(own / 110.0, 0.0, 1.0);
    // The lead as a share of all points; it is 0 in a tie and is held at 0 when the other side has
    // more.
    const double margin = own + other > 0 ? std::clamp((own - other) / (own + other), 0.0, 1.0) : 1.0;
    const double base = std::clamp(0.5 * strength + 0.5 * margin, 0.0, 1.0);
    const double lookup = std::clamp(lookupScore / 100.0, 0.0, 1.0);
    double c = 0.6 * base + 0.4 * lookup;
    // Points alone never count as certain: 80 against 0 would give 0.518 without any search result
    // and is cut to 0.45.
    if (!answered) c = std::clamp(c, 0.0, 0.45);
    // Rounds to three decimals by way of text, so the stored value agrees with the one logged.
    return QString::number(std::clamp(c, 0.0, 1.0), 'f', 3).toDouble();
}

void analyzeItem(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                 const AnalysisProgress& progress, VlxProxy* client) {
    QStringList log;
    if (takesManualPath(item)) {
        log << QStringLiteral("Using manual override (type=%1).").arg(item.type.text());
        if (item.type == YardItemType::Tv) {
            // The contest normally sets the part, so it is parsed here for an item that skips it.
            item.part = parseMediaName(item.fileName, item.originalPath, MediaKind::TV).tv.part;
            runEpisodeAnalysis(database, item, settings, progress, client);
        } else if (item.type == YardItemType::Movie) {
            analyzeFilmItem(item, settings, progress, client);
        }
    } else {
        runContest(database, item, settings, progress, client, log);
    }
    // Must come last: the analyses replace the item's log, and scoring lines added earlier would
    // be lost. An item without a log starts from an empty text.
    item.matchDebugLog =
        item.matchDebugLog.value_or(QString()) + QStringLiteral("\n--- SCORING ---\n") + analysisLogText(log);
}

}  // namespace vlx
