// The fixes that move library rows from one table to another: a home video
// that joins TV or Movies, an episode that is a film and the other way round,
// and a show whose files go back to the Switching Yard.

#include "app/browse/fix_match/fix_entry.h"
#include "app/browse/fix_match/fix_match_service.h"
#include "app/browse/fix_match/fix_record.h"
#include "app/browse/movies/films_to_episodes.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/intake_walk.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/path_helpers.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/media_items.h"

#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <set>

namespace vlx {

namespace {

const QString kHomeItems = QStringLiteral("library_media_items");
const QString kYardItems = QStringLiteral("media_items");

// What undo checks before it takes an added episode row away.
Json addedEpisode(const LibraryEpisode& episode) {
    // Built after the save, because the row has its id only then. Besides the id it holds the
    // path, the numbering and the match, so a row that was changed since can be told from the one
    // the fix added.
    return Json{{"id", episode.id},
                {"file_path", episode.filePath.toStdString()},
                {"show_name", jsonOfField(episode.showName)},
                {"season", jsonOfField(episode.season)},
                {"episode", jsonOfField(episode.episode)},
                {"series_tvdb_id", jsonOfField(episode.seriesTvdbId)},
                {"series_tmdb_id", jsonOfField(episode.seriesTmdbId)},
                {"match_status", episode.matchStatus.toStdString()}};
}

Json addedFilm(const LibraryMovie& film) {
    return Json{{"id", film.id},
                {"file_path", film.filePath.toStdString()},
                {"title", jsonOfField(film.title)},
                {"year", jsonOfField(film.year)},
                {"tvdb_id", jsonOfField(film.tvdbId)},
                {"tmdb_id", jsonOfField(film.tmdbId)},
                {"match_status", film.matchStatus.toStdString()}};
}

// The year a name parse found, as the film rows store it.
std::optional<QString> parsedYear(const ParsedContext& parsed) {
    if (parsed.year && !parsed.year->trimmed().isEmpty()) return parsed.year->trimmed();
    return std::nullopt;
}

// The film row of an episode's file: every fact of the file carries over;
// title and year are read from the name as a film's, match "Unknown".
LibraryMovie filmFromEpisode(const LibraryEpisode& episode) {
    // Season, episode, series ids and the match source are not copied: they describe the file as
    // an episode and would be wrong on a film. A new file fact added to both tables has to be
    // added here too, or it gets lost when an episode turns into a film.
    LibraryMovie film;
    film.filePath = episode.filePath;
    film.displayPath = episode.displayPath;
    film.fileName = episode.fileName;
    film.extension = episode.extension;
    film.resolution = episode.resolution;
    film.fileSize = episode.fileSize;
    film.fileHash = episode.fileHash;
    film.fileIdentity = episode.fileIdentity;
    film.linkCount = episode.linkCount;
    film.tracksJson = episode.tracksJson;
    film.frameRate = episode.frameRate;
    film.hasSubtitle = episode.hasSubtitle;
    film.subtitleLanguage = episode.subtitleLanguage;
    film.subtitlePath = episode.subtitlePath;
    film.integrityHash = episode.integrityHash;
    film.integrityStatus = episode.integrityStatus;
    film.integrityDetail = episode.integrityDetail;
    film.integrityCheckedAt = episode.integrityCheckedAt;
    film.fileDataCheckedAt = episode.fileDataCheckedAt;
    film.videoCodec = episode.videoCodec;
    film.audioCodec = episode.audioCodec;
    film.audioChannels = episode.audioChannels;
    film.isHdr = episode.isHdr;
    film.hdrFormat = episode.hdrFormat;
    film.bitrateKbps = episode.bitrateKbps;
    film.qualityVerdict = episode.qualityVerdict;
    film.qualityScore = episode.qualityScore;
    film.addedAt = episode.addedAt;
    film.fileCreatedAt = episode.fileCreatedAt;
    film.fileModifiedAt = episode.fileModifiedAt;
    film.serverSource = episode.serverSource;
    film.isMissing = episode.isMissing;
    film.removalDueAt = episode.removalDueAt;
    const ParsedContext parsed = parseMediaName(episode.fileName, episode.filePath, MediaKind::Movie);
    const QString title = parsed.showName.trimmed();
    // A name that parses to nothing but spaces falls back to the episode's show name, which may be
    // missing as well; the title then stays empty.
    film.title = title.isEmpty() ? episode.showName : std::optional(title);
    film.year = parsedYear(parsed);
    film.matchStatus = QStringLiteral("Unknown");
    return film;
}

DbResult<bool> deleteRow(DbSession& session, const QString& table, qint64 id) {
    // The table name goes straight into the statement, so pass one of the fixed table names and no
    // outside text; the id is bound. The last argument reports the delete on that table.
    auto deleted =
        session.write("DELETE FROM " + table.toUtf8() + " WHERE id = ?", {id}, {{table, TableChangeKind::Delete}});
    if (!deleted) return tl::make_unexpected(deleted.error());
    return *deleted > 0;
}

// Call this after the last row has moved: the undo details are taken from `moves` at this point,
// and a row noted later would be missing from them.
DbResult<qint64> recordMoves(DbSession& session, const QString& changeType, const QString& path,
                             const QString& originalName, const QString& newName, const RowMoves& moves,
                             const QDateTime& now) {
    return writeFixEntry(session, {changeType, path, originalName, newName, moves.details()}, now);
}

// "/films/Heat.mkv" gives "Heat.mkv"; without a slash lastIndexOf yields -1, the cut starts at 0
// and the whole text comes back.
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Moves one episode row to the films in a single transaction: read it, save the film, delete the
// episode, write the Track Record entry. An episode id that is gone gives an outcome with nothing
// changed, and neither entry nor audit line is written.
DbResult<FixOutcome> reclassifyToMovie(DbSession& session, qint64 episodeId, const QDateTime& now) {
    QString path;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto rows = rowsWithIds<LibraryEpisodes>(session, {episodeId});
        if (!rows) return tl::make_unexpected(rows.error());
        if (rows->empty()) return FixOutcome{};
        // The complete row has to be read before the delete below; it is the copy that undo puts
        // back, with columns a film row has no place for.
        auto whole = readWholeRows(session, kEpisodesTable, {episodeId});
        if (!whole) return tl::make_unexpected(whole.error());
        path = rows->front().filePath;
        RowMoves moves{kEpisodesTable, *whole, kMoviesTable, {}};
        LibraryMovie film = filmFromEpisode(rows->front());
        auto saved = saveLibraryMovie(session, film);
        if (!saved) return tl::make_unexpected(saved.error());
        // When the path had a film row before, the save is no insert and nothing is listed as
        // added; undo would otherwise take away a film the fix did not create.
        if (saved->kind == SaveOutcome::Kind::Inserted) moves.added.push_back(addedFilm(film));
        auto deleted = deleteRow(session, kEpisodesTable, episodeId);
        if (!deleted) return tl::make_unexpected(deleted.error());
        FixOutcome result;
        result.changed = 1;
        auto entry = recordMoves(session, QStringLiteral("reclassify_movie"), path, fileNameOf(path),
                                 film.title.value_or(fileNameOf(path)), moves, now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    // `path` was filled inside the transaction and is still needed here, after the commit. A
    // failed or empty outcome gets no audit line.
    if (outcome && outcome->changed > 0)
        auditFixAfterCommit(session, QStringLiteral("reclassify_to_movie"), path, Json::object(), now);
    return outcome;
}

namespace {

// The films' rows become episode rows (a path that has an episode row already
// keeps it and only loses its film row); yields what undo needs.
DbResult<RowMoves> filmsBecomeEpisodes(DbSession& session, const std::vector<LibraryMovie>& films) {
    // Runs inside the caller's transaction and leaves the Track Record entry to the caller, so one
    // film and a whole folder share the same steps. The full rows are read for the complete list
    // first, since the loop deletes them one by one.
    std::vector<qint64> ids;
    for (const LibraryMovie& film : films) ids.push_back(film.id);
    auto whole = readWholeRows(session, kMoviesTable, ids);
    if (!whole) return tl::make_unexpected(whole.error());
    RowMoves moves{kMoviesTable, *whole, kEpisodesTable, {}};
    for (const LibraryMovie& film : films) {
        LibraryEpisode episode = episodeFromFilm(film);
        auto saved = saveLibraryEpisode(session, episode);
        if (!saved) return tl::make_unexpected(saved.error());
        if (saved->kind == SaveOutcome::Kind::Inserted) moves.added.push_back(addedEpisode(episode));
        auto deleted = deleteRow(session, kMoviesTable, film.id);
        if (!deleted) return tl::make_unexpected(deleted.error());
    }
    return moves;
}

}  // namespace

// The reverse of reclassifyToMovie for one film. It hands the row to filmsBecomeEpisodes as a list
// of one and records the film's title, or its file name when it has none, as the old name and the
// file name as the new one.
DbResult<FixOutcome> reclassifyToEpisode(DbSession& session, qint64 movieId, const QDateTime& now) {
    QString path;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto films = session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ?", {movieId});
        if (!films) return tl::make_unexpected(films.error());
        if (films->empty()) return FixOutcome{};
        path = films->front().filePath;
        auto moves = filmsBecomeEpisodes(session, *films);
        if (!moves) return tl::make_unexpected(moves.error());
        FixOutcome result;
        result.changed = 1;
        auto entry = recordMoves(session, QStringLiteral("reclassify_episode"), path,
                                 films->front().title.value_or(fileNameOf(path)), fileNameOf(path), *moves, now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    if (outcome && outcome->changed > 0)
        auditFixAfterCommit(session, QStringLiteral("reclassify_to_episode"), path, Json::object(), now);
    return outcome;
}

// `movieId` is just the way in: its path names the show folder, and the films found in that folder
// move together. With three films there, `changed` is 3 and one Track Record entry covers them.
DbResult<FixOutcome> reclassifyShowFolderToEpisodes(DbSession& session, qint64 movieId, const QDateTime& now) {
    QString folder;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto film = session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ?", {movieId});
        if (!film) return tl::make_unexpected(film.error());
        if (film->empty()) return FixOutcome{};
        folder = showFolderOfPath(film->front().filePath);
        auto films = filmsInFolder(session, folder);
        if (!films) return tl::make_unexpected(films.error());
        if (films->empty()) return FixOutcome{};
        auto moves = filmsBecomeEpisodes(session, *films);
        if (!moves) return tl::make_unexpected(moves.error());
        FixOutcome result;
        result.changed = static_cast<int>(films->size());
        // Three films in "/films/Dark" are recorded as "3 films" becoming "Dark"; a single one
        // reads "1 film".
        auto entry = recordMoves(
            session, QStringLiteral("reclassify_episode"), folder,
            QStringLiteral("%1 film%2").arg(result.changed).arg(result.changed == 1 ? QString() : QStringLiteral("s")),
            fileNameOf(folder), *moves, now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    if (outcome && outcome->changed > 0) {
        auditFixAfterCommit(session, QStringLiteral("reclassify_show_to_episodes"), {},
                            Json{{"showFolder", folder.toStdString()}, {"count", outcome->changed}}, now);
    }
    return outcome;
}

// Turns home videos into matched episodes or films under the user's pick. The name and provider id
// come from `choice`, while each file's own name still supplies season and episode, or the year
// when the pick has none. Ids without a row are skipped, and when none is left the outcome says
// nothing changed.
DbResult<FixOutcome> promoteHomeVideos(DbSession& session, const std::vector<qint64>& itemIds, PromoteTo target,
                                       const MatchChoice& choice, const QDateTime& now) {
    const bool tv = target == PromoteTo::tv;
    QString folder;
    int files = 0;
    auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
        auto whole = readWholeRows(session, kHomeItems, itemIds);
        if (!whole) return tl::make_unexpected(whole.error());
        if (whole->empty()) return FixOutcome{};
        // The removed list starts empty, unlike in the other moves, and grows as rows are really
        // deleted, so undo restores just the rows that moved.
        RowMoves moves{kHomeItems, {}, tv ? kEpisodesTable : kMoviesTable, {}};
        for (const Json& row : *whole) {
            const qint64 id = row["id"].get<qint64>();
            // Each item is read twice: `row` is the complete JSON copy kept for undo, and this
            // typed one supplies the fields for the new row.
            auto items = session.select<LibraryMediaItems>("SELECT * FROM library_media_items WHERE id = ?", {id});
            if (!items) return tl::make_unexpected(items.error());
            if (items->empty()) continue;
            const LibraryMediaItem& item = items->front();
            // The first moved item's folder stands for the whole group in the Track Record entry
            // and the audit line, even when later items lie elsewhere.
            if (folder.isEmpty()) folder = item.filePath.left(item.filePath.lastIndexOf(QLatin1Char('/')));
            const ParsedContext parsed = parseAs(tv ? MediaKind::TV : MediaKind::Movie, item.fileName, item.filePath);
            if (tv) {
                LibraryEpisode episode;
                episode.filePath = item.filePath;
                episode.displayPath = item.displayPath;
                episode.fileName = item.fileName;
                episode.extension = item.extension;
                episode.fileSize = item.fileSize;
                episode.resolution = item.resolution;
                episode.showName = choice.name;
                // A name without numbers becomes season 1, episode 1, so a file that parses to
                // episode 4 but no season is stored as season 1, episode 4.
                episode.season = parsed.tv.season.value_or(1);
                episode.episode = parsed.tv.episode.value_or(1);
                episode.matchStatus = QStringLiteral("Matched");
                episode.matchSource = QStringLiteral("user");
                episode.matchConfidence = 100;
                episode.addedAt = now;
                if (choice.isTvdb())
                    episode.seriesTvdbId = choice.providerId;
                else
                    episode.seriesTmdbId = choice.providerId;
                auto saved = saveLibraryEpisode(session, episode);
                if (!saved) return tl::make_unexpected(saved.error());
                if (saved->kind == SaveOutcome::Kind::Inserted) moves.added.push_back(addedEpisode(episode));
            } else {
                LibraryMovie film;
                film.filePath = item.filePath;
                film.displayPath = item.displayPath;
                film.fileName = item.fileName;
                film.extension = item.extension;
                film.fileSize = item.fileSize;
                film.resolution = item.resolution;
                film.title = choice.name;
                // The pick's year wins; the one in the file name fills in when the pick has none.
                // A pick with 1995 stores "1995" even if the name says 1996.
                if (choice.year)
                    film.year = QString::number(*choice.year);
                else
                    film.year = parsedYear(parsed);
                film.matchStatus = QStringLiteral("Matched");
                film.matchSource = QStringLiteral("user");
                film.matchConfidence = 100;
                film.addedAt = now;
                film.posterUrl = choice.imageUrl;
                if (choice.isTvdb())
                    film.tvdbId = choice.providerId;
                else
                    film.tmdbId = choice.providerId;
                auto saved = saveLibraryMovie(session, film);
                if (!saved) return tl::make_unexpected(saved.error());
                if (saved->kind == SaveOutcome::Kind::Inserted) moves.added.push_back(addedFilm(film));
            }
            auto deleted = deleteRow(session, kHomeItems, id);
            if (!deleted) return tl::make_unexpected(deleted.error());
            moves.removed.push_back(row);
            ++files;
        }
        if (auto forgot = deleteIdentifyAttemptsOfItem(session, QStringLiteral("show"), choice.name); !forgot)
            return tl::make_unexpected(forgot.error());
        FixOutcome result;
        result.changed = files;
        if (files == 0) return result;
        auto entry =
            recordMoves(session, QStringLiteral("promote_home_video"), folder,
                        QStringLiteral("%1 home video%2").arg(files).arg(files == 1 ? QString() : QStringLiteral("s")),
                        choice.name, moves, now);
        if (!entry) return tl::make_unexpected(entry.error());
        result.trackRecordEntryId = *entry;
        return result;
    });
    if (outcome && outcome->changed > 0) {
        auditFixAfterCommit(session, QStringLiteral("promote_home_video"), folder,
                            Json{{"files", files}, {"kind", tv ? "tv" : "movie"}, {"name", choice.name.toStdString()}},
                            now);
    }
    return outcome;
}

namespace {

// Yields those of the given paths that the Yard already holds, spelled as the Yard stores them.
// Looking a path up in the set is case-sensitive, which is why the caller asks for both spellings
// of a file.
DbResult<QSet<QString>> yardPathsAmong(DbSession& session, const std::vector<QString>& paths) {
    QSet<QString> found;
    // A statement takes a limited number of bound values, so the paths go in chunks, with one
    // placeholder per path.
    auto done = forEachChunk<QString>(paths, chunkSizeFor(1), [&](const std::vector<QString>& chunk) {
        return session.query("SELECT original_path FROM media_items WHERE original_path IN (" +
                                 placeholders(static_cast<int>(chunk.size())) + ')',
                             SqlParams(chunk.begin(), chunk.end()), [&](const ResultRow& row) {
                                 found.insert(row.text(0));
                                 return true;
                             });
    });
    if (!done) return tl::make_unexpected(done.error());
    return found;
}

}  // namespace

// Takes the database and not a session because the work has three stages: read the rows on the
// database, look at the disk with no session held, then move the rows in one transaction. Episodes
// whose file is not found on disk keep their library row; if that is so for the whole group,
// nothing changes.
DbResult<FixOutcome> dissolveShow(LibraryDatabase& database, const std::vector<qint64>& episodeIds,
                                  const QString& showName, const QDateTime& now) {
    auto rows = database.run([&](DbSession& session) { return rowsWithIds<LibraryEpisodes>(session, episodeIds); });
    if (!rows) return tl::make_unexpected(rows.error());
    // The disk is asked here, on the caller's thread, never on the database worker.
    std::vector<qint64> kept;
    QStringList keptPaths;
    for (const LibraryEpisode& row : *rows) {
        if (!QFileInfo::exists(row.filePath)) continue;
        kept.push_back(row.id);
        keptPaths << row.filePath;
    }
    if (kept.empty()) return FixOutcome{};
    // Each look-up may list a folder; eight run at once.
    QThreadPool lookups;
    lookups.setMaxThreadCount(8);
    const QStringList resolved = QtConcurrent::blockingMapped<QStringList>(&lookups, keptPaths, resolveOnDiskCase);
    QHash<qint64, QString> onDisk;
    // blockingMapped returns its results in the order of the input, so result i belongs to
    // kept[i]. From here on a path is found by row id, because the rows are read again later and
    // may be fewer.
    for (qsizetype i = 0; i < resolved.size(); ++i) onDisk.insert(kept[static_cast<size_t>(i)], resolved[i]);

    QString folder;
    int files = 0;
    return database.run([&](DbSession& session) -> DbResult<FixOutcome> {
        auto outcome = session.transaction([&]() -> DbResult<FixOutcome> {
            // The rows are read afresh since they may have changed or gone while the disk was
            // looked at; an empty list ends the fix without an entry.
            auto current = rowsWithIds<LibraryEpisodes>(session, kept);
            if (!current) return tl::make_unexpected(current.error());
            if (current->empty()) return FixOutcome{};
            auto whole = readWholeRows(session, kEpisodesTable, kept);
            if (!whole) return tl::make_unexpected(whole.error());
            std::vector<QString> spellings;
            std::set<qint64> oldTvdb;
            for (const LibraryEpisode& row : *current) {
                spellings.push_back(row.filePath);
                // Both spellings are asked for: the stored "/tv/dark/e1.mkv" and the one on disk,
                // "/tv/Dark/e1.mkv", may each be what the Yard holds. The old series ids are
                // gathered here too, while the rows still exist.
                spellings.push_back(onDisk.value(row.id, row.filePath));
                if (row.seriesTvdbId) oldTvdb.insert(*row.seriesTvdbId);
            }
            auto inYard = yardPathsAmong(session, spellings);
            if (!inYard) return tl::make_unexpected(inYard.error());
            auto roots = loadLibraryRoots(session);
            if (!roots) return tl::make_unexpected(roots.error());
            folder = showFolderOfPath(current->front().filePath);
            RowMoves moves{kEpisodesTable, *whole, kYardItems, {}};
            for (const LibraryEpisode& row : *current) {
                const QString path = onDisk.value(row.id, row.filePath);
                // A file the Yard knows under either spelling gets no second item, and nothing is
                // listed as added for it; its episode row is deleted below all the same.
                if (!inYard->contains(row.filePath) && !inYard->contains(path)) {
                    // A Yard item that starts identification over for the file.
                    MediaItem item = pendingYardItemAt(*roots, path);
                    auto saved = saveMediaItem(session, item);
                    if (!saved) return tl::make_unexpected(saved.error());
                    // Two episode rows may resolve to one path on disk; noting the new item here
                    // keeps the second from adding it again.
                    inYard->insert(path);
                    // The Yard works on its items at once, so only the file they
                    // stand for is checked before undo takes them away.
                    moves.added.push_back(Json{{"id", item.id}, {"original_path", path.toStdString()}});
                }
                auto deleted = deleteRow(session, kEpisodesTable, row.id);
                if (!deleted) return tl::make_unexpected(deleted.error());
                ++files;
            }
            // This has to follow the deletes: before them the episodes would still refer to their
            // series and keep it cached. No id is spared, as no new match takes its place.
            if (auto pruned = pruneUnusedCachedSeries(session, oldTvdb, std::nullopt); !pruned)
                return tl::make_unexpected(pruned.error());
            if (auto forgot = deleteIdentifyAttemptsOfItem(session, QStringLiteral("show"), showName); !forgot)
                return tl::make_unexpected(forgot.error());
            FixOutcome result;
            result.changed = files;
            auto entry = recordMoves(session, QStringLiteral("dissolve_show"), folder, showName,
                                     QStringLiteral("Switching Yard"), moves, now);
            if (!entry) return tl::make_unexpected(entry.error());
            result.trackRecordEntryId = *entry;
            return result;
        });
        // The transaction has ended here, but the audit line still needs the session, so it is
        // written within the same run on the database.
        if (outcome && outcome->changed > 0) {
            auditFixAfterCommit(session, QStringLiteral("dissolve_show"), folder,
                                Json{{"show", showName.toStdString()}, {"files", files}}, now);
        }
        return outcome;
    });
}

}  // namespace vlx
