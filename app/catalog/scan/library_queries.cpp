/*
 * Holds the read-only library queries the scan code shares, and two folder checks that help tell a
 * deleted file from an unreachable place. The queries run in the caller's session and hand a
 * database error back instead of a partial list. The folder checks go through ScanFileSystem and
 * lean towards "still there" when a listing fails.
 */
#include "app/catalog/scan/library_queries.h"

#include "app/catalog/scan/file_indexer.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/db/db_session.h"
#include "app/db/row_writes.h"

#include <QFileInfo>

namespace vlx {
namespace {

// The table name is joined into the SQL, as a name cannot be a bound parameter, so callers pass
// fixed names. The limit is bound; without one the whole table is read.
DbResult<std::vector<std::pair<QString, qint64>>> pathsAndIds(DbSession& session, const QByteArray& table,
                                                              std::optional<int> limit) {
    std::vector<std::pair<QString, qint64>> pairs;
    QByteArray sql = "SELECT file_path, id FROM " + table;
    SqlParams params;
    if (limit) {
        sql += " LIMIT ?";
        params.emplace_back(qint64{*limit});
    }
    auto done = session.query(sql, params, [&](const ResultRow& row) {
        pairs.emplace_back(row.text(0), row.integer(1));
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return pairs;
}

}  // namespace

DbResult<std::vector<std::pair<QString, qint64>>> movieFilePathsAndIds(DbSession& session, std::optional<int> limit) {
    return pathsAndIds(session, "library_movies", limit);
}

DbResult<std::vector<std::pair<QString, qint64>>> episodeFilePathsAndIds(DbSession& session, std::optional<int> limit) {
    return pathsAndIds(session, "library_episodes", limit);
}

DbResult<std::vector<LibraryMovie>> moviesWithSubtitles(DbSession& session) {
    return session.select<LibraryMovies>(
        "SELECT * FROM library_movies WHERE is_missing = 0 AND subtitle_path IS NOT NULL AND subtitle_path != ''");
}

DbResult<std::vector<LibraryEpisode>> episodesWithSubtitles(DbSession& session) {
    return session.select<LibraryEpisodes>(
        "SELECT * FROM library_episodes WHERE is_missing = 0 AND subtitle_path IS NOT NULL AND subtitle_path != ''");
}

std::optional<QString> libraryTableForKind(const QString& kind) {
    if (kind == QLatin1String("episode")) return QStringLiteral("library_episodes");
    if (kind == QLatin1String("movie")) return QStringLiteral("library_movies");
    if (kind == QLatin1String("home")) return QStringLiteral("library_media_items");
    return std::nullopt;
}

// For "/m/Shows/Dark/S01/e.mkv" it tests "/m/Shows/Dark/S01", "/m/Shows/Dark" and "/m/Shows". One
// that exists is enough for false.
bool folderChainMissing(const ScanFileSystem& fileSystem, const QString& filePath) {
    QString folder = QFileInfo(filePath).path();
    for (int step = 0; step < 3; ++step) {
        if (fileSystem.exists(folder)) return false;
        const QString parent = QFileInfo(folder).path();
        // The top of a path is its own parent, so going on would test the same folder again.
        if (parent == folder) break;
        folder = parent;
    }
    return true;
}

bool folderHasEntries(const ScanFileSystem& fileSystem, const QString& folder) {
    if (!fileSystem.isFolder(folder)) return false;
    const auto entries = fileSystem.listFolder(folder);
    // No list means the listing failed. That counts as having entries, so a read error is not
    // taken for an emptied folder.
    return !entries || !entries->empty();
}

// The set drops duplicates: several matching reports for one path give one entry.
DbResult<QSet<QString>> buriedDialoguePaths(DbSession& session) {
    QSet<QString> paths;
    auto done = session.query(
        "SELECT audio_path FROM audio_balance_reports WHERE severity IN ('mild', 'strong', 'severe') AND suppressed = "
        "0",
        {}, [&](const ResultRow& row) {
            paths.insert(row.text(0));
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return paths;
}

}  // namespace vlx
