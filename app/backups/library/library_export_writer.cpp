#include "app/backups/library/library_export_writer.h"

#include "app/backups/library/gzip_stream.h"
#include "app/backups/library/in_order_work.h"
#include "app/db/library_database.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/indexed_files_file_tags.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/pipeline_template_document.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/watch_events.h"
#include "app/db/tables/watchfolder_configs.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// The document's text: members of the top object, each list written entry by
// entry into a buffer that is handed to the sink in pieces of about 64 KiB.
class DocumentText {
public:
    explicit DocumentText(const ExportTextSink& sink) : sink_(sink) { text_.reserve(kPieceBytes + kPieceBytes / 4); }

    void begin() { text_ += '{'; }
    void end() {
        text_ += '}';
        handOver();
    }
    void scalar(std::string_view key, const Json& value) {
        member(key);
        text_ += value.dump();
    }

    // One list: every row of `Table` (after `rest`, a fixed condition),
    // each appended to the text by `write(text, row)`. The rows are read here
    // and written in batches; a list longer than one batch has its batches
    // written on threads of their own while the next rows are read, and their
    // texts join the document in the rows' order. `write` must therefore not
    // share anything unguarded.
    template <class Table, class Write>
    DbResult<void> list(DbSession& session, std::string_view key, Write write, const QByteArray& rest = {}) {
        using Row = typename Table::Row;
        member(key);
        text_ += '[';
        const auto written = [write](const std::vector<Row>& rows, bool firstOfList) {
            std::string text;
            for (const Row& row : rows) {
                if (!firstOfList) text += ',';
                firstOfList = false;
                write(text, row);
            }
            return text;
        };
        // A batch comes back with its text, so that its rows are freed on the
        // thread that made them: freed on another, every one of their texts
        // would take the allocator's lock of this one.
        struct WrittenBatch {
            std::string text;
            std::vector<Row> rows;
        };
        std::vector<Row> batch;
        batch.reserve(kBatchRows);
        bool firstBatch = true;
        std::optional<InOrderWork<WrittenBatch>> batches;
        const auto handOverBatch = [&] {
            if (!batches) batches.emplace(backupWorkThreads(), [this](WrittenBatch&& done) { add(done.text); });
            batches->add([written, rows = std::move(batch), first = firstBatch]() mutable {
                std::string text = written(rows, first);
                return WrittenBatch{std::move(text), std::move(rows)};
            });
            batch = {};
            batch.reserve(kBatchRows);
            firstBatch = false;
        };
        std::optional<DbError> failure;
        QByteArray sql = "SELECT * FROM \"" + Table::definition().sqlName().toUtf8() + '"';
        if (!rest.isEmpty()) sql += ' ' + rest;
        auto done = session.query(sql, {}, [&](const ResultRow& row) {
            auto mapped = Table::mapRow(row);
            if (!mapped) {
                failure = mapped.error();
                return false;
            }
            batch.push_back(std::move(*mapped));
            if (batch.size() == kBatchRows) handOverBatch();
            return true;
        });
        if (!done) return tl::make_unexpected(done.error());
        if (failure) return tl::make_unexpected(*failure);
        if (batches) {
            if (!batch.empty()) handOverBatch();
            batches->finish();
        } else {
            add(written(batch, true));
        }
        text_ += ']';
        return {};
    }

    // The same with each row written as the object `convert` makes of it.
    template <class Table, class Convert>
    DbResult<void> objectList(DbSession& session, std::string_view key, Convert convert, const QByteArray& rest = {}) {
        return list<Table>(
            session, key, [&](std::string& text, const auto& row) { text += Json(convert(row)).dump(); }, rest);
    }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
    static constexpr std::size_t kBatchRows = 256;

    void add(std::string_view text) {
        text_ += text;
        if (text_.size() >= kPieceBytes) handOver();
    }

    void member(std::string_view key) {
        if (!firstMember_) text_ += ',';
        firstMember_ = false;
        text_ += Json(std::string(key)).dump();
        text_ += ':';
    }
    void handOver() {
        sink_(text_);
        text_.clear();
    }

    const ExportTextSink& sink_;
    std::string text_;
    bool firstMember_ = true;
};

template <class Row>
Json withId(Json object, const Row& row) {
    object["id"] = row.id;
    return object;
}

