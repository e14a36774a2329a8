/*
 * Applies the user's match decisions to library rows: a picked series, a picked film, a corrected
 * episode, or a plain confirmation. The fixes share one path: the new column values are put in a
 * JSON object, and inside one transaction the current values are noted beside them, the
 * differences are written, leftovers are cleared where the match changed, and the Track Record
 * entry is saved. Variables declared before the transaction carry what the audit line needs past
 * the commit. libraryShowsByName stands apart and works on rows in memory without touching the
 * database.
 */
#include "app/browse/fix_match/fix_match_service.h"

#include "app/browse/fix_match/fix_entry.h"
#include "app/browse/fix_match/fix_record.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/json_values.h"
#include "app/db/db_session.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/chosen_names/chosen_name_journal.h"

#include <QStringList>

namespace vlx {

namespace {

// Show, film and episode fixes share this change type; the word given to `details`, such as "show"
// or "film", tells them apart.
const QString kFixMatch = QStringLiteral("fix_match");

// The four columns that make a row the user's own match.
void addUserMatch(Json& wrote) {
    wrote["match_status"] = "Matched";
    wrote["match_source"] = "user";
    wrote["match_confidence"] = 100;
    // Notes about the earlier match would not fit the user's decision, so they are cleared along
    // with it.
    wrote["match_notes"] = nullptr;
}

QStringList columnsOf(const Json& wrote) {
    QStringList columns;
    for (auto it = wrote.begin(); it != wrote.end(); ++it) columns << QString::fromStdString(it.key());
    return columns;
}

// Notes every row's change from its current values (read inside the
// transaction) to `wrote`.
DbResult<void> noteRows(DbSession& session, const QString& table, const std::vector<qint64>& ids, const Json& wrote,
                        ColumnChanges& changes) {
    // The read must come before writeColumnChanges, or the old values would be lost to undo. An id
    // that has no row any more yields nothing here and is passed over.
    auto current = readRowColumns(session, table, columnsOf(wrote), ids);
    if (!current) return tl::make_unexpected(current.error());
    for (const auto& [id, before] : *current) changes.add(table, id, before, wrote);
    return {};
}

// Group names as the user saw them: the stored names in the order read, then
// the shown name; blank ones left out.
QStringList groupNamesOf(const std::vector<LibraryEpisode>& rows, const QString& shownName) {
    QStringList names;
    for (const LibraryEpisode& row : rows) {
        // Trimming only tests for blank names; names are kept and compared as stored. Rows "Dark",
        // "Dark" and "dark" with the shown name "Dark" give "Dark", "dark".
        if (row.showName && !row.showName->trimmed().isEmpty() && !names.contains(*row.showName))
            names << *row.showName;
    }
    if (!shownName.trimmed().isEmpty() && !names.contains(shownName)) names << shownName;
    return names;
}

DbResult<void> forgetFailedLookups(DbSession& session, const QString& kind, const QStringList& keys) {
    for (const QString& key : keys) {
        if (auto deleted = deleteIdentifyAttemptsOfItem(session, kind, key); !deleted)
            return tl::make_unexpected(deleted.error());
    }
    return {};
}

// Keeps a local record of the picked series: a TheTVDB pick goes to the cached series, another one
// to indexed_series under its TMDB id. `episodes` and `showFolder` are used for the second kind
// alone.
DbResult<void> storePickedSeries(DbSession& session, const MatchChoice& choice, int episodes, const QString& showFolder,
                                 const QDateTime& now) {
    if (choice.isTvdb()) {
        auto cached = cachedSeriesById(session, choice.providerId);
        if (!cached) return tl::make_unexpected(cached.error());
        // Starting from the stored row keeps what the pick does not carry: a pick without an
        // overview leaves the stored overview as it is.
        CachedSeriesTableData series = cached->value_or(CachedSeriesTableData{});
        series.tvdbId = choice.providerId;
        series.name = choice.name;
        if (choice.year) series.firstAired = QString::number(*choice.year);
        if (choice.overview) series.overview = choice.overview;
        if (choice.imageUrl) series.posterUrl = choice.imageUrl;
        series.lastRefreshed = now;
        auto saved = saveCachedSeries(session, series);
        if (!saved) return tl::make_unexpected(saved.error());
        return {};
    }
    auto stored = session.select<IndexedSeriesTable>("SELECT * FROM indexed_series WHERE tmdb_id = ? LIMIT 1",
                                                     {choice.providerId});
    if (!stored) return tl::make_unexpected(stored.error());
    IndexedSeriesTableData series = stored->empty() ? IndexedSeriesTableData{} : stored->front();
    // A series that is already stored keeps its folder; the name and the episode count below are
    // replaced, the count by the number of rows in this fix.
    if (stored->empty()) series.folderPath = showFolder;
    series.tmdbId = choice.providerId;
    series.name = choice.name;
    if (choice.year) series.year = QString::number(*choice.year);
    if (choice.imageUrl) series.posterUrl = choice.imageUrl;
    series.episodeCount = episodes;
    auto saved = saveIndexedSeries(session, series);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

// The old identities a fix leaves behind: the ids that differ from the new ones.
std::set<qint64> leftBehind(const std::set<qint64>& old, const std::optional<qint64>& kept) {
    // Old ids 12 and 34 with 34 kept leave 12; with nothing kept, both are left behind.
    std::set<qint64> left = old;
    if (kept) left.erase(*kept);
    return left;
}

}  // namespace

DbResult<FixOutcome> applyShowMatch(DbSession& session, const std::vector<qint64>& episodeIds, const QString& shownName,
                                    const MatchChoice& choice, const QDateTime& now) {
    const bool tvdb = choice.isTvdb();
    Json wrote = Json::object();
    wrote["show_name"] = choice.name.toStdString();
    // A pick from TheTVDB with id 12 writes 12 to series_tvdb_id and null to series_tmdb_id, and
    // the other way round, so a row does not keep an id of the old series beside the new one.
    wrote["series_tvdb_id"] = tvdb ? Json(choice.providerId) : Json();
    wrote["series_tmdb_id"] = tvdb ? Json() : Json(choice.providerId);
    addUserMatch(wrote);

    QString folder;
    QStringList names;
    int episodes = 0;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto rows = rowsWithIds<LibraryEpisodes>(session, episodeIds);
        if (!rows) return tl::make_unexpected(rows.error());
        if (rows->empty()) return FixOutcome{};
        episodes = static_cast<int>(rows->size());
        folder = showFolderOfPath(rows->front().filePath);
        names = groupNamesOf(*rows, shownName);
        std::set<qint64> oldTvdb;
        std::set<qint64> oldTmdb;
        for (const LibraryEpisode& row : *rows) {
            // `rows` was read before the write, so these are the ids of the old match, which the
            // steps after the write need.
            if (row.seriesTvdbId) oldTvdb.insert(*row.seriesTvdbId);
            if (row.seriesTmdbId) oldTmdb.insert(*row.seriesTmdbId);
        }
        ColumnChanges changes;
        std::vector<qint64> ids;
        for (const LibraryEpisode& row : *rows) ids.push_back(row.id);
        if (auto noted = noteRows(session, kEpisodesTable, ids, wrote, changes); !noted)
            return tl::make_unexpected(noted.error());

        FixOutcome result;
        auto written = writeColumnChanges(session, changes);
        if (!written) return tl::make_unexpected(written.error());
        result.changed = episodes;  // rows that held the pick already count as fixed
        if (auto stored = storePickedSeries(session, choice, episodes, folder, now); !stored)
            return tl::make_unexpected(stored.error());
        const std::optional<qint64> keptTvdb = tvdb ? std::optional(choice.providerId) : std::nullopt;
        const std::optional<qint64> keptTmdb = tvdb ? std::nullopt : std::optional(choice.providerId);
        // This has to follow the write: before it the rows would still refer to the old series and
        // none could be removed. A TMDB pick keeps no TheTVDB id, so each old one is tested.
        if (auto pruned = pruneUnusedCachedSeries(session, oldTvdb, keptTvdb); !pruned)
            return tl::make_unexpected(pruned.error());
        // Lookups of shows are stored by name, so both the names the group had and the new one are
        // cleared.
        if (auto forgot = forgetFailedLookups(session, QStringLiteral("show"), names + QStringList{choice.name});
            !forgot)
            return tl::make_unexpected(forgot.error());
        auto dropped = dropChosenNamesOfOldMatch(session, QStringLiteral("show"), folder, leftBehind(oldTmdb, keptTmdb),
                                                 leftBehind(oldTvdb, keptTvdb), now);
        if (!dropped) return tl::make_unexpected(dropped.error());
        result.namesDropped = *dropped;
        // The rows may hold the pick already. The series record and the clean-up above are done
        // even then, but an entry would have nothing to undo, so the outcome has no entry id.
        if (changes.empty()) return result;
        auto entry = writeFixEntry(
            session,
            {kFixMatch, folder, names.join(QStringLiteral(", ")), choice.name, changes.details(QStringLiteral("show"))},
            now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    // No row found means no audit line; rows that held the pick already do get one, although no
    // Track Record entry exists for them.
    if (!outcome || episodes == 0) return outcome;
    Json details = Json::object();
    details["from"] = shownName.toStdString();
    if (names.size() >= 2) details["fromStored"] = jsonTextList(names);
    details["to"] = choice.name.toStdString();
    details["provider"] = choice.provider.toStdString();
    details["providerId"] = choice.providerId;
    details["episodes"] = episodes;
    auditFixAfterCommit(session, QStringLiteral("fix_match_show"), folder, details, now);
    return outcome;
}

DbResult<FixOutcome> applyFilmMatch(DbSession& session, qint64 movieId, const MatchChoice& choice,
                                    const QDateTime& now) {
    const bool tvdb = choice.isTvdb();
    Json wrote = Json::object();
    wrote["title"] = choice.name.toStdString();
    // Year and poster are written only if the pick has them, so the film otherwise keeps its own.
    // The provider ids are different: the one not picked is set to null.
    if (choice.year) wrote["year"] = QString::number(*choice.year).toStdString();
    wrote["tvdb_id"] = tvdb ? Json(choice.providerId) : Json();
    wrote["tmdb_id"] = tvdb ? Json() : Json(choice.providerId);
    if (choice.imageUrl) wrote["poster_url"] = choice.imageUrl->toStdString();
    addUserMatch(wrote);

    QString path;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto films = session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ?", {movieId});
        if (!films) return tl::make_unexpected(films.error());
        if (films->empty()) return FixOutcome{};
        const LibraryMovie& film = films->front();
        path = film.filePath;
        ColumnChanges changes;
        if (auto noted = noteRows(session, kMoviesTable, {movieId}, wrote, changes); !noted)
            return tl::make_unexpected(noted.error());
        FixOutcome result;
        auto written = writeColumnChanges(session, changes);
        if (!written) return tl::make_unexpected(written.error());
        // If the film held these values already the write counts 0, and the film is still reported
        // as one fixed.
        result.changed = std::max(*written, 1);
        if (auto forgot = forgetFailedLookups(session, QStringLiteral("movie"), {film.filePath}); !forgot)
            return tl::make_unexpected(forgot.error());
        const std::optional<qint64> newTvdb = tvdb ? std::optional(choice.providerId) : std::nullopt;
        const std::optional<qint64> newTmdb = tvdb ? std::nullopt : std::optional(choice.providerId);
        std::set<qint64> oldTmdb;
        std::set<qint64> oldTvdb;
        // With a TheTVDB pick `newTmdb` is empty, so a stored TMDB id counts as left behind. A
        // film with TMDB 34 and TheTVDB 12, picked as TheTVDB 12, gives old TMDB ids of 34 and no
        // old TheTVDB ids.
        if (film.tmdbId && film.tmdbId != newTmdb) oldTmdb.insert(*film.tmdbId);
        if (film.tvdbId && film.tvdbId != newTvdb) oldTvdb.insert(*film.tvdbId);
        auto dropped = dropChosenNamesOfOldMatch(session, QStringLiteral("movie"), path, oldTmdb, oldTvdb, now);
        if (!dropped) return tl::make_unexpected(dropped.error());
        result.namesDropped = *dropped;
        if (changes.empty()) return result;
        // `film` still holds the row as read before the write, so this records the old title, or
        // the file name when there was none.
        auto entry = writeFixEntry(
            session,
            {kFixMatch, path, film.title.value_or(film.fileName), choice.name, changes.details(QStringLiteral("film"))},
            now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    if (!outcome || path.isEmpty()) return outcome;
    auditFixAfterCommit(session, QStringLiteral("fix_match_movie"), path,
                        Json{{"title", choice.name.toStdString()},
                             {"provider", choice.provider.toStdString()},
                             {"providerId", choice.providerId}},
                        now);
    return outcome;
}

DbResult<FixOutcome> applyEpisodeFix(DbSession& session, const EpisodeFix& fix, const QDateTime& now) {
    // A blank name counts as no name: the episode then stays in its own show, and the ids in `fix`
    // are ignored.
    const std::optional<QString> showName =
        fix.showName && !fix.showName->trimmed().isEmpty() ? std::optional(fix.showName->trimmed()) : std::nullopt;
    QString path;
    QString storedShow;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto rows = rowsWithIds<LibraryEpisodes>(session, {fix.episodeId});
        if (!rows) return tl::make_unexpected(rows.error());
        if (rows->empty()) return FixOutcome{};
        const LibraryEpisode& row = rows->front();
        path = row.filePath;
        Json wrote = Json::object();
        if (showName) {
            wrote["show_name"] = showName->toStdString();
            wrote["series_tvdb_id"] = jsonOfField(fix.tvdbId);
            wrote["series_tmdb_id"] = jsonOfField(fix.tmdbId);
        }
        wrote["season"] = fix.season;
        wrote["episode"] = fix.episode;
        // The title belongs to the old number. Moving S1E3 to S1E4 clears it, since it would name
        // the wrong episode.
        if (row.season != fix.season || row.episode != fix.episode) wrote["episode_title"] = nullptr;
        addUserMatch(wrote);
        storedShow = showName.value_or(row.showName.value_or(QString()));

        ColumnChanges changes;
        if (auto noted = noteRows(session, kEpisodesTable, {fix.episodeId}, wrote, changes); !noted)
            return tl::make_unexpected(noted.error());
        FixOutcome result;
        auto written = writeColumnChanges(session, changes);
        if (!written) return tl::make_unexpected(written.error());
        result.changed = std::max(*written, 1);
        if (showName) {
            if (auto forgot = forgetFailedLookups(session, QStringLiteral("show"), {*showName}); !forgot)
                return tl::make_unexpected(forgot.error());
            std::set<qint64> oldTmdb;
            std::set<qint64> oldTvdb;
            if (row.seriesTmdbId && row.seriesTmdbId != fix.tmdbId) oldTmdb.insert(*row.seriesTmdbId);
            if (row.seriesTvdbId && row.seriesTvdbId != fix.tvdbId) oldTvdb.insert(*row.seriesTvdbId);
            auto dropped = dropChosenNamesOfOldMatch(session, QStringLiteral("show"), showFolderOfPath(path), oldTmdb,
                                                     oldTvdb, now);
            if (!dropped) return tl::make_unexpected(dropped.error());
            result.namesDropped = *dropped;
        }
        if (changes.empty()) return result;
        // The file keeps its name, so old and new name are the same; what changed is in the
        // details.
        auto entry = writeFixEntry(
            session, {kFixMatch, path, row.fileName, row.fileName, changes.details(QStringLiteral("episode"))}, now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    if (!outcome || path.isEmpty()) return outcome;
    auditFixAfterCommit(session, QStringLiteral("fix_match_episode"), path,
                        Json{{"show", storedShow.toStdString()}, {"season", fix.season}, {"episode", fix.episode}},
                        now);
    return outcome;
}

DbResult<FixOutcome> markMatchConfirmed(DbSession& session, const MatchConfirmation& confirmation,
                                        const QDateTime& now) {
    Json wrote = Json::object();
    // Confirming changes the match columns alone; the name, the numbers and the provider ids stay
    // as they are.
    addUserMatch(wrote);
    QString path;
    qsizetype found = 0;
    QStringList storedNames;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        ColumnChanges changes;
        // show_name is read along for the audit line and taken out of `before` again, because the
        // confirmation does not write it and the undo record must hold the written columns only.
        auto episodes = readRowColumns(session, kEpisodesTable, columnsOf(wrote) << QStringLiteral("show_name"),
                                       confirmation.episodeIds);
        if (!episodes) return tl::make_unexpected(episodes.error());
        for (auto& [id, before] : *episodes) {
            const Json stored = before["show_name"];
            if (stored.is_string()) {
                const QString name = QString::fromStdString(stored.get<std::string>());
                if (!name.trimmed().isEmpty() && !storedNames.contains(name)) storedNames << name;
            }
            before.erase("show_name");
            changes.add(kEpisodesTable, id, before, wrote);
        }
        found = static_cast<qsizetype>(episodes->size());
        if (confirmation.movieId) {
            auto movie = readRowColumns(session, kMoviesTable, columnsOf(wrote), {*confirmation.movieId});
            if (!movie) return tl::make_unexpected(movie.error());
            for (const auto& [id, before] : *movie) changes.add(kMoviesTable, id, before, wrote);
            found += static_cast<qsizetype>(movie->size());
        }
        FixOutcome result;
        // Rows that were user matches already report no change here, unlike in the fixes above,
        // which count them as fixed.
        if (changes.empty()) return result;
        auto written = writeColumnChanges(session, changes);
        if (!written) return tl::make_unexpected(written.error());
        result.changed = *written;
        // At least one group with one id exists, because `changes` is not empty. That first row
        // gives the place of the entry: its show folder for an episode, the file itself for a
        // film.
        const ColumnChangeGroup& first = changes.groups().front();
        auto located =
            session.queryValue("SELECT file_path FROM " + first.table.toUtf8() + " WHERE id = ?", {first.ids.front()});
        if (!located) return tl::make_unexpected(located.error());
        if (*located) path = std::get<QString>(**located);
        const QString where = first.table == kEpisodesTable ? showFolderOfPath(path) : path;
        // "/tv/Dark" gives "Dark", used as both old and new name since confirming renames nothing.
        const QString name = where.mid(where.lastIndexOf(QLatin1Char('/')) + 1);
        auto entry = writeFixEntry(
            session, {QStringLiteral("match_confirmed"), where, name, name, changes.details(QStringLiteral("confirm"))},
            now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    // Rows that were user matches already are confirmed all the same; rows gone leave no trace.
    if (!outcome || found == 0) return outcome;
    Json details = Json::object();
    const QString show = confirmation.showName.trimmed();
    if (!show.isEmpty()) details["show"] = show.toStdString();
    // The list is added when the rows go by two or more stored names, as the one show name above
    // does not cover them.
    if (storedNames.size() >= 2) {
        Json names = Json::array();
        for (const QString& name : storedNames) names.push_back(name.toStdString());
        details["storedNames"] = names;
    }
    if (confirmation.movieId) details["movieId"] = *confirmation.movieId;
    if (confirmation.episodeId) details["episodeId"] = *confirmation.episodeId;
    auditFixAfterCommit(session, QStringLiteral("match_confirmed"), {}, details, now);
    return outcome;
}

// Picks one episode to stand for each show name, trimmed. The first row stays until a later one
// brings a TheTVDB id that it lacks: rows with no id, 12 and 34 end with the row of 12. Rows
// without a name are left out.
std::map<QString, LibraryEpisode> libraryShowsByName(const std::vector<LibraryEpisode>& episodes) {
    std::map<QString, LibraryEpisode> shows;
    for (const LibraryEpisode& episode : episodes) {
        const QString name = episode.showName.value_or(QString()).trimmed();
        if (name.isEmpty()) continue;
        auto found = shows.find(name);
        if (found == shows.end()) {
            shows.emplace(name, episode);
            continue;
        }
        // An id of 0 counts as none, the same as an empty one.
        const bool hasTvdb = found->second.seriesTvdbId.value_or(0) != 0;
        if (!hasTvdb && episode.seriesTvdbId.value_or(0) != 0) found->second = episode;
    }
    return shows;
}

}  // namespace vlx
