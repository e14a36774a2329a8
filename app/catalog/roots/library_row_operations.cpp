/*
 * Deletes, re-points and moves rows of the episode, film and Home media tables, and words the
 * notice after integrity checks. Database steps return a DbResult, and the first error ends the
 * operation it belongs to. A removal is split in two: the targets are read and built here, each
 * with a callable that its holder runs later. A Smart Purge finding carries both id and path, so
 * it is matched against the row as it is now. Home items go back in one transaction, first from
 * snapshots, then by reading their names.
 */
#include "app/catalog/roots/library_row_operations.h"

#include "app/catalog/library_paths.h"
#include "app/catalog/maintenance/library_entry_updates.h"
#include "app/catalog/names/home_video_routing.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/scan/episode_or_film.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/file_name_split.h"
#include "app/core/json.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"

#include <algorithm>

namespace vlx {

namespace {

// Keeps a missing text apart from an empty one: nothing becomes JSON null, while an empty string
// stays "".
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json();
}

// Ids are unique only within their table: with episode 7 and film 7 chosen, each kind's list gets
// its own 7. The order of the selection is kept.
std::vector<qint64> idsOfKind(const std::vector<LibraryItemChoice>& selection, LibraryItemKind kind) {
    std::vector<qint64> ids;
    for (const LibraryItemChoice& choice : selection) {
        if (choice.kind == kind) ids.push_back(choice.id);
    }
    return ids;
}

}  // namespace

// The table definition passed on is what confines the deletion to episodes; the id alone would not
// say which kind is meant.
DbResult<int> deleteLibraryEpisode(DbSession& session, qint64 id) {
    return deleteRowsByIds(session, LibraryEpisodes::definition(), {id});
}

DbResult<int> deleteLibraryMovie(DbSession& session, qint64 id) {
    return deleteRowsByIds(session, LibraryMovies::definition(), {id});
}

// Reads each chosen kind from its own table and skips the query for a kind nobody chose. An id
// whose row is gone yields no target, so the result can be shorter than the selection. A failed
// read discards the targets gathered so far.
DbResult<std::vector<RemovalTarget>> buildRemovalTargets(DbSession& session,
                                                         const std::vector<LibraryItemChoice>& selection,
                                                         const QString& batch) {
    std::vector<RemovalTarget> targets;
    const std::string batchText = batch.toStdString();
    const auto add = [&](LibraryItemKind kind, qint64 id, const QString& path, const QString& name,
                         DbResult<int> (*deletion)(DbSession&, qint64), const Json& details) {
        // The function pointer and the id are captured by value because the target outlives this
        // call. The session is a parameter instead, so the deletion runs in whichever session its
        // caller has open then.
        targets.push_back({kind, id, path, name, [deletion, id](DbSession& on) { return deletion(on, id); },
                           QString::fromStdString(details.dump())});
    };
    if (const auto ids = idsOfKind(selection, LibraryItemKind::episode); !ids.empty()) {
        auto rows = rowsWithIds<LibraryEpisodes>(session, ids);
        if (!rows) return tl::make_unexpected(rows.error());
        for (const LibraryEpisode& row : *rows) {
            add(LibraryItemKind::episode, row.id, row.filePath, row.fileName, &deleteLibraryEpisode,
                Json{{"type", "episode"}, {"showName", textOrNull(row.showName)}, {"batch", batchText}});
        }
    }
    if (const auto ids = idsOfKind(selection, LibraryItemKind::movie); !ids.empty()) {
        auto rows = rowsWithIds<LibraryMovies>(session, ids);
        if (!rows) return tl::make_unexpected(rows.error());
        for (const LibraryMovie& row : *rows) {
            add(LibraryItemKind::movie, row.id, row.filePath, row.fileName, &deleteLibraryMovie,
                Json{{"type", "movie"}, {"title", textOrNull(row.title)}, {"batch", batchText}});
        }
    }
    if (const auto ids = idsOfKind(selection, LibraryItemKind::media); !ids.empty()) {
        auto rows = rowsWithIds<LibraryMediaItems>(session, ids);
        if (!rows) return tl::make_unexpected(rows.error());
        for (const LibraryMediaItem& row : *rows) {
            add(LibraryItemKind::media, row.id, row.filePath, row.fileName, &deleteLibraryMediaItem,
                Json{{"type", "media"}, {"mediaType", row.mediaType.toStdString()}, {"batch", batchText}});
        }
    }
    // QString's `<` compares code units, so "/B" sorts before "/a". Rows with equal paths keep the
    // order they were added in: episodes, films, Home media.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const RemovalTarget& a, const RemovalTarget& b) { return a.filePath < b.filePath; });
    return targets;
}

