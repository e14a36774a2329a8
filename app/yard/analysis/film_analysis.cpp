/*
 * Finds a film's title, year and genre in the metadata service and turns them into a proposed
 * name, folder and status. analyzeFilmItem parses the file name and hands over to runFilmAnalysis,
 * which tries the user's own film by id, then a title search, then the file name alone. The two
 * service routes meet in applyFilmMatch, while filmFallbackName writes its result itself. Log
 * lines collect in one list that is stored on the item at the end, also after an exception.
 */
#include "app/yard/analysis/film_analysis.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/search_text_variants.h"
#include "app/catalog/names/search_title_variants.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/detail_records.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/identify/name_agreement.h"
#include "app/naming/engine/generated_name.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/media_file_name.h"
#include "app/naming/proposed_names.h"
#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/item_analysis_log.h"
#include "app/yard/analysis/match_candidates.h"
#include "app/yard/analysis/tv_lookup_calls.h"

#include <stdexcept>

namespace vlx {
namespace {

// A title score of 40 is enough to accept a film and 70 to mark it ready; a film scoring 40 to 69
// is named but waits for review.
constexpr int kConfidentScore = 40;
constexpr int kReadyScore = 70;
// Ten results of a search are scored, but at most five are stored on the item as candidates.
constexpr std::size_t kResultsCompared = 10;
constexpr std::size_t kCandidatesKept = 5;

// Turns an empty text into nothing, so that callers need to test only for presence.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? text : std::nullopt;
}

QString yearTip(const NamingSettingsSnapshot& settings) {
    return settings.moviesIncludeYear
               ? QStringLiteral(
                     "You can disable 'Include year in movie names' in Settings if you don't want the "
                     "year shown.")
               : QStringLiteral("You can enable 'Include year in movie names' in Settings if you want the year shown.");
}

// The film's file name under the naming settings.
QString filmFileName(const MediaItem& item, const QString& title, const std::optional<QString>& nameYear,
                     const std::optional<QString>& edition, const NamingSettingsSnapshot& settings) {
    MediaFileNameInput input;
    input.title = title;
    input.year = nameYear;
    input.extension = item.extension;
    input.format = settings.format;
    input.platform = settings.platform;
    input.kind = MediaKind::Movie;
    input.language = settings.language;
    input.wordCapitalization = settings.wordCapitalization;
    input.edition = edition;
    return buildMediaFileName(input);
}

// The name, folder and name parts of a film matched in the service.
void applyFilmMatch(MediaItem& item, const QString& title, const QString& year, const std::optional<QString>& genre,
                    const std::optional<QString>& edition, const NamingSettingsSnapshot& settings) {
    // Two years are kept apart: the name's year obeys the setting, while the release year goes to
    // the folder layout regardless. With the setting off and year "1999", the file name gets no
    // year but filmLayoutFolderName still receives 1999.
    const std::optional<QString> nameYear =
        settings.moviesIncludeYear && !year.isEmpty() ? std::optional<QString>(year) : std::nullopt;
    const std::optional<QString> releaseYear = year.isEmpty() ? std::nullopt : std::optional<QString>(year);
    item.newName = filmFileName(item, title, nameYear, edition, settings);
    item.destinationPath =
        filmLayoutFolderName(title, settings.format, settings.organiseKey, releaseYear, nameYear, genre);
    MediaItemNameParts parts;
    parts.title = title;
    parts.year = nameYear;
    parts.edition = edition;
    parts.language = settings.language;
    parts.genre = genre;
    parts.releaseYear = releaseYear;
    item.namePartsJson = namePartsJson(parts);
}

// The title the service gives a film in the client's language, else the
// record's own name, else `otherwise`.
QString filmTitle(VlxProxy& client, qint64 id, const std::optional<FilmRecord>& film, const QString& otherwise) {
    // A title of nothing but spaces counts as missing here, so the record's own name gets its
    // turn. The result can still be empty when all three sources are, which confirmUserFilm checks
    // for.
    if (const auto preferred = lookedUp(client.movieTitleById(id)); preferred && !preferred->title.trimmed().isEmpty())
        return preferred->title.trimmed();
    if (film && !film->heading.displayName.isEmpty()) return film->heading.displayName;
    return otherwise.trimmed();
}

// The user's own film looked up again by its id. False when the service has
// no usable title for it.
bool confirmUserFilm(MediaItem& item, qint64 id, const ParsedContext& parse, const NamingSettingsSnapshot& settings,
                     const AnalysisProgress& progress, VlxProxy& client, QStringList& log) {
    // The progress callback may be empty, and calling an empty one would throw, hence the test
    // before each report.
    if (progress) progress(QStringLiteral("TVDB movie (your match)"));
    const std::optional<FilmRecord> film = lookedUp(client.filmDetails(id));
    // Nothing on the item has changed up to this point or at the empty-title exit below, so after
    // a false return the caller can go on to search by name.
    if (!film) return false;
    // The stored candidate's name is the last resort for the title. It has to be read before the
    // candidates are overwritten further down.
    const QString title = filmTitle(client, id, film, firstCandidateName(item.candidatesJson));
    if (title.isEmpty()) return false;
    const QString year = film->heading.releaseYear;
    // Title and year go in through one arg call, so a "%3" inside a title is not taken for a
    // placeholder.
    log << QStringLiteral("Using the film you matched (TVDB %1): %2 (%3)").arg(id).arg(title, year);
    item.tvdbId = id;
    // The item now stands for a TVDB film, so an older TMDB id must not remain beside the new one.
    item.tmdbId.reset();
    // The film stays marked as the user's, so that no later analysis replaces it.
    item.candidatesJson = candidatesText({userFilmCandidate(id, title, year, true)});
    applyFilmMatch(item, title, year, film->firstGenre, nonEmpty(parse.film.edition), settings);
    item.status = YardStatus::Ready;
    return true;
}

// The plain search's best kept while the search with the file's year runs.
struct SearchBest {
    SearchHitRecord best;
    // The full list of that search, because the candidates are taken from it and not from the
    // later search if this best wins after all.
    std::vector<SearchHitRecord> results;
    int score = 0;
    QString displayName;
};

// Scores the first ten results and keeps the highest. The comparison is strict, so a score of 0
// never wins and the earlier of two equal results stays: scores 55, 80, 80 give the second.
std::optional<SearchBest> bestOf(const std::vector<SearchHitRecord>& results, const QString& title,
                                 const NamingSettings& naming) {
    std::optional<SearchBest> found;
    for (std::size_t i = 0; i < results.size() && i < kResultsCompared; ++i) {
        const int score = bestTitleMatch(title, results[i].names).score;
        if (score > (found ? found->score : 0)) found = SearchBest{results[i], results, score, QString()};
    }
    // The display name is worked out once, for the winner, after the loop has settled it.
    if (found)
        found->displayName = chooseDisplayName(found->best.names, QString(), naming.language, naming.originalLanguageTitles);
    return found;
}

// The whole text must be a number: "1999" gives 1999, while an empty text or "1999-03" gives
// nothing.
std::optional<int> wholeYear(const QString& text) {
    bool number = false;
    const int year = text.toInt(&number);
    return number ? std::optional<int>(year) : std::nullopt;
}

// Searches the service with every query (and the file's year after the first)
// and names the item after the first confident match. False when none is.
bool searchFilm(MediaItem& item, const QString& title, const QStringList& queries, const ParsedContext& parse,
                const NamingSettingsSnapshot& settings, const AnalysisProgress& progress, VlxProxy& client,
                QStringList& log) {
    if (progress) progress(QStringLiteral("TVDB movie search"));
    const NamingSettings naming = client.naming();
    const std::optional<int> fileYear = wholeYear(parse.year.value_or(QString()));
    // Queries A and B with file year 1999 become A, A with 1999, B. The year attempt must directly
    // follow the first plain one, since a postponed plain best is settled there.
    std::vector<std::pair<QString, std::optional<int>>> attempts;
    for (const QString& query : queries) {
        attempts.emplace_back(query, std::nullopt);
        if (attempts.size() == 1 && fileYear) attempts.emplace_back(query, fileYear);
    }

    // Once the year has been tried, later plain results are taken as they come. Postponing them
    // too would lose them, as no other year attempt follows.
    bool yearSearched = false;
    std::optional<SearchBest> plainBest;
    for (const auto& [query, year] : attempts) {
        std::optional<SearchBest> found = bestOf(lookedUp(client.filmSearchHits(query, year)), title, naming);
        if (year) yearSearched = true;
        const bool confident = found && found->score >= kConfidentScore;
        // A confident plain result is held back when its year is more than one off the file's: for
        // a file of 1999, a film of 2000 is accepted and one of 2010 waits for the year search. A
        // result without a readable year is accepted.
        if (confident && !year && !yearSearched && fileYear) {
            const std::optional<int> bestYear = wholeYear(found->best.releaseYear);
            if (bestYear && std::abs(*bestYear - *fileYear) > 1) {
                log << QStringLiteral("TVDB movie search: best is from %1, not %2; asking for %2 first.")
                           .arg(*bestYear)
                           .arg(*fileYear);
                plainBest = std::move(found);
                continue;
            }
        }
        // The held result had already reached the confident score, so it passes the threshold
        // below without another search.
        if (year && !confident && plainBest) {
            log << QStringLiteral("TVDB year search: nothing usable; taking the plain best.");
            found = std::move(plainBest);
        }
        // The year attempt settles the matter either way, so the held result is dropped and cannot
        // return in a later round.
        if (year) plainBest.reset();
        if (!found || found->score < kConfidentScore) continue;
        const std::optional<qint64> id = found->best.listedId.wholeNumber();
        // A result whose id is no whole number cannot be looked up, so the next attempt runs with
        // the item still unchanged.
        if (!id) continue;

        item.tvdbId = *id;
        item.tmdbId.reset();
        // Details may be missing. Title, year and genre then come from the search result itself.
        const std::optional<FilmRecord> film = lookedUp(client.filmDetails(*id));
        const QString name = filmTitle(client, *id, film, found->displayName);
        const QString releaseYear = film ? film->heading.releaseYear : found->best.releaseYear;
        log << QStringLiteral("TVDB movie match: %1 (%2) - Score: %3").arg(name, releaseYear).arg(found->score);
        std::vector<Json> candidates;
        // Candidates follow the service's order, not the scores.
        for (std::size_t i = 0; i < found->results.size() && i < kCandidatesKept; ++i)
            candidates.push_back(filmSearchCandidate(found->results[i], naming));
        item.candidatesJson = candidatesText(candidates);
        std::optional<QString> genre = film ? film->firstGenre : std::nullopt;
        if (!genre) genre = found->best.firstGenre;
        applyFilmMatch(item, name, releaseYear, genre, nonEmpty(parse.film.edition), settings);
        item.status = found->score < kReadyScore ? YardStatus::Review : YardStatus::Ready;
        log << yearTip(settings);
        return true;
    }
    return false;
}

// Order matters, because searchFilm stops at the first confident match and asks with the file's
// year only for the first query. Variants come after the regular search titles, and repeats are
// skipped to spare a second identical search.
QStringList filmQueries(const QString& title) {
    QStringList queries = filmSearchTitles(title);
    for (const QString& variant : titlePrefixVariants(title) + titleDropVariants(title)) {
        if (!queries.contains(variant)) queries << variant;
    }
    return queries;
}

void runFilmAnalysis(MediaItem& item, const ParsedContext& parse, const QString& title,
                     const NamingSettingsSnapshot& settings, const AnalysisProgress& progress, VlxProxy* client,
                     QStringList& log) {
    // The user's film needs the service to confirm it; without a client the analysis goes on to
    // the file name.
    if (const std::optional<qint64> id = userChosenId(item); id && client != nullptr) {
        if (confirmUserFilm(item, *id, parse, settings, progress, *client, log)) return;
        log << QStringLiteral("Could not fetch your matched film; searching by name.");
    }
    const QStringList queries = filmQueries(title);
    if (client == nullptr) {
        log << QStringLiteral("TheTVDB lookups are off (Settings → General → Connectivity) or offline.");
    } else {
        if (searchFilm(item, title, queries, parse, settings, progress, *client, log)) return;
        log << QStringLiteral("TVDB movie search: no confident match.");
    }
    log << QStringLiteral("No API match. Applying Fallback.");
    // Reached without a client as well as after a search that found no confident match.
    filmFallbackName(item, parse, settings);
    log << yearTip(settings);
}

}  // namespace

