#include "app/backups/library/library_export_writer.h"

#include "app/backups/library/gzip_stream.h"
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

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// The document's text: members of the top object, each list written entry by entry.
class DocumentText {
public:
    explicit DocumentText(const ExportTextSink& sink) : sink_(sink) {}

    void begin() { sink_("{"); }
    void end() { sink_("}"); }
    void scalar(std::string_view key, const Json& value) {
        member(key);
        sink_(value.dump());
    }

    // One list: every row of `Table` (after `rest`, a fixed condition) as the
    // object `convert` makes of it.
    template <class Table, class Convert>
    DbResult<void> list(DbSession& session, std::string_view key, Convert convert, const QByteArray& rest = {}) {
        member(key);
        sink_("[");
        bool first = true;
        std::optional<DbError> failure;
        QByteArray sql = "SELECT * FROM \"" + Table::definition().sqlName().toUtf8() + '"';
        if (!rest.isEmpty()) sql += ' ' + rest;
        auto done = session.query(sql, {}, [&](const ResultRow& row) {
            auto mapped = Table::mapRow(row);
            if (!mapped) {
                failure = mapped.error();
                return false;
            }
            if (!first) sink_(",");
            first = false;
            sink_(Json(convert(*mapped)).dump());
            return true;
        });
        if (!done) return tl::make_unexpected(done.error());
        if (failure) return tl::make_unexpected(*failure);
        sink_("]");
        return {};
    }

private:
    void member(std::string_view key) {
        if (!firstMember_) sink_(",");
        firstMember_ = false;
        sink_(Json(std::string(key)).dump());
        sink_(":");
    }

    const ExportTextSink& sink_;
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
        [&] { return text.list<LibraryRoots>(session, "libraryRoots", libraryRootExportJson); },
        [&] { return text.list<IndexedSeriesTable>(session, "indexedSeries", indexedSeriesExportJson); },
        [&] {
            return text.list<LibraryEpisodes>(session, "libraryEpisodes", [](const LibraryEpisode& row) {
                return withId(libraryEpisodeExportJson(row), row);
            });
        },
        [&] {
            return text.list<LibraryMovies>(session, "libraryMovies", [](const LibraryMovie& row) {
                return withId(libraryMovieExportJson(row), row);
            });
        },
        [&] {
            return text.list<ServerConnections>(session, "serverConnections", [](const ServerConnectionRow& row) {
                return withId(serverConnectionExportJson(row), row);
            });
        },
        [&] { return text.list<IgnoredFiles>(session, "ignoredFiles", ignoredFileExportJson); },
        [&] { return text.list<StatsSnapshots>(session, "statsSnapshots", statsSnapshotExportJson); },
        [&] { return text.list<WatchEvents>(session, "watchEvents", watchEventExportJson); },
        [&] {
            return text.list<TrackRecordEntries>(session, "trackRecordEntries",
                                                 [](const TrackRecordEntry& row) { return toJsonMap(row); });
        },
        [&] { return text.list<RenameProfiles>(session, "renameProfiles", renameProfileExportJson); },
        [&] { return text.list<WatchfolderConfigs>(session, "watchfolderConfigs", watchfolderConfigExportJson); },
        [&] { return text.list<Playlists>(session, "playlists", playlistExportJson); },
        [&] { return text.list<IndexedFiles>(session, "indexedFiles", indexedFileExportJson); },
        [&] { return text.list<FileTags>(session, "fileTags", fileTagExportJson); },
        [&] {
            return text.list<AuditLogEntries>(session, "auditLogEntries",
                                              [](const AuditLogEntry& row) { return toJsonMap(row); });
        },
        [&] { return text.list<StorageTiers>(session, "storageTiers", storageTierExportJson); },
        [&] { return text.list<FileTierAssignments>(session, "fileTierAssignments", fileTierAssignmentExportJson); },
        [&] {
            return text.list<LibraryMediaItems>(session, "libraryMediaItems", [](const LibraryMediaItem& row) {
                return withId(libraryMediaItemExportJson(row), row);
            });
        },
        [&] {
            return text.list<PipelineTemplates>(session, "pipelineTemplates", [&](const PipelineTemplate& row) {
                return pipelineTemplateExportJson(row, exportPipelineTemplate(row, exportedAt));
            });
        },
        [&] {
            return text.list<TranscodeProfiles>(session, "transcodeProfiles", transcodeProfileExportJson,
                                                "WHERE is_built_in = 0");
        },
        [&] { return text.list<HomeMoveSnapshots>(session, "homeMoveSnapshots", homeMoveSnapshotExportJson); },
        [&] { return text.list<TitleOverrides>(session, "titleOverrides", titleOverrideExportJson); },
    };
    for (const auto& list : lists) {
        if (auto written = list(); !written) return written;
    }
    return {};
}

}  // namespace

DbResult<void> writeLibraryExport(DbSession& session, const QDateTime& exportedAt, const ExportTextSink& sink) {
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
    auto compressed = database.run([&](DbSession& session) -> DbResult<Compressed> {
        GzipWriter writer;
        if (auto written = writeLibraryExport(session, exportedAt, [&](std::string_view text) { writer.append(text); });
            !written) {
            return tl::make_unexpected(written.error());
        }
        const qint64 original = writer.originalBytes();
        return Compressed{writer.finish(), original};
    });
    if (!compressed) return tl::make_unexpected(compressed.error().message);
    return sealBackupPayload(std::move(compressed->gzip), compressed->originalBytes, recoveryKey);
}

}  // namespace vlx
