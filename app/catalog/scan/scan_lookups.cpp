#include "app/catalog/scan/scan_lookups.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"
#include "app/db/tables/indexed_series.h"

namespace vlx {
namespace {

// A desktop junk file's name, as SQL on file_name: "._" at the start (GLOB,
// not LIKE: for LIKE "_" is any character), or one of three names in any
// ASCII case. Neither test makes a copy of the name, as substr() and lower()
// would for every row.
constexpr const char* kJunkName =
    "(file_name GLOB '._*' OR file_name COLLATE NOCASE IN ('thumbs.db', 'desktop.ini', '.ds_store'))";

// Columns the passes read after their own: whether the row is a junk file's,
// and whether it lies under the root without a display path.
QByteArray flagColumns(const SqlCondition& underRoot) {
    return QByteArray(", ") + kJunkName + ", display_path IS NULL AND " + underRoot.sql;
}

DbResult<std::size_t> rowCount(DbSession& session, const QByteArray& sql) {
    auto rows = session.queryValue(sql);
    if (!rows) return tl::make_unexpected(rows.error());
    if (*rows && std::holds_alternative<qint64>(**rows)) return static_cast<std::size_t>(std::get<qint64>(**rows));
    return 0;
}

// What the passes gather besides the lookups themselves.
struct PassNotes {
    QString below;  // the root with its separator
    IdsByKind junk;

    void noteRow(ScanLookups& lookups, const QString& path, bool lacksDisplayPath) const {
        if (lacksDisplayPath) lookups.collectDisplayPaths = true;
        if (!lookups.rowsMayLieInKeptFolders && path.startsWith(below) && mayLieInKeptFolder(path)) {
            lookups.rowsMayLieInKeptFolders = true;
        }
    }
};

// One pass over the episodes or the films: the snapshot of every row by path.
DbResult<void> readEpisodeOrFilmRows(DbSession& session, bool episodes, const SqlCondition& underRoot,
                                     ScanLookups& lookups, PassNotes& notes) {
    const QByteArray sql = "SELECT id, file_path, file_name, file_size, file_modified_at, match_source" +
                           flagColumns(underRoot) + " FROM " +
                           (episodes ? QByteArrayLiteral("library_episodes") : QByteArrayLiteral("library_movies"));
    const LibraryRowKind kind = episodes ? LibraryRowKind::episode : LibraryRowKind::movie;
    return session.query(sql, underRoot.params, [&](const ResultRow& row) {
        if (row.integer(6) != 0) {
            addIdOfKind(notes.junk, kind, row.integer(0));
            return true;
        }
        if (row.isNull(1)) return true;
        const QString path = row.text(1);
        notes.noteRow(lookups, path, row.integer(7) != 0);
        if (path.isEmpty()) return true;
        const bool manual = !row.isNull(5) && row.text(5) == QLatin1String("user");
        const qsizetype before = lookups.existing.size();
        ExistingRowSnapshot& snapshot = lookups.existing[path];
        const bool fresh = lookups.existing.size() != before;
        if (!fresh && (episodes ? snapshot.hasEpisodeRow : snapshot.hasMovieRow)) {
            // A second row of the same path in one table: keep the first one's facts.
            (episodes ? snapshot.episodeIsManual : snapshot.movieIsManual) |= manual;
            return true;
        }
        if (episodes) {
            snapshot.hasEpisodeRow = true;
            snapshot.episodeIsManual = manual;
        } else {
            snapshot.hasMovieRow = true;
            snapshot.movieIsManual = manual;
        }
        if (snapshot.hasEpisodeRow && snapshot.hasMovieRow) {
            snapshot.inBothTables = true;
            snapshot.isEpisode = false;
            snapshot.storedNameIsPathName = false;
            snapshot.fileSize.reset();
            snapshot.fileModifiedAt.reset();
            return true;
        }
        snapshot.isEpisode = episodes;
        snapshot.storedNameIsPathName =
            !row.isNull(2) && row.text(2) == QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (!row.isNull(3)) snapshot.fileSize = row.integer(3);
        // In UTC: a local time would cost a look at the time zone for every row.
        if (!row.isNull(4)) snapshot.fileModifiedAt = QDateTime::fromSecsSinceEpoch(row.integer(4), Qt::UTC);
        return true;
    });
}

DbResult<void> readMediaItemRows(DbSession& session, const SqlCondition& underRoot, ScanLookups& lookups,
                                 PassNotes& notes) {
    const QByteArray sql = "SELECT id, file_path" + flagColumns(underRoot) + " FROM library_media_items";
    return session.query(sql, underRoot.params, [&](const ResultRow& row) {
        if (row.integer(2) != 0) {
            addIdOfKind(notes.junk, LibraryRowKind::home, row.integer(0));
            return true;
        }
        if (row.isNull(1)) return true;
        const QString path = row.text(1);
        notes.noteRow(lookups, path, row.integer(3) != 0);
        lookups.mediaItemPaths.insert(path);
        return true;
    });
}

DbResult<int> deleteJunkRows(DbSession& session, const IdsByKind& junk) {
    if (junk.empty()) return 0;
    return session.transaction([&]() -> DbResult<int> {
        int deleted = 0;
        for (const auto& [kind, ids] : junk) {
            auto count = deleteRowsByIds(session, libraryTableOf(kind), ids);
            if (!count) return tl::make_unexpected(count.error());
            deleted += *count;
        }
        return deleted;
    });
}

}  // namespace

DbResult<ScanLookups> readScanLookups(DbSession& session, const QString& rootPath, bool homeRoot) {
    ScanLookups lookups;
    const QString root = canonicalLibraryPath(rootPath);
    // Under the root as the library's display-path check reads it.
    const SqlCondition underRoot = underFolders(QStringList{root});
    PassNotes notes{ensureTrailingSeparator(root), {}};

    // Growing the containers row by row would rehash them many times.
    auto filmsAndEpisodes =
        rowCount(session, "SELECT (SELECT COUNT(*) FROM library_episodes) + (SELECT COUNT(*) FROM library_movies)");
    if (!filmsAndEpisodes) return tl::make_unexpected(filmsAndEpisodes.error());
    lookups.existing.reserve(static_cast<qsizetype>(*filmsAndEpisodes));
    auto homeItems = rowCount(session, "SELECT COUNT(*) FROM library_media_items");
    if (!homeItems) return tl::make_unexpected(homeItems.error());
    lookups.mediaItemPaths.reserve(static_cast<qsizetype>(*homeItems));

    for (const bool episodes : {true, false}) {
        if (auto done = readEpisodeOrFilmRows(session, episodes, underRoot, lookups, notes); !done) {
            return tl::make_unexpected(done.error());
        }
    }
    if (auto done = readMediaItemRows(session, underRoot, lookups, notes); !done) {
        return tl::make_unexpected(done.error());
    }
    auto removed = deleteJunkRows(session, notes.junk);
    if (!removed) return tl::make_unexpected(removed.error());
    lookups.junkRowsRemoved = *removed;

    auto series = session.select<IndexedSeriesTable>("SELECT * FROM indexed_series ORDER BY id");
    if (!series) return tl::make_unexpected(series.error());
    for (const auto& row : *series) lookups.indexedSeries.push_back({row.name, row.folderPath});
    if (!homeRoot) {
        auto derived = homeFiledDerivedPaths(session, root);
        if (!derived) return tl::make_unexpected(derived.error());
        lookups.homeDerivedPaths = std::move(*derived);
    }
    return lookups;
}

}  // namespace vlx