void filmFallbackName(MediaItem& item, const ParsedContext& parse, const NamingSettingsSnapshot& settings) {
    QString title = parse.showName;
    // A name that parses to no title is used whole, without its extension.
    if (title.isEmpty()) title = fileNameStem(item.fileName);
    const std::optional<QString> fileYear = nonEmpty(parse.year);
    const std::optional<QString> nameYear = settings.moviesIncludeYear ? fileYear : std::nullopt;
    item.newName = filmFileName(item, title, nameYear, nonEmpty(parse.film.edition), settings);
    // The folder gets the file's year even when the name leaves it out. There is no genre to pass,
    // since none was looked up.
    item.destinationPath =
        filmLayoutFolderName(title, settings.format, settings.organiseKey, fileYear, nameYear, std::nullopt);
    item.status = YardStatus::Review;
}

void analyzeFilmItem(MediaItem& item, const NamingSettingsSnapshot& settings, const AnalysisProgress& progress,
                     VlxProxy* client) {
    QStringList log;
    log << QStringLiteral("Analyzing Movie: %1").arg(item.fileName);
    // Cleared first, because the fallback and the error path write no parts and those of an
    // earlier analysis would otherwise stay.
    item.namePartsJson.reset();
    const ParsedContext parse = parseMediaName(item.fileName, item.originalPath, MediaKind::Movie);
    QString title = parse.showName.trimmed();
    if (title.isEmpty()) title = fileNameStem(item.fileName);
    const std::optional<QString> year = parse.year;
    log << QStringLiteral("Parsed: Title='%1', Year='%2'").arg(parse.showName, logValue(year));
    // The path's year is only logged; the search and the name use the year parsed into `parse`.
    if (!nonEmpty(year)) {
        const PathHints hints = pathHints(item.originalPath);
        if (!hints.years.isEmpty()) log << QStringLiteral("Year from path: %1").arg(hints.years.first());
    }
    // An exception ends this item alone: it becomes the item's status and error text and does not
    // reach the caller.
    try {
        runFilmAnalysis(item, parse, title, settings, progress, client, log);
    } catch (const std::exception& error) {
        const QString text = QString::fromStdString(error.what());
        item.status = YardStatus::Error;
        item.errorLog = text;
        log << QStringLiteral("Error: %1").arg(text);
    }
    // Stored after the try block, so that a failed analysis also keeps the lines up to its
    // failure.
    item.matchDebugLog = analysisLogText(log);
}

}  // namespace vlx
