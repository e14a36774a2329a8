/*
 * Works out the season, episode, series and proposed name of one TV item, writing the results into
 * the item and its steps into the log. analyzeTvItem settles the numbers first, then tries the
 * series the item already has or its folder agrees on, then a search by show name, and falls back
 * to a name built from the file. The known-series path also compares the episode title with the
 * file's and may switch to a second number pair or ask for a review. The multi-episode functions
 * read the numbers, series id, title and candidates stored in the item, so they belong after the
 * analysis. A failed look-up leaves through the exception that lookedUp throws.
 */
#include "app/yard/analysis/tv_analysis.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/records/metadata_language.h"
#include "app/identify/metadata/episode_record.h"
#include "app/naming/proposed_names.h"
#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/match_candidates.h"
#include "app/yard/analysis/series_search.h"
#include "app/yard/analysis/tv_lookup_calls.h"

#include <algorithm>
#include <climits>

namespace vlx {

namespace {

// Season and episode numbers are small; a stored number out of range reads as none.
std::optional<int> smallNumber(qint64 value) {
    // The test must come before the cast, which would otherwise turn a large value into an
    // unrelated number: 3000000000 is above INT_MAX (2147483647) and gives nothing.
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

QString numberText(std::optional<int> value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}

// A missing record and a blank name both give an empty string, so callers need a single isEmpty
// test.
QString trimmedEpisodeNameOf(const std::optional<SeasonEpisodeRecord>& episode) {
    return episode ? episode->writtenName.trimmed() : QString();
}

// The episode the known series gives, after checking its title against the file's.
struct CheckedEpisode {
    EpisodeFacts episode;
    YardStatus status = YardStatus::Ready;
    // Makes analyzeKnownSeries lower the item's confidence after the match is applied.
    bool conflict = false;
    bool alternate = false;
};

// Needs item.tvdbId to be set, since the alternate look-up dereferences it. The item's numbers
// change here only when the alternate pair is adopted; otherwise the result alone carries the
// outcome.
CheckedEpisode checkEpisodeTitle(MediaItem& item, const ParsedContext& parse, VlxProxy& client, int season, int episode,
                                 const QString& title, const QString& fileTitle, const QString& language,
                                 const AnalysisProgress& progress, QStringList& log) {
    CheckedEpisode checked{EpisodeFacts{season, episode, title, std::nullopt}};
    // Numbers under a manual override are not questioned, and a file title below 4 characters is
    // not compared: "Pie" ends the check here with status Ready.
    if (item.manualOverride || fileTitle.size() < 4) return checked;
    const int score = titleFit(fileTitle, title);
    if (score >= 40) return checked;

    // The file name may hold a second season and episode pair. It is looked up only after the
    // first pair's title has scored below 40.
    if (const std::optional<SeasonEpisode> alt = parse.tv.altSE) {
        reportStage(progress, QStringLiteral("TVDB episode (alternate S/E)"));
        const QString altName =
            trimmedEpisodeNameOf(lookedUp(client.seasonEpisodeByNumber(*item.tvdbId, alt->s, alt->e, language)));
        if (!altName.isEmpty()) {
            // Strips digits, blanks and dots from the front, so "02. Pilot" is compared as
            // "Pilot". A title made of nothing else, such as "1984", would become empty and is
            // therefore compared whole.
            static const QRegularExpression leadingNumbers = compilePattern(u"^[\\d\\s.]+");
            QString trimmedTitle = QString(fileTitle).remove(leadingNumbers).trimmed();
            if (trimmedTitle.isEmpty()) trimmedTitle = fileTitle;
            const int altScore = titleFit(trimmedTitle, altName);
            // The alternate pair has to reach 60, while 40 was enough for the parsed pair. An
            // alternate score of 55 keeps the parsed numbers and ends as a conflict.
            if (altScore >= 60) {
                item.season = alt->s;
                item.episode = alt->e;
                // The range end belongs to the parsed pair. Kept beside the alternate start, it
                // would describe a false range: S1E5-E6 switched to S2E9 would run from 9 to 6.
                item.episodeEnd.reset();
                log << QStringLiteral(
                           "ALTERNATE S/E ADOPTED: parsed S%1E%2 '%3' conflicted with filename title '%4' (score %5), "
                           "but the filename pair S%6E%7 matches TVDB '%8' (score %9).")
                           .arg(QString::number(season), QString::number(episode), title, fileTitle,
                                QString::number(score), QString::number(alt->s), QString::number(alt->e), altName,
                                QString::number(altScore));
                checked.episode = EpisodeFacts{alt->s, alt->e, altName, std::nullopt};
                checked.alternate = true;
                return checked;
            }
        }
    }
    // All values go into one arg call, which replaces the markers in a single pass, so a title
    // that itself contains "%2" is not filled in by a later value.
    log << QStringLiteral(
               "EPISODE TITLE CONFLICT: filename title '%1' does not match TVDB S%2E%3 '%4' (score %5). The episode "
               "number is likely wrong — routing to Review.")
               .arg(fileTitle, QString::number(season), QString::number(episode), title, QString::number(score));
    // The parsed episode stays in the result, so the item still gets its match applied, but with
    // the status Review.
    checked.status = YardStatus::Review;
    checked.conflict = true;
    return checked;
}

// The item's own series: looks the episode up and applies it, or names the
// file from the series and its own numbers. False when the series has no name
// to name it after, so that a search can find one.
bool analyzeKnownSeries(MediaItem& item, const ParsedContext& parse, const NamingSettingsSnapshot& settings,
                        const AnalysisProgress& progress, VlxProxy& client, int season, int episode, QStringList& log) {
    reportStage(progress, QStringLiteral("TVDB episode (manual)"));
    const QString language = languageCode3(settings.language);
    const qint64 seriesId = *item.tvdbId;
    const std::optional<SeasonEpisodeRecord> record =
        lookedUp(client.seasonEpisodeByNumber(seriesId, season, episode, language));
    // The stored candidate name is the fallback. A name the service gives replaces it and is
    // stored back, so that later steps reading the first candidate can use it.
    QString show = firstCandidateName(item.candidatesJson);
    if (const auto own = seriesNameInLanguage(client, seriesId, language, std::nullopt)) {
        show = own->second;
        storeTopCandidates(item, show);
    }
    if (show.isEmpty()) return false;
    // The series is known here and just the episode is missing, so the result is true and no
    // series search follows. The status is set after the fallback name, so Review stands whatever
    // that call leaves.
    if (!record) {
        applyTvFallbackName(item, parse, settings, log, SeriesRef{show, seriesId});
        item.status = YardStatus::Review;
        log << QStringLiteral("TVDB episode S%1E%2 not found. Use Find Episode to pick the correct episode.")
                   .arg(season)
                   .arg(episode);
        return true;
    }

    QString title = trimmedEpisodeNameOf(record);
    // A record without a name still counts as found: number 7 gets the title "Episode 7", which
    // the title check and the proposed name then use.
    if (title.isEmpty()) title = QStringLiteral("Episode %1").arg(episode);
    log << QStringLiteral("TVDB episode: S%1E%2 = '%3' (lang: %4)").arg(season).arg(episode).arg(title, language);
    const QString fileTitle = parse.candidateTitle.trimmed();
    // The check may switch to the alternate pair, so from here on checked.episode counts, not the
    // season and episode passed in.
    const CheckedEpisode checked =
        checkEpisodeTitle(item, parse, client, season, episode, title, fileTitle, language, progress, log);
    applyEpisodeMatch(item, SeriesRef{show, seriesId}, checked.episode, checked.status, settings, fileTitle,
                      checked.alternate);
    // Halves the confidence and caps it at 0.4: 0.6 becomes 0.3, 0.9 becomes 0.45 and then 0.4,
    // and a missing value becomes 0.4. This comes after applyEpisodeMatch so that the lowered
    // value is the one that stays.
    if (checked.conflict) item.confidence = item.confidence ? std::clamp(*item.confidence * 0.5, 0.0, 0.4) : 0.4;
    return true;
}

QString multiEpisodeFileName(const MediaItem& item, const NamingSettingsSnapshot& settings,
                             const std::optional<QString>& episodeTitle) {
    // The stored series name, else the show the file names (a file named from
    // its own name has no candidates), before the generic "Show".
    QString show = firstCandidateName(item.candidatesJson);
    if (show.isEmpty()) show = parseMediaName(item.fileName, item.originalPath, MediaKind::TV).showName.trimmed();
    if (show.isEmpty()) show = QStringLiteral("Show");
    // The settings are copied because the capitalization is overridden for this name alone; the
    // caller's snapshot must stay as it is.
    NamingSettingsSnapshot asMatched = settings;
    asMatched.wordCapitalization = QStringLiteral("as_matched");
    return episodeFileName(item, show, {item.season.value_or(1), item.episode, item.episodeEnd, episodeTitle},
                           asMatched);
}

}  // namespace

void analyzeTvItem(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                   const AnalysisProgress& progress, VlxProxy* client, QStringList& log) {
    log << QStringLiteral("Analyzing TV: %1").arg(item.fileName);
    const ParsedContext parse = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
    // A manual override protects the numbers only when both season and episode are stored. With
    // one of them missing, the whole set, range end included, is taken from the file name again.
    if (!item.manualOverride || !item.season || !item.episode) {
        item.season = parse.tv.season;
        item.episode = parse.tv.episode;
        item.episodeEnd = parse.tv.episodeEnd;
    }
    if (!item.manualOverride) item.part = parse.tv.part;
    std::optional<int> season = item.season ? smallNumber(*item.season) : parse.tv.season;
    const std::optional<int> episode = item.episode ? smallNumber(*item.episode) : parse.tv.episode;

    const bool inferred = parse.tv.seasonInferred;
    // The folder's season is used only when the file name did not state one: an episode-only name
    // in a folder for season 3 is looked up in season 3. This changes the local value for the
    // look-ups, not item.season.
    if (inferred) {
        if (const auto hint = parseFolderShowSeason(parentPath(item.originalPath))) {
            log << QStringLiteral("Using folder season hint: S%1 (E-only filename in Season %1 folder)")
                       .arg(hint->season);
            season = hint->season;
        }
    }
    log << QStringLiteral("Parsed: Show='%1', S%2E%3, Title='%4'")
                   .arg(parse.showName, numberText(parse.tv.season), numberText(parse.tv.episode),
                        parse.candidateTitle) +
               (inferred ? QStringLiteral(" (season inferred)") : QString());
    if (item.manualOverride && season != parse.tv.season)
        log << QStringLiteral("Using manual S%1E%2").arg(numberText(season), numberText(episode));

    // Fills in a missing id only and leaves manual items alone. It needs the database but no
    // client, so it also runs with look-ups off. The tmdbId is cleared so that it cannot name a
    // different show than the adopted series.
    if (!item.tvdbId && !item.manualOverride) {
        if (const auto consensus = consensusSeriesId(database, item)) {
            item.tvdbId = *consensus;
            item.tmdbId.reset();
            log << QStringLiteral("Applied Consensus ID: %1").arg(*consensus);
        }
    }

    // The tests on the left guard the dereferences on the right, so their order matters. A false
    // result means the series had no name, and control goes on to the search.
    if (item.tvdbId && client && season && episode &&
        analyzeKnownSeries(item, parse, settings, progress, *client, *season, *episode, log))
        return;

    const QString name = parse.showName.trimmed();
    if (client && season && episode && !name.isEmpty() &&
        searchAndMatchSeries({item, parse, name, *season, *episode, *client, settings, log, progress}))
        return;

    // The reasons are tested in the order of the conditions above, so "found nothing" is logged
    // only after a search was really made and returned false.
    if (!client)
        log << QStringLiteral("TVDB lookups are off (Settings → General → Connectivity) or offline.");
    else if (!season || !episode)
        log << QStringLiteral("No season/episode parsed from the file name, so no episode lookup.");
    else if (!name.isEmpty())
        log << QStringLiteral("TVDB found nothing for '%1'.").arg(name);
    else
        log << QStringLiteral("No show name parsed from the file name, so no lookup.");
    applyTvFallbackName(item, parse, settings, log);
}

void applyMultiEpisodeTitles(MediaItem& item, VlxProxy* client, const NamingSettingsSnapshot& settings) {
    // Only a rising range counts as several episodes: E3-E3 or E5-E2 leaves the item unchanged, as
    // does a mode other than "none" and "all".
    if (!item.episode || !item.episodeEnd || *item.episode >= *item.episodeEnd) return;
    if (settings.multiEpisodeTitleMode == u"none") {
        item.episodeTitle.reset();
        item.newName = multiEpisodeFileName(item, settings, std::nullopt);
    } else if (settings.multiEpisodeTitleMode == u"all") {
        joinMultiEpisodeTitles(item, client, settings);
    }
}

void joinMultiEpisodeTitles(MediaItem& item, VlxProxy* client, const NamingSettingsSnapshot& settings) {
    if (!item.episode || !item.episodeEnd) return;
    QStringList titles;
    // The stored title has to be the first episode's own, because it opens the list and the loop
    // below starts one number after it.
    if (item.episodeTitle && !item.episodeTitle->isEmpty()) titles << *item.episodeTitle;
    if (client && item.tvdbId) {
        const QString language = languageCode3(settings.language);
        const QString show = firstCandidateName(item.candidatesJson);
        // One season list serves every episode of the range, however long it is.
        const std::vector<SeasonEpisodeRecord> episodes =
            lookedUp(client->seasonEpisodes(*item.tvdbId, item.season.value_or(1), language));
        for (int number = *item.episode + 1; number <= *item.episodeEnd; ++number) {
            const auto record = std::find_if(episodes.begin(), episodes.end(), [&](const SeasonEpisodeRecord& entry) {
                return entry.fields.episodeNumber == number;
            });
            // Episodes that the season list lacks, or whose names are blank or carry an episode
            // marker, are left out. E1-E3 without a record for E2 gives "Pilot & Home".
            if (record == episodes.end()) continue;
            const QString name = record->writtenName.trimmed();
            if (name.isEmpty() || hasEpisodeMarker(name, show)) continue;
            titles << name;
        }
    }
    // With fewer than two titles there is nothing to join, and both the episode title and the
    // proposed name keep their values.
    if (titles.size() < 2) return;
    item.episodeTitle = titles.join(QStringLiteral(" & "));
    item.newName = multiEpisodeFileName(item, settings, item.episodeTitle);
}

std::optional<std::pair<QString, QString>> seriesNameInLanguage(VlxProxy& client, qint64 seriesId,
                                                                const QString& language,
                                                                const std::optional<QString>& preferred) {
    const QString code = metadataLanguageParam(language).value_or(QStringLiteral("eng"));
    const std::optional<SeriesRecord> series = lookedUp(client.seriesDetails(seriesId, code));
    // Points into `series`, which must therefore outlive it; null stands for a missing record.
    const RecordHeading* heading = series ? &series->heading : nullptr;
    const std::optional<PreferredTitle> title = preferredTitle(heading, code, client.naming().originalLanguageTitles);
    if (!title) return std::nullopt;
    const QString wanted = preferred.value_or(QString()).trimmed();
    // The caller's name wins only if it is not blank, differs from the chosen title and the series
    // lacks a usable name in the requested language. It is then returned under the requested code,
    // whereas the service's title keeps its own language, which may be another one.
    if (heading && !wanted.isEmpty() && wanted != title->title && lacksUsableName(*heading, code))
        return std::make_pair(code, wanted);
    return std::make_pair(title->language, title->title);
}

}  // namespace vlx
