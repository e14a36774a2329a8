#include "app/backups/library/restore_row_batch.h"

#include "app/db/db_session.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/indexed_files_file_tags.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/watch_events.h"

namespace vlx {

namespace {

template <DbResult<int> (*clear)(DbSession&)>
DbResult<void> emptyWith(DbSession& session) {
    if (auto cleared = clear(session); !cleared) return tl::make_unexpected(cleared.error());
    return {};
}

template <class Table>
DbResult<void> emptyTable(DbSession& session) {
    return emptyWith<&deleteAllRows<Table>>(session);
}

}  // namespace

DbResult<void> emptyStreamedTables(DbSession& session, int version) {
    std::vector<DbResult<void> (*)(DbSession&)> tables{
        &emptyWith<&clearLibraryEpisodes>, &emptyWith<&clearLibraryMovies>, &emptyTable<StatsSnapshots>,
        &emptyTable<LibraryRoots>,    &emptyTable<IndexedSeriesTable>, &emptyTable<IgnoredFiles>,
    };
    if (version >= 2) {
        tables.insert(tables.end(),
                      {&emptyTable<WatchEvents>, &emptyWith<&clearTrackRecordEntries>, &emptyTable<Playlists>,
                       &emptyTable<IndexedFiles>, &emptyTable<FileTags>, &emptyWith<&clearAuditLogEntries>});
    }
    if (version >= 4) tables.push_back(&emptyTable<LibraryMediaItems>);
    if (version >= 5) tables.push_back(&emptyTable<TitleOverrides>);
    for (auto* empty : tables) {
        if (auto done = empty(session); !done) return done;
    }
    return {};
}

DbResult<void> RowBatch::add(DbSession& session, const QString& filePath, DbResult<EncodedNewRow> row,
                             std::optional<qint64> exportedId) {
    if (pending_.contains(filePath)) {
        if (auto flushed = flush(session); !flushed) return flushed;
    }
    if (written_.contains(qHash(filePath))) {
        auto taken = idOfPath(session, filePath);
        if (!taken) return tl::make_unexpected(taken.error());
        if (*taken) {
            if (exportedId) ids_.emplace(*exportedId, **taken);
            return {};
        }
    }
    if (!row) return tl::make_unexpected(row.error());
    rows_.push_back(std::move(*row));
    paths_.push_back(filePath);
    exported_.push_back(exportedId);
    pending_.insert(filePath);
    if (rows_.size() >= kRowsPerFlush) return flush(session);
    return {};
}

DbResult<void> RowBatch::flush(DbSession& session) {
    if (rows_.empty()) return {};
    auto first = nextAutoId(session, table_);
    if (!first) return tl::make_unexpected(first.error());
    if (auto written = insertEncodedRowsWithIds(session, table_, rows_, *first); !written) return written;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const qint64 id = *first + static_cast<qint64>(i);
        written_.insert(qHash(paths_[i]));
        if (exported_[i]) ids_.emplace(*exported_[i], id);
    }
    rows_.clear();
    paths_.clear();
    exported_.clear();
    pending_.clear();
    return {};
}

DbResult<std::optional<qint64>> RowBatch::idOfPath(DbSession& session, const QString& filePath) const {
    auto found = session.queryValue("SELECT id FROM " + table_.sqlName().toUtf8() + " WHERE file_path = ?", {filePath});
    if (!found) return tl::make_unexpected(found.error());
    if (!*found) return std::optional<qint64>{};
    const auto* id = std::get_if<qint64>(&**found);
    return id ? std::optional<qint64>(*id) : std::nullopt;
}

}  // namespace vlx