// Returns the canonical path unchanged for the row's key place; the letter case found on disk goes
// only into the name and the display path.
RepointedPlace repointedPlace(const QString& newPath, const std::optional<QString>& oldDisplay,
                              const QString& oldPath) {
    const QString canonical = canonicalLibraryPath(newPath);
    const QString name = lastSegmentOfPath(resolveOnDiskCase(canonical));
    QString named = canonical;
    const QString lastName = lastSegmentOfPath(canonical);
    // Only a difference in letter case is carried over. For "/m/show/e1.mkv" stored on disk as
    // "E1.mkv", the first 14 - 6 = 8 characters, "/m/show/", are kept and "E1.mkv" is appended.
    // Names that differ in more than case leave the canonical path as it is.
    if (lastName != name && lastName.compare(name, Qt::CaseInsensitive) == 0) {
        named = canonical.left(canonical.size() - lastName.size()) + name;
    }
    return {canonical, name, followFolderMove(named, oldDisplay.value_or(QString()), oldPath)};
}

namespace {

// The place columns change, and what a new name reads as, only while the row
// still has the path the finding was made for: a rename or scan since then wins.
template <class Table>
DbResult<bool> relinkRow(LibraryDatabase& database, LibraryEntryTable table, const SmartPurgeFinding& finding) {
    // Yields false, not an error, when the row is gone or has another path by now.
    // `finding.newPath` is dereferenced unchecked, so the caller must have made sure that it is
    // set.
    return database.run([&](DbSession& session) -> DbResult<bool> {
        auto found = selectById<Table>(session, finding.id);
        if (!found) return tl::make_unexpected(found.error());
        if (!*found || (*found)->filePath != finding.filePath) return false;
        const auto& row = **found;
        // Worked out before the transaction opens, since it touches the disk and may be slow.
        const RepointedPlace place = repointedPlace(*finding.newPath, row.displayPath, row.filePath);
        return session.transaction([&]() -> DbResult<bool> {
            // The old path goes along with the id, and the row's subtitle columns are passed on as
            // they were: only the place is new.
            auto moved = repointEntry(
                session, table, row.id, row.filePath,
                {place.path, place.displayPath, place.name, row.hasSubtitle, row.subtitleLanguage, row.subtitlePath});
            // An error or a row not moved is returned as it is. When only the folder changed, the
            // name reads as before, so the title is left alone.
            if (!moved || !*moved || place.name == row.fileName) return moved;
            auto retitled = retitleEntryFromItsName(session, table, row.id, place.path);
            if (!retitled) return tl::make_unexpected(retitled.error());
            return true;
        });
    });
}

}  // namespace

DbResult<bool> applySmartPurgeFinding(LibraryDatabase& database, ScanStorageHealth& storage,
                                      const SmartPurgeFinding& finding, bool relink,
                                      const std::function<void()>& refreshStatsCache) {
    // Any kind other than "episode" is treated as a film, in both the relinking and the deletion.
    const bool episode = finding.kind == QLatin1String("episode");
    if (relink) {
        // A finding without a new place, such as a missing file, cannot be relinked; the library
        // stays unchanged.
        if (!finding.newPath || finding.newPath->isEmpty()) return false;
        if (episode) return relinkRow<LibraryEpisodes>(database, LibraryEntryTable::episodes, finding);
        return relinkRow<LibraryMovies>(database, LibraryEntryTable::movies, finding);
    }
    // A disconnected drive makes its files look missing. The storage state is brought up to date
    // first, and a known problem at this path keeps the row.
    storage.checkStorageIfStale();
    if (storage.knownProblem(finding.filePath)) return false;
    auto deleted = database.run([&](DbSession& session) {
        return deleteEntryAt(session, episode ? LibraryEntryTable::episodes : LibraryEntryTable::movies, finding.id,
                             finding.filePath);
    });
    if (!deleted) return tl::make_unexpected(deleted.error());
    // Runs after the database call has returned, and only when a row was really deleted. Relinking
    // returns earlier and never calls it.
    if (*deleted && refreshStatsCache) refreshStatsCache();
    return *deleted;
}

