/*
 * Moves library episodes and films that no online id was found for into the home videos, and
 * brings them back from stored snapshots. Routing first reads the unmatched files and a picture of
 * the library's folders, then decides file by file, and only then moves the chosen rows. Each move
 * runs in one transaction together with its audit entry, and the statistics are refreshed after it
 * has succeeded. A backfill guarded by a settings flag feeds earlier failed identifications
 * through the same routing. Database errors travel back as results until the two entry points that
 * log them instead.
 */
#include "app/catalog/names/home_video_routing.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/roots/root_rows.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace vlx {
namespace {

// More library files than this in one folder keep every file of it in place.
constexpr int kMostFilesInHomeVideoFolder = 4;

struct LibraryFile {
    qint64 id = 0;
    QString path;
    QString fileName;
    // Stays empty for episodes, whose reason text uses the show's name instead.
    QString title;  // films: the stored title, else the file name
};

// Lower case makes paths that differ only in case share one key. The sets and counts below are
// filled with such keys, so a lookup has to use the same form.
QString folderKeyOf(const QString& path) {
    return parentPath(path).toLower();
}

// The folder that holds the file and, when that is a season, disc, part or
// volume folder, the folder above it; in lower case.
QStringList folderScopeOf(const QString& path) {
    const QString folder = parentPath(path);
    QStringList scope{folder.toLower()};
    if (isStructureFolderName(lastPathSegment(folder))) {
        const QString above = parentPath(folder);
        // At the top of a path the parent is empty or the folder itself, and then the scope has
        // just the one entry.
        if (!above.isEmpty() && above != folder) scope << above.toLower();
    }
    return scope;
}

// What the routing rules need to know of the whole library, read in one pass
// over both tables.
struct LibraryFolders {
    // Folders with at least one file that has an online id and, when such a folder is a structure
    // folder, the one above it.
    QSet<QString> identified;
    // Files directly in each folder, matched or not, episodes and films together; files in
    // subfolders are not added to the folder above.
    QHash<QString, int> fileCounts;
    // Filled only for the folders of candidate files, so a missing key means nothing for another
    // folder.
    QSet<QString> release;
};

// Runs the same row reader over the episode table and the film table, adding to one result. The
// SQL gives path, file name and a flag for a known id in that order, which the reader addresses by
// position.
DbResult<LibraryFolders> readLibraryFolders(DbSession& session, const QSet<QString>& candidateFolders) {
    LibraryFolders folders;
    const auto read = [&](const QByteArray& sql) {
        return session.query(sql, {}, [&](const ResultRow& row) {
            const QString path = row.text(0);
            const QString key = folderKeyOf(path);
            ++folders.fileCounts[key];
            if (row.integer(2) != 0) {
                const QString folder = parentPath(path);
                folders.identified.insert(key);
                if (isStructureFolderName(lastPathSegment(folder))) {
                    const QString above = parentPath(folder);
                    // Marking the folder above is what links sibling seasons. An identified file
                    // in "Copper Creek/Season 1" marks "copper creek", which is also in the scope
                    // of a file in "Copper Creek/Season 2", so that file stays in the library.
                    if (!above.isEmpty() && above != folder) folders.identified.insert(above.toLower());
                }
            }
            // A release-named file marks its folder; only the folders of files
            // that might move need the check.
            if (candidateFolders.contains(key) && !folders.release.contains(key) &&
                looksLikeReleaseName(row.text(1), path)) {
                folders.release.insert(key);
            }
            return true;
        });
    };
    if (auto done = read("SELECT file_path, file_name, series_tvdb_id IS NOT NULL OR series_tmdb_id IS NOT NULL "
                         "FROM library_episodes");
        !done) {
        return tl::make_unexpected(done.error());
    }
    if (auto done = read("SELECT file_path, file_name, tmdb_id IS NOT NULL OR tvdb_id IS NOT NULL FROM library_movies");
        !done) {
        return tl::make_unexpected(done.error());
    }
    return folders;
}

// A file moves only if each check passes: its own name is not release-like, no folder in its scope
// holds an identified file, and its own folder is neither marked as release nor too full. The
// identified check looks one level above a structure folder, the other two folder checks do not.
bool routesToHomeVideos(const LibraryFile& file, const LibraryFolders& folders) {
    if (looksLikeReleaseName(file.fileName, file.path)) return false;
    for (const QString& folder : folderScopeOf(file.path)) {
        if (folders.identified.contains(folder)) return false;
    }
    const QString key = folderKeyOf(file.path);
    // The count includes the file itself, so four files in a folder can still move and five all
    // stay.
    return !folders.release.contains(key) && folders.fileCounts.value(key) <= kMostFilesInHomeVideoFolder;
}

QString nothingMatchedReason(const QString& name) {
    return QStringLiteral("Nothing matched \"") + name + QStringLiteral("\" and nothing else in its folder matched.");
}

// Both series ids must be null; one known id is enough to keep an episode out of the candidates.
DbResult<std::vector<LibraryFile>> unmatchedEpisodesOf(DbSession& session, const QString& showName) {
    std::vector<LibraryFile> files;
    auto done = session.query(
        "SELECT id, file_path, file_name FROM library_episodes WHERE show_name = ? AND series_tvdb_id IS NULL AND "
        "series_tmdb_id IS NULL ORDER BY id",
        {showName}, [&](const ResultRow& row) {
            files.push_back({row.integer(0), row.text(1), row.text(2), {}});
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return files;
}

// Ids that have no row any more, or whose film has gained an online id, drop out here, so a caller
// may pass a list that is out of date.
DbResult<std::vector<LibraryFile>> unmatchedFilmsAmong(DbSession& session, const std::vector<qint64>& ids) {
    std::vector<LibraryFile> files;
    auto done =
        queryRowsWithIds(session, QStringLiteral("library_movies"), ids,
                         [&](const ResultRow& row) {
                             const QString name = row.text(2);
                             // A null title falls back to the file name, so that the reason shown
                             // for the move still names something.
                             files.push_back({row.integer(0), row.text(1), name, row.isNull(3) ? name : row.text(3)});
                             return true;
                         },
                         {"id, file_path, file_name, title", "tmdb_id IS NULL AND tvdb_id IS NULL", {}});
    if (!done) return tl::make_unexpected(done.error());
    return files;
}

// The ids among `ids` that still have a row, in id order, with the path of each.
DbResult<std::vector<std::pair<qint64, QString>>> storedRows(DbSession& session, LibraryRowKind kind,
                                                             const std::vector<qint64>& ids) {
    std::vector<std::pair<qint64, QString>> rows;
    auto done = queryRowsWithIds(session, libraryTableOf(kind).sqlName(), ids,
                                 [&](const ResultRow& row) {
                                     rows.emplace_back(row.integer(0), row.text(1));
                                     return true;
                                 },
                                 {"id, file_path", {}, {}});
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

// The error goes to outcome and the list is returned either way, possibly cut short, so the caller
// must check outcome before using the texts. Null values are left out.
QStringList textsOf(DbSession& session, const QByteArray& sql, const SqlParams& params, DbResult<void>& outcome) {
    QStringList texts;
    outcome = session.query(sql, params, [&](const ResultRow& row) {
        if (!row.isNull(0)) texts << row.text(0);
        return true;
    });
    return texts;
}

}  // namespace

HomeVideoRouting::HomeVideoRouting(Services services) : services_(std::move(services)) {}

// Returns the number of files moved, or the first error. Each show with files to move gets one
// move of its own and each film another, so the reason names what was not matched.
DbResult<int> HomeVideoRouting::routeUnmatchedToHomeVideos(const std::vector<qint64>& filmIds,
                                                           const QStringList& showNames) {
    if (filmIds.empty() && showNames.isEmpty()) return 0;
    struct Candidates {
        std::vector<std::pair<QString, std::vector<LibraryFile>>> episodesByShow;
        std::vector<LibraryFile> films;
        LibraryFolders folders;
    };
    // Candidates are read before the folders because the release check needs to know which folders
    // matter. The decisions below then rest on this one reading, and no move changes the counts
    // that a later file is judged by.
    auto read = services_.database.run([&](DbSession& session) -> DbResult<Candidates> {
        Candidates candidates;
        QSet<QString> candidateFolders;
        for (const QString& name : showNames) {
            auto episodes = unmatchedEpisodesOf(session, name);
            if (!episodes) return tl::make_unexpected(episodes.error());
            for (const LibraryFile& file : *episodes) candidateFolders.insert(folderKeyOf(file.path));
            candidates.episodesByShow.emplace_back(name, std::move(*episodes));
        }
        auto films = unmatchedFilmsAmong(session, filmIds);
        if (!films) return tl::make_unexpected(films.error());
        for (const LibraryFile& file : *films) candidateFolders.insert(folderKeyOf(file.path));
        candidates.films = std::move(*films);
        // With no unmatched file left there is nothing to judge, and the pass over the whole
        // library is saved.
        if (candidateFolders.isEmpty()) return candidates;
        auto folders = readLibraryFolders(session, candidateFolders);
        if (!folders) return tl::make_unexpected(folders.error());
        candidates.folders = std::move(*folders);
        return candidates;
    });
    if (!read) return tl::make_unexpected(read.error());

    int moved = 0;
    for (const auto& [name, episodes] : read->episodesByShow) {
        std::vector<qint64> ids;
        for (const LibraryFile& file : episodes) {
            if (routesToHomeVideos(file, read->folders)) ids.push_back(file.id);
        }
        if (ids.empty()) continue;
        auto count = moveToHomeVideos(nothingMatchedReason(name), ids);
        // Each call to moveToHomeVideos opens its own transaction, so a failure here ends the run
        // without touching the moves that were made before it.
        if (!count) return tl::make_unexpected(count.error());
        moved += *count;
    }
    for (const LibraryFile& film : read->films) {
        if (!routesToHomeVideos(film, read->folders)) continue;
        auto count = moveToHomeVideos(nothingMatchedReason(film.title), {}, {film.id});
        if (!count) return tl::make_unexpected(count.error());
        moved += *count;
    }
    return moved;
}

// Moves the given rows that still exist, episodes before films, up to the limit when one is set.
// The rows and the audit entry share one time, taken before the transaction starts.
DbResult<int> HomeVideoRouting::moveToHomeVideos(const QString& reason, const std::vector<qint64>& episodeIds,
                                                 const std::vector<qint64>& filmIds, std::optional<int> limit) {
    const QDateTime now = services_.clock.now();
    auto moved = services_.database.run([&](DbSession& session) -> DbResult<int> {
        return session.transaction([&]() -> DbResult<int> {
            auto episodes = storedRows(session, LibraryRowKind::episode, episodeIds);
            if (!episodes) return tl::make_unexpected(episodes.error());
            auto films = storedRows(session, LibraryRowKind::movie, filmIds);
            if (!films) return tl::make_unexpected(films.error());
            // With a limit of 5, three episodes and four films, the episodes take three places,
            // two remain and two films go. A negative limit counts as 0 and moves nothing. The
            // subtraction below cannot wrap, as the episodes have been cut to fit first.
            std::size_t room = limit ? static_cast<std::size_t>(std::max(0, *limit)) : episodes->size() + films->size();
            if (episodes->size() > room) episodes->resize(room);
            room -= episodes->size();
            if (films->size() > room) films->resize(room);
            if (episodes->empty() && films->empty()) return 0;
            // The audit entry carries a single folder: that of the first episode, or of the first
            // film when there are no episodes, even if the files come from several folders.
            const QString firstPath = episodes->empty() ? films->front().second : episodes->front().second;

            int count = 0;
            // The pairs hold pointers, so the row lists are not copied. When only one of the lists
            // is empty, its kind still goes through the loop with no ids.
            for (const auto& [kind, rows] :
                 {std::pair{LibraryRowKind::episode, &*episodes}, std::pair{LibraryRowKind::movie, &*films}}) {
                std::vector<qint64> ids;
                for (const auto& row : *rows) ids.push_back(row.first);
                auto done = moveRowsToHomeMedia(session, kind, ids, reason, now, HomeItemAddedAt::now);
                if (!done) return tl::make_unexpected(done.error());
                count += *done;
            }
            const Json details{{"files", count}, {"reason", reason.toStdString()}};
            // Written inside the same transaction as the move, so that a failure to record it
            // fails the move as well.
            if (auto audited =
                    recordAuditIn(session, now, QStringLiteral("move_to_home_videos"), parentPath(firstPath), details);
                !audited) {
                return tl::make_unexpected(audited.error());
            }
            return count;
        });
    });
    if (!moved) return moved;
    // Runs after the database call has returned, so the refresh is not part of the transaction.
    // The callback is optional and is skipped when nothing was moved.
    if (*moved > 0 && services_.refreshStatsCache) services_.refreshStatsCache();
    return moved;
}

// For callers that must carry on when routing fails: the error is logged and 0 returned, which
// looks the same as nothing moved. The two lists come in the opposite order to
// routeUnmatchedToHomeVideos.
int HomeVideoRouting::routeMissesToHomeMedia(const QStringList& showNames, const std::vector<qint64>& filmIds) {
    auto moved = routeUnmatchedToHomeVideos(filmIds, showNames);
    if (!moved) {
        qWarning().noquote() << QStringLiteral("home-video routing skipped: ") + moved.error().message;
        return 0;
    }
    return *moved;
}

void HomeVideoRouting::homeVideoBackfill() {
    // A setting that is absent or cannot be read counts as not done.
    if (services_.settings.getBool(kHomeVideoBackfillDoneKey).value_or(false)) return;
    // Marks show names that are probably a folder label: "Season 2" and "12" fit, while "Seasonal
    // 3" fails on the word boundary and "1923" has too many digits.
    static const QRegularExpression suspectName =
        compilePattern(u"^(seasons?|series|disc|part|volume)\\b.*\\d|^\\d{1,3}$", MatchCase::Insensitive);
    QStringList showNames;
    std::vector<qint64> filmIds;
    auto marked = services_.database.run([&](DbSession& session) -> DbResult<void> {
        DbResult<void> outcome;
        showNames =
            textsOf(session, "SELECT item_key FROM identify_attempts WHERE kind = 'show' ORDER BY id", {}, outcome);
        if (!outcome) return outcome;
        const QStringList filmKeys =
            textsOf(session, "SELECT item_key FROM identify_attempts WHERE kind = 'movie' ORDER BY id", {}, outcome);
        if (!outcome) return outcome;
        const std::vector<QString> keys(filmKeys.begin(), filmKeys.end());
        // The stored film keys are file paths and are turned into row ids here, one bound value
        // per key and in chunks to keep each statement's parameter list bounded. A path without a
        // film row adds no id.
        auto found = forEachChunk<QString>(keys, chunkSizeFor(1), [&](const std::vector<QString>& chunk) {
            return session.query("SELECT id FROM library_movies WHERE file_path IN (" +
                                     placeholders(static_cast<int>(chunk.size())) + ") ORDER BY id",
                                 SqlParams(chunk.begin(), chunk.end()), [&](const ResultRow& row) {
                                     filmIds.push_back(row.integer(0));
                                     return true;
                                 });
        });
        if (!found) return found;
        if (showNames.isEmpty() && filmIds.empty()) return {};
        // The statuses are written before any routing, so files that the rules keep in the library
        // already carry the right one.
        return session.transaction([&]() -> DbResult<void> {
            for (const QString& name : showNames) {
                const QString status = suspectName.match(name.trimmed()).hasMatch() ? QStringLiteral("Suspect")
                                                                                    : QStringLiteral("Unidentified");
                // Only these three statuses are replaced; a row with another status keeps it, and
                // so does one with a series id.
                auto updated = session.write(
                    "UPDATE library_episodes SET match_status = ? WHERE show_name = ? AND series_tvdb_id IS NULL AND "
                    "series_tmdb_id IS NULL AND match_status IN ('Unknown', 'Unidentified', 'Suspect')",
                    {status, name}, {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
                if (!updated) return tl::make_unexpected(updated.error());
            }
            return forEachChunk<qint64>(filmIds, chunkSizeFor(1), [&](const std::vector<qint64>& chunk) {
                auto updated =
                    session.write("UPDATE library_movies SET match_status = 'Unidentified' WHERE id IN (" +
                                      placeholders(static_cast<int>(chunk.size())) +
                                      ") AND tmdb_id IS NULL AND match_status IN ('Unknown', 'Unidentified')",
                                  SqlParams(chunk.begin(), chunk.end()),
                                  {{QStringLiteral("library_movies"), TableChangeKind::Update}});
                // Both returns spell out the type because the lambda's return type is deduced and
                // has to be the same in each.
                if (!updated) return DbResult<void>(tl::make_unexpected(updated.error()));
                return DbResult<void>();
            });
        });
    });
    if (!marked) {
        qWarning().noquote() << QStringLiteral("identify backfill skipped: ") + marked.error().message;
        return;
    }
    // With nothing to route the flag stays unset, so the next call looks again.
    if (showNames.isEmpty() && filmIds.empty()) return;
    routeMissesToHomeMedia(showNames, filmIds);
    if (!services_.settings.setBool(kHomeVideoBackfillDoneKey, true)) {
        qWarning().noquote() << QStringLiteral(
            "could not record the home-video backfill: the settings cannot be written");
    }
}

// Works through the stored snapshots in one transaction and returns only the paths whose library
// row was put back. A snapshot that is skipped is not an error; it is left in place and can be
// tried again later.
DbResult<QStringList> restoreHomeVideosFromSnapshots(DbSession& session, const QStringList& filePaths) {
    return session.transaction([&]() -> DbResult<QStringList> {
        auto stored = homeMoveSnapshotsByPaths(session, filePaths);
        if (!stored) return tl::make_unexpected(stored.error());
        QStringList restored;
        for (const HomeMoveSnapshotRow& row : *stored) {
            const auto snapshot = parseHomeMoveSnapshot(row, true);
            if (!snapshot) continue;
            // Any source other than "episode" is treated as a film.
            const LibraryRowKind kind =
                snapshot->source == QLatin1String("episode") ? LibraryRowKind::episode : LibraryRowKind::movie;
            // A file that has a library row again keeps it.
            auto standing = session.queryValue(
                "SELECT (SELECT COUNT(*) FROM library_episodes WHERE file_path = ?) + "
                "(SELECT COUNT(*) FROM library_movies WHERE file_path = ?)",
                {snapshot->filePath, snapshot->filePath});
            if (!standing) return tl::make_unexpected(standing.error());
            // The result is unwrapped in two steps, first the optional and then the variant, and
            // the count is used only if it is an integer.
            if (*standing && std::holds_alternative<qint64>(**standing) && std::get<qint64>(**standing) > 0) continue;
            auto copied = copySnapshotRowBack(session, kind, Json::parse(snapshot->rowJson.toStdString()));
            if (!copied) return tl::make_unexpected(copied.error());
            if (!*copied) continue;
            // The home item goes only after the library row has been copied back, so a file whose
            // copy was declined keeps its place among the home videos.
            auto homeItem = session.write("DELETE FROM library_media_items WHERE file_path = ?", {snapshot->filePath},
                                          {{QStringLiteral("library_media_items"), TableChangeKind::Delete}});
            if (!homeItem) return tl::make_unexpected(homeItem.error());
            restored << snapshot->filePath;
        }
        // Only the snapshots of restored files are dropped, since the others are still the source
        // for a later attempt.
        if (auto dropped = deleteHomeMoveSnapshotsByPaths(session, restored); !dropped) {
            return tl::make_unexpected(dropped.error());
        }
        return restored;
    });
}

}  // namespace vlx