DbResult<void> writeLists(DbSession& session, const QDateTime& exportedAt, DocumentText& text) {
    // Each step writes one list; the first failure ends the document.
    const std::function<DbResult<void>()> lists[] = {
        [&] { return text.objectList<LibraryRoots>(session, "libraryRoots", libraryRootExportJson); },
        [&] { return text.objectList<IndexedSeriesTable>(session, "indexedSeries", indexedSeriesExportJson); },
        [&] { return text.list<LibraryEpisodes>(session, "libraryEpisodes", appendLibraryEpisodeExportText); },
        [&] { return text.list<LibraryMovies>(session, "libraryMovies", appendLibraryMovieExportText); },
        [&] {
            return text.objectList<ServerConnections>(session, "serverConnections", [](const ServerConnectionRow& row) {
                return withId(serverConnectionExportJson(row), row);
            });
        },
        [&] { return text.objectList<IgnoredFiles>(session, "ignoredFiles", ignoredFileExportJson); },
        [&] { return text.objectList<StatsSnapshots>(session, "statsSnapshots", statsSnapshotExportJson); },
        [&] { return text.objectList<WatchEvents>(session, "watchEvents", watchEventExportJson); },
        [&] {
            return text.objectList<TrackRecordEntries>(session, "trackRecordEntries",
                                                       [](const TrackRecordEntry& row) { return toJsonMap(row); });
        },
        [&] { return text.objectList<RenameProfiles>(session, "renameProfiles", renameProfileExportJson); },
        [&] { return text.objectList<WatchfolderConfigs>(session, "watchfolderConfigs", watchfolderConfigExportJson); },
        [&] { return text.objectList<Playlists>(session, "playlists", playlistExportJson); },
        [&] { return text.objectList<IndexedFiles>(session, "indexedFiles", indexedFileExportJson); },
        [&] { return text.objectList<FileTags>(session, "fileTags", fileTagExportJson); },
        [&] {
            return text.objectList<AuditLogEntries>(session, "auditLogEntries",
                                                    [](const AuditLogEntry& row) { return toJsonMap(row); });
        },
        [&] { return text.objectList<StorageTiers>(session, "storageTiers", storageTierExportJson); },
        [&] {
            return text.objectList<FileTierAssignments>(session, "fileTierAssignments", fileTierAssignmentExportJson);
        },
        [&] { return text.list<LibraryMediaItems>(session, "libraryMediaItems", appendLibraryMediaItemExportText); },
        [&] {
            return text.objectList<PipelineTemplates>(session, "pipelineTemplates", [&](const PipelineTemplate& row) {
                return pipelineTemplateExportJson(row, exportPipelineTemplate(row, exportedAt));
            });
        },
        [&] {
            return text.objectList<TranscodeProfiles>(session, "transcodeProfiles", transcodeProfileExportJson,
                                                      "WHERE is_built_in = 0");
        },
        [&] { return text.objectList<HomeMoveSnapshots>(session, "homeMoveSnapshots", homeMoveSnapshotExportJson); },
        [&] { return text.objectList<TitleOverrides>(session, "titleOverrides", titleOverrideExportJson); },
    };
    for (const auto& list : lists) {
        if (auto written = list(); !written) return written;
    }
    return {};
}

}  // namespace

DbResult<void> buildLibraryExport(DbSession& session, const QDateTime& exportedAt, const ExportTextSink& sink) {
    return session.transaction([&]() -> DbResult<void> {
        DocumentText text(sink);
        text.begin();
        text.scalar("schema", kLibraryExportSchema);
        text.scalar("exportedAt", isoDateTimeText(exportedAt).toStdString());
        text.scalar("version", kLibraryExportVersion);
        if (auto written = writeLists(session, exportedAt, text); !written) return written;
        text.end();
        return {};
    });
}

Result<BackupPayload> buildLibraryBackupPayload(LibraryDatabase& database, const QDateTime& exportedAt,
                                                               const std::optional<QString>& recoveryKey) {
    struct Compressed {
        QByteArray gzip;
        qint64 originalBytes = 0;
    };
    PendingBackupSealing sealing = startBackupSealing(recoveryKey);
    auto compressed = database.run([&](DbSession& session) -> DbResult<Compressed> {
        GzipWriter writer;
        if (auto written = buildLibraryExport(session, exportedAt, [&](std::string_view text) { writer.append(text); });
            !written) {
            return tl::make_unexpected(written.error());
        }
        const qint64 original = writer.originalBytes();
        return Compressed{writer.finish(), original};
    });
    if (!compressed) return tl::make_unexpected(compressed.error().message);
    return sealBackupPayload(std::move(compressed->gzip), compressed->originalBytes, std::move(sealing));
}

}  // namespace vlx