DbResult<int> moveHomeItemsToLibrary(DbSession& session, const std::vector<LibraryMediaItem>& items,
                                     const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        // A file that was moved out of TV Shows or Movies comes back as it
        // was, matches included; the others as their names read.
        QStringList paths;
        for (const LibraryMediaItem& item : items) paths << item.filePath;
        // Snapshots come first, because a restored row keeps its matches while a parsed one starts
        // without any.
        auto restored = restoreHomeVideosFromSnapshots(session, paths);
        if (!restored) return tl::make_unexpected(restored.error());
        auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        // The restored files count as moved from the start: of three items with one restored, the
        // count begins at 1 and the loop brings it to 3.
        int moved = static_cast<int>(restored->size());
        for (const LibraryMediaItem& item : items) {
            // Already back through its snapshot; going on would save a second, freshly parsed row
            // for the same file.
            if (restored->contains(item.filePath)) continue;
            // As a scan of its root would file it, and read as it would be.
            const auto [kind, namesPath] = episodeOrFilmIn(*roots, item.fileName, item.filePath);
            const ParsedContext parsed = parseAs(kind, item.fileName, namesPath);
            QString showName = parsed.showName.trimmed();
            // A name that yields no title would leave the row blank in the library, so the file
            // name without its extension stands in.
            if (showName.isEmpty()) showName = fileStemOf(item.fileName);
            DbResult<SaveOutcome> saved;
            // Every kind but TV is filed as a film. Place, size and resolution are copied from the
            // Home row; the rest comes from the parsed name.
            if (kind == MediaKind::TV) {
                LibraryEpisode row;
                row.filePath = item.filePath;
                row.displayPath = item.displayPath;
                row.fileName = item.fileName;
                row.extension = item.extension;
                row.fileSize = item.fileSize;
                row.resolution = item.resolution;
                row.showName = showName;
                row.season = parsed.tv.season;
                row.episode = parsed.tv.episode;
                row.matchStatus = QStringLiteral("Unidentified");
                row.addedAt = now;
                saved = saveLibraryEpisode(session, row);
            } else {
                LibraryMovie row;
                row.filePath = item.filePath;
                row.displayPath = item.displayPath;
                row.fileName = item.fileName;
                row.extension = item.extension;
                row.fileSize = item.fileSize;
                row.resolution = item.resolution;
                row.title = showName;
                // The year is set only when the name held one; otherwise the row keeps its
                // default.
                if (parsed.year) row.year = *parsed.year;
                row.matchStatus = QStringLiteral("Unidentified");
                row.addedAt = now;
                saved = saveLibraryMovie(session, row);
            }
            if (!saved) return tl::make_unexpected(saved.error());
            // The Home row goes only after its replacement was saved. An error in either step
            // leaves the whole transaction with that error instead of a count.
            if (auto deleted = deleteLibraryMediaItem(session, item.id); !deleted) {
                return tl::make_unexpected(deleted.error());
            }
            ++moved;
        }
        return moved;
    });
}

IntegrityBatchNotice integrityBatchNotice(int checked, int failed, const std::optional<QString>& extraSentence) {
    IntegrityBatchNotice notice;
    // The plural depends on exactly one: 1 gives "Checked 1 file", while 0 and 2 give "files".
    notice.title = QStringLiteral("Checked %1 file%2").arg(checked).arg(checked == 1 ? QString() : QStringLiteral("s"));
    notice.body = failed > 0 ? QStringLiteral("%1 could not be opened.").arg(failed)
                             : QStringLiteral("Everything checked in this batch opened fine.");
    if (extraSentence) notice.body += QLatin1Char(' ') + *extraSentence;
    // An extra sentence makes the notice a warning even when no file failed. With 5 checked, 0
    // failed and a sentence given, the body says that everything opened fine, followed by that
    // sentence.
    notice.warning = failed > 0 || extraSentence.has_value();
    return notice;
}

}  // namespace vlx
