/*
 * Turns files the library already knows into pending Yard items, without walking folders.
 * admitLibraryFiles settles the disk path of each file, drops those already queued or repeated,
 * asks the disk which of the rest exist, then fetches the user's earlier matches and inserts the
 * items. The database is entered in short separate runs with the disk look-ups between them, so a
 * slow disk holds up no database work. A failure before the insert returns with nothing written.
 */
#include "app/yard/intake/library_send.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/scan/intake_walk.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/queries/path_maintenance.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/row_writes.h"
#include "app/yard/yard_selections.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// Absent text becomes an empty string, so the candidate JSON carries the field either way.
std::string utf8(const std::optional<QString>& text) {
    return text.value_or(QString()).toStdString();
}

// Keeps the first of equal paths, so that no path is bound in two chunks and its rows read twice.
std::vector<QString> distinctPaths(const QStringList& paths) {
    std::vector<QString> distinct;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (seen.contains(path)) continue;
        seen.insert(path);
        distinct.push_back(path);
    }
    return distinct;
}

// The letter case on disk of each path, looked up by eight workers at once.
QHash<QString, QString> onDiskCase(const QStringList& paths) {
    // A pool of its own, so the look-ups take no threads from Qt's global pool.
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    // blockingMapped keeps the order of its input, which lets the loop below pair resolved[i] with
    // paths[i].
    const QStringList resolved = QtConcurrent::blockingMapped<QStringList>(&pool, paths, resolveOnDiskCase);
    QHash<QString, QString> byPath;
    for (qsizetype i = 0; i < paths.size(); ++i) byPath.insert(paths[i], resolved[i]);
    return byPath;
}

}  // namespace

DbResult<QHash<QString, LibraryUserMatch>> collectUserMatches(DbSession& session, const QStringList& paths) {
    QHash<QString, LibraryUserMatch> matches;
    auto done = forEachChunk<QString>(distinctPaths(paths), chunkSizeFor(1), [&](const std::vector<QString>& chunk) {
        // The closing bracket comes along with the placeholders; both statements below end in an
        // open one.
        const QByteArray in = placeholders(static_cast<int>(chunk.size())) + ')';
        const SqlParams params(chunk.begin(), chunk.end());
        auto films = session.query(
            "SELECT file_path, tvdb_id, title, year FROM library_movies WHERE match_source = 'user' AND tvdb_id >= 1 "
            "AND file_path IN (" +
                in,
            params, [&](const ResultRow& row) {
                std::optional<QString> title, year;
                readColumn(row, 2, title);
                readColumn(row, 3, year);
                LibraryUserMatch match{YardItemType::Movie, row.integer(1), {}, {}, {}};
                const Json candidate{{"id", match.tvdbId},
                                     {"title", utf8(title)},
                                     {"release_date", utf8(year)},
                                     {"_tvdbOnly", true},
                                     {"_userMatch", true}};
                match.candidatesJson = QString::fromStdString(Json::array({candidate}).dump());
                matches.insert(row.text(0), match);
                return true;
            });
        if (!films) return films;
        return session.query(
            "SELECT file_path, series_tvdb_id, show_name, season, episode FROM library_episodes WHERE match_source = "
            "'user' AND series_tvdb_id >= 1 AND file_path IN (" +
                in,
            params, [&](const ResultRow& row) {
                std::optional<QString> showName;
                readColumn(row, 2, showName);
                LibraryUserMatch match{YardItemType::Tv, row.integer(1), {}, {}, {}};
                const Json candidate{
                    {"id", match.tvdbId}, {"name", utf8(showName)}, {"_tvdbOnly", true}, {"_userMatch", true}};
                match.candidatesJson = QString::fromStdString(Json::array({candidate}).dump());
                // Both numbers or neither, because applyUserMatch uses them as a pair. Season 0
                // counts as known: the test is for null, not for zero.
                if (!row.isNull(3) && !row.isNull(4)) {
                    match.season = static_cast<int>(row.integer(3));
                    match.episode = static_cast<int>(row.integer(4));
                }
                matches.insert(row.text(0), match);
                return true;
            });
    });
    if (!done) return tl::make_unexpected(done.error());
    return matches;
}

