/*
 * Decides whether the index still lists files while the disk no longer shows the folders they
 * belong to. It counts the indexed rows first, so an empty index ends the check before any folder
 * is looked at. With mapped library folders, those alone decide; without them, a small sample of
 * indexed paths stands in. In both cases a single sign of life is enough to return nothing, and a
 * failed query is passed on as an error.
 */
#include "app/catalog/maintenance/stale_index_guard.h"

#include "app/catalog/scan/library_queries.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/db_session.h"

#include <QStringList>

namespace vlx {

namespace {

constexpr int kSampledPathsPerTable = 8;

// The table name is joined into the SQL because a name cannot be bound as a parameter, so pass
// only fixed names. A NULL or non-integer value counts as 0.
DbResult<qint64> tableRowCount(DbSession& session, const QByteArray& table) {
    auto value = session.queryValue("SELECT COUNT(*) AS n FROM " + table);
    if (!value) return tl::make_unexpected(value.error());
    const auto* count = *value ? std::get_if<qint64>(&**value) : nullptr;
    return count != nullptr ? *count : 0;
}

DbResult<QStringList> firstPaths(DbSession& session, const QByteArray& table) {
    QStringList paths;
    auto read = session.query("SELECT id, file_path FROM " + table + " ORDER BY id LIMIT ?", {kSampledPathsPerTable},
                              [&](const ResultRow& row) {
                                  paths << row.text(1);
                                  return true;
                              });
    if (!read) return tl::make_unexpected(read.error());
    return paths;
}

QString files(qint64 n) {
    return n == 1 ? QStringLiteral("file") : QStringLiteral("files");
}

}  // namespace

DbResult<std::optional<QString>> staleIndexMessage(DbSession& session, const ScanFileSystem& fileSystem) {
    auto episodes = tableRowCount(session, QByteArrayLiteral("library_episodes"));
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto films = tableRowCount(session, QByteArrayLiteral("library_movies"));
    if (!films) return tl::make_unexpected(films.error());
    const qint64 n = *episodes + *films;
    if (n == 0) return std::nullopt;
    auto roots = loadLibraryRoots(session);
    if (!roots) return tl::make_unexpected(roots.error());
    if (!roots->empty()) {
        for (const LibraryRoot& root : *roots) {
            // One folder with entries settles it, even when others are gone: with three roots and
            // one filled, no message appears.
            if (folderHasEntries(fileSystem, root.path)) return std::nullopt;
        }
        if (roots->size() == 1) {
            return QStringLiteral(
                       "Your mapped library folder is missing or empty on disk, but the index still lists %1 %2. "
                       "Run Smart Purge or rescan to reconcile before measuring savings.")
                .arg(n)
                .arg(files(n));
        }
        return QStringLiteral(
                   "All %1 mapped library folders are missing or empty on disk, but the index still "
                   "lists %2 files. Run Smart Purge or rescan to reconcile before measuring savings.")
            .arg(roots->size())
            .arg(n);
    }
    // At most 8 paths with the lowest ids come from each table, so no more than 16 are checked
    // however large the index is.
    QStringList sampled;
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto paths = firstPaths(session, QByteArray(table));
        if (!paths) return tl::make_unexpected(paths.error());
        sampled << *paths;
    }
    // Without this return, an empty sample would skip the loop below and be reported as missing
    // folders.
    if (sampled.isEmpty()) return std::nullopt;
    for (const QString& path : sampled) {
        if (!folderChainMissing(fileSystem, path)) return std::nullopt;
    }
    return QStringLiteral(
               "The folders that held your indexed files are missing on disk, but the index still lists "
               "%1 files. Run Smart Purge or rescan to reconcile before measuring savings.")
        .arg(n);
}

}  // namespace vlx