void applyUserMatch(MediaItem& item, const LibraryUserMatch& match) {
    item.type = match.type;
    item.tvdbId = match.tvdbId;
    // An identifier found earlier could belong to another title than the one the user chose, so it
    // must not stand beside the TVDB one.
    item.tmdbId.reset();
    item.manualOverride = true;
    item.candidatesJson = match.candidatesJson;
    if (!match.season || !match.episode) return;
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
    // For a match of season 1, episode 3, a name that reads as S01E03 leaves the item's numbers
    // alone, while one that reads as S01E02 gets 1 and 3 written.
    if (parsed.tv.season == match.season && parsed.tv.episode == match.episode) return;
    item.season = *match.season;
    item.episode = *match.episode;
}

Result<LibraryAdmission> admitLibraryFiles(LibraryDatabase& database, const QStringList& paths) {
    LibraryAdmission admission;
    if (paths.isEmpty()) return admission;
    auto shown = database.run([&paths](DbSession& session) { return displayPathsFor(session, paths); });
    if (!shown) return tl::make_unexpected(shown.error().message);
    QStringList unshown;
    // Only paths without a display path cost a look-up on disk.
    for (const QString& path : paths) {
        if (!shown->contains(path)) unshown << path;
    }
    const QHash<QString, QString> resolved = onDiskCase(unshown);
    // `resolved` was filled for exactly the paths `shown` lacks, so the path as given is merely
    // the last fallback. The lambda refers to both and must not outlive them.
    const auto diskPathOf = [&](const QString& path) { return shown->value(path, resolved.value(path, path)); };

    QStringList lookedFor;
    for (const QString& path : paths) lookedFor << path << canonicalLibraryPath(path) << diskPathOf(path);
    auto queued =
        database.run([&lookedFor](DbSession& session) { return mediaItemsByOriginalPaths(session, lookedFor); });
    if (!queued) return tl::make_unexpected(queued.error().message);

    QStringList toAdmit;
    QStringList diskPaths;
    QSet<QString> taken;  // disk paths of this send, so a path given twice comes in once
    for (const QString& path : paths) {
        const QString diskPath = diskPathOf(path);
        // When a path is given twice, the first pass puts its disk path in `taken` and the second
        // adds one to `already`. Two spellings that lead to one disk path count the same way.
        if (queued->contains(path) || queued->contains(diskPath) || taken.contains(diskPath)) {
            ++admission.counters.already;
            continue;
        }
        taken.insert(diskPath);
        // toAdmit and diskPaths grow together, so one index names the same file in both and in
        // `exists`; adding to one alone would give items the wrong match.
        toAdmit << path;
        diskPaths << diskPath;
    }
    const auto exists = checkFilesExist(diskPaths);
    if (!exists) return tl::make_unexpected(exists.error());
    // Asked by the path as given, since the result is keyed by the library row's own file_path,
    // which may differ from the disk path.
    auto matches = database.run([&toAdmit](DbSession& session) { return collectUserMatches(session, toAdmit); });
    if (!matches) return tl::make_unexpected(matches.error().message);
    auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(roots.error().message);

    std::vector<MediaItem> items;
    for (qsizetype i = 0; i < toAdmit.size(); ++i) {
        if (!(*exists)[static_cast<std::size_t>(i)]) {
            ++admission.counters.missing;
            continue;
        }
        MediaItem item = pendingYardItemAt(*roots, diskPaths[i]);
        if (const auto match = matches->constFind(toAdmit[i]); match != matches->constEnd())
            applyUserMatch(item, *match);
        items.push_back(std::move(item));
    }
    // Nothing to insert: the counters still tell what was left out, while added and batchTotal
    // stay 0.
    if (items.empty()) return admission;
    auto inserted = database.run([&items](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            // Counted before the inserts, so no new item is counted twice: 3 pending items and 2
            // new ones give a batchTotal of 5.
            auto pending = countYardItemsWithStatus(session, YardStatus::Pending);
            if (!pending) return tl::make_unexpected(pending.error());
            for (MediaItem& item : items) {
                // The error must leave this lambda for the transaction to undo the items saved
                // before it.
                if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
            }
            return *pending;
        });
    });
    if (!inserted) return tl::make_unexpected(inserted.error().message);
    admission.added = static_cast<int>(items.size());
    admission.batchTotal = *inserted + admission.added;
    return admission;
}

}  // namespace vlx
