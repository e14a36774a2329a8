#include "app/backups/library/library_restore.h"

#include "app/backups/library/restore_row_batch.h"
#include "app/backups/library/restored_entry_checks.h"
#include "app/backups/library/restored_paths.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/thread_barrier.h"
#include "app/core/json_text.h"
#include "app/core/text_sanitizer.h"
#include "app/db/library_database.h"
#include "app/db/queries/bulk_reads.h"
#include "app/db/row_writes.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/indexed_files_file_tags.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "app/db/tables/pipeline_template_document.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/restored_ids.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/watch_events.h"
#include "app/db/tables/watchfolder_configs.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QHash>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// At most this many title overrides are written; the rest are ignored.
constexpr int kRestoredTitleOverrideLimit = 100000;

// Lists written as their entries arrive, and the lists gathered first because
// they are written by a whole-list restore or after the rows they refer to.
const std::set<std::string> kGatheredLists{
    "serverConnections", "renameProfiles",      "transcodeProfiles", "pipelineTemplates", "watchfolderConfigs",
    "storageTiers",      "fileTierAssignments", "homeMoveSnapshots", "fileTags",          "playlists",
};
// Lists whose value or entries of the wrong kind fail the restore; the others
// take only the objects of a list.
const std::set<std::string> kStrictLists{
    "libraryRoots",       "indexedSeries",   "libraryEpisodes",    "libraryMovies",
    "serverConnections",  "ignoredFiles",    "statsSnapshots",     "watchEvents",
    "trackRecordEntries", "renameProfiles",  "watchfolderConfigs", "playlists",
    "indexedFiles",       "auditLogEntries", "storageTiers",       "fileTierAssignments",
};

// One entry of the document as the writer takes it: a row of a batched table,
// read and encoded on the reading thread, or any other entry as its tree.
struct ReadEntry {
    enum class Kind : quint8 { Episode, Movie, Tree, Refused };
    Kind kind = Kind::Tree;
    std::string list;
    Json tree;
    QString filePath;
    std::optional<DbResult<EncodedNewRow>> row;
    std::optional<qint64> exportedId;
    QString problem;
};

// Entries handed from the thread that reads the document to the database
// worker that writes them, in document order, a slice at a time; at most a
// few slices wait, so the document is never held read ahead.
class ReadEntryQueue {
public:
    static constexpr std::size_t kEntriesPerSlice = 250;
    static constexpr std::size_t kWaitingSlices = 8;

    // On the reading thread: false once the writer has stopped.
    bool push(ReadEntry entry) {
        filling_.push_back(std::move(entry));
        if (filling_.size() < kEntriesPerSlice) return true;
        return handOver();
    }
    // On the reading thread, when it has read its last entry.
    void finish(bool walked) {
        handOver();
        std::lock_guard guard(lock_);
        walked_ = walked;
        finished_ = true;
        changed_.notify_all();
    }
    // On the writer: the next slice, or nothing when the reading has ended
    // and every slice was taken.
    std::optional<std::vector<ReadEntry>> next() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return !slices_.empty() || finished_; });
        if (slices_.empty()) return std::nullopt;
        std::vector<ReadEntry> slice = std::move(slices_.front());
        slices_.pop_front();
        changed_.notify_all();
        return slice;
    }
    // On the writer: nothing more is taken, and the reading stops.
    void stop() {
        std::lock_guard guard(lock_);
        stopped_ = true;
        changed_.notify_all();
    }
    bool walked() const {
        std::lock_guard guard(lock_);
        return walked_;
    }

private:
    bool handOver() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return slices_.size() < kWaitingSlices || stopped_; });
        if (stopped_) return false;
        if (!filling_.empty()) slices_.push_back(std::exchange(filling_, {}));
        changed_.notify_all();
        return true;
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<ReadEntry>> slices_;
    std::vector<ReadEntry> filling_;
    bool finished_ = false;
    bool stopped_ = false;
    bool walked_ = false;
};

// The object entries of a list written through a row batch, read from the
// parser's events into their encoded rows without a tree per entry.
template <class Table, class Row>
class StreamedRows final : public LibraryExportDocument::EntryMembers {
public:
    StreamedRows(ExportMemberStream<Row> stream, ReadEntry::Kind kind, ReadEntryQueue& queue)
        : stream_(std::move(stream)), kind_(kind), queue_(queue) {}

    void start() override { stream_.start(); }
    void member(const std::string& key, const Json& value) override { stream_.member(key, value); }
    bool end() override {
        auto row = stream_.finish();
        ReadEntry entry;
        if (!row) {
            // The writer fails the restore when it comes to it; nothing after it is read.
            entry.kind = ReadEntry::Kind::Refused;
            entry.problem = row.error();
            queue_.push(std::move(entry));
            return false;
        }
        entry.kind = kind_;
        entry.filePath = row->filePath;
        entry.row = encodeNewRow(*row);
        entry.exportedId = stream_.exportedId();
        return queue_.push(std::move(entry));
    }

private:
    ExportMemberStream<Row> stream_;
    ReadEntry::Kind kind_;
    ReadEntryQueue& queue_;
};

// Reads the document on a thread of its own while the writer writes what it
// has read, so that the parse and the database work run side by side. What
// escapes the reading is caught on its thread and thrown again on the
// writer's by `join`, as if the writer had read the document itself; a writer
// that leaves early (an error, an exception) stops the queue first, so the
// reader never waits for room that will not come.
class DocumentReader {
public:
    DocumentReader(const LibraryExportDocument& document, ReadEntryQueue& queue)
        : queue_(queue), thread_([this, &document, &queue] {
              failure_ = runBehindBarrier(QStringLiteral("library restore reader"), [&document, &queue] {
                  StreamedRows<LibraryEpisodes, LibraryEpisode> episodes(libraryEpisodeExportStream(),
                                                                         ReadEntry::Kind::Episode, queue);
                  StreamedRows<LibraryMovies, LibraryMovie> movies(libraryMovieExportStream(),
                                                                   ReadEntry::Kind::Movie, queue);
                  const bool walked = document.forEachEntry(
                      [&queue](const std::string& list, Json& tree) {
                          ReadEntry entry;
                          entry.list = list;
                          entry.tree = std::move(tree);
                          return queue.push(std::move(entry));
                      },
                      {{"libraryEpisodes", &episodes}, {"libraryMovies", &movies}});
                  queue.finish(walked);
              });
              if (failure_) queue.finish(false);
          }) {}
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;
    ~DocumentReader() {
        if (thread_.joinable()) {
            queue_.stop();
            thread_.join();
        }
    }

    // Waits for the reading thread; throws what escaped it.
    void join() {
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    ReadEntryQueue& queue_;
    std::exception_ptr failure_;
    std::thread thread_;
};

class RestoreWriter {
public:
    RestoreWriter(DbSession& session, const LibraryExportDocument& document, const QDateTime& now)
        : session_(session), document_(document), now_(now) {
        summary_.version = document.version();
    }

    DbResult<RestoreSummary> run() {
        for (const std::string& list : kStrictLists) {
            if (document_.memberKind(list) == ExportMemberKind::Other) {
                return dbFailure(
                    DbError::Kind::Failed,
                    QStringLiteral("The backup's \"%1\" is not a list.").arg(QString::fromStdString(list)));
            }
        }
        if (auto emptied = emptyStreamedTables(session_, document_.version()); !emptied) {
            return tl::make_unexpected(emptied.error());
        }
        bool walked = false;
        {
            ReadEntryQueue queue;
            DocumentReader reader(document_, queue);
            while (auto slice = queue.next()) {
                for (ReadEntry& entry : *slice) {
                    if (auto written = writeRead(entry); !written) {
                        failure_ = written.error();
                        break;
                    }
                }
                if (failure_) {
                    queue.stop();
                    break;
                }
            }
            reader.join();
            walked = queue.walked();
        }
        if (failure_) return tl::make_unexpected(*failure_);
        if (!walked) {
            return dbFailure(DbError::Kind::Failed,
                             QStringLiteral("The backup file is damaged or incomplete, so it cannot be restored."));
        }
        for (RowBatch* batch : {&episodes_, &movies_}) {
            if (auto flushed = batch->flush(session_); !flushed) return tl::make_unexpected(flushed.error());
        }
        if (auto gathered = writeGatheredLists(); !gathered) return tl::make_unexpected(gathered.error());
        return summary_;
    }

private:
    DbResult<void> writeRead(ReadEntry& entry) {
        switch (entry.kind) {
        case ReadEntry::Kind::Episode:
            return queue(episodes_, entry.filePath, std::move(*entry.row), entry.exportedId, episodeIdsCarried_);
        case ReadEntry::Kind::Movie:
            return queue(movies_, entry.filePath, std::move(*entry.row), entry.exportedId, movieIdsCarried_);
        case ReadEntry::Kind::Refused: return dbFailure(DbError::Kind::Failed, entry.problem);
        case ReadEntry::Kind::Tree: break;
        }
        return writeEntry(entry.list, entry.tree);
    }

    DbResult<void> writeEntry(const std::string& list, Json& entry) {
        if (kGatheredLists.count(list)) {
            Json& gathered = gathered_[list];
            if (gathered.is_null()) gathered = Json::array();
            gathered.push_back(std::move(entry));
            return {};
        }
        if (kStrictLists.count(list) && !entry.is_object()) {
            return dbFailure(DbError::Kind::Failed,
                             QStringLiteral("The backup's \"%1\" holds an entry that is not an object.")
                                 .arg(QString::fromStdString(list)));
        }
        if (list == "libraryRoots") return writeRoot(entry);
        if (list == "indexedSeries") return saveRead(indexedSeriesFromExportJson(entry), &saveIndexedSeries);
        if (list == "ignoredFiles") return saveRead(ignoredFileFromExportJson(entry), &saveIgnoredFile);
        if (list == "statsSnapshots") return saveRead(statsSnapshotFromExportJson(entry, now_), &saveStatsSnapshot);
        if (list == "watchEvents") return saveRead(watchEventFromExportJson(entry, now_), &saveWatchEvent);
        if (list == "trackRecordEntries") return saveRead(trackRecordEntryFromJsonMap(entry), &saveTrackRecordEntry);
        if (list == "indexedFiles") return saveRead(indexedFileFromExportJson(entry), &saveIndexedFile);
        if (list == "auditLogEntries") return saveRead(auditLogEntryFromJsonMap(entry), &saveAuditLogEntry);
        if (list == "libraryMediaItems") return writeMediaItem(entry);
        if (list == "titleOverrides") return writeTitleOverride(entry);
        return {};
    }

    template <class Row>
    using Save = DbResult<SaveOutcome> (*)(DbSession&, Row&);

    template <class Row>
    DbResult<void> saveRead(Result<Row> read, Save<std::type_identity_t<Row>> save) {
        if (!read) return dbFailure(DbError::Kind::Failed, read.error());
        auto saved = save(session_, *read);
        if (!saved) return tl::make_unexpected(saved.error());
        ++summary_.rowsWritten;
        return {};
    }

    template <class Row>
    DbResult<void> saveMapped(Result<Row> read, Save<std::type_identity_t<Row>> save, const Json& entry,
                              std::map<qint64, qint64>& ids, bool& idsCarried) {
        if (!read) return dbFailure(DbError::Kind::Failed, read.error());
        auto saved = save(session_, *read);
        if (!saved) return tl::make_unexpected(saved.error());
        ++summary_.rowsWritten;
        if (const auto exported = exportedId(entry)) {
            idsCarried = true;
            if (saved->id > 0) ids.emplace(*exported, saved->id);
        }
        return {};
    }

    DbResult<void> queue(RowBatch& batch, const QString& filePath, DbResult<EncodedNewRow> row,
                         std::optional<qint64> exported, bool& idsCarried) {
        if (exported) idsCarried = true;
        if (auto added = batch.add(session_, filePath, std::move(row), exported); !added) return added;
        ++summary_.rowsWritten;
        return {};
    }

    void leaveOut(const QString& sentence) {
        qWarning().noquote() << sentence;
        summary_.leftOut << sentence;
    }

    DbResult<void> writeRoot(const Json& entry) {
        auto root = libraryRootFromExportJson(entry);
        if (!root) return dbFailure(DbError::Kind::Failed, root.error());
        if (const auto check = checkRestoredRoot(root->path, restoredRoots_); !check) {
            leaveOut(QStringLiteral("Restore: left out the library folder \"%1\": %2").arg(root->path, check.error()));
            return {};
        }
        restoredRoots_ << root->path;
        return saveRead(Result<LibraryRoot>(std::move(*root)), &saveLibraryRoot);
    }

    DbResult<void> writeMediaItem(const Json& entry) {
        auto item = libraryMediaItemFromExportJson(entry);
        if (!item) return {};
        return saveMapped(Result<LibraryMediaItem>(std::move(*item)), &saveLibraryMediaItem, entry,
                          restored_.mediaItems, mediaIdsCarried_);
    }

    DbResult<void> writeTitleOverride(Json& entry) {
        if (!entry.is_object() || titleOverridesSeen_++ >= kRestoredTitleOverrideLimit) return {};
        const auto name = jsonTextMember(entry, "name");
        if (!name) return {};
        const QString cleaned = sanitizeDisplayText(*name, 200);
        if (!checkFolderName(cleaned)) return {};
        entry["name"] = cleaned.toStdString();
        const auto companion = titleOverrideFromExportJson(entry, now_);
        if (!companion) return {};
        auto inserted = restoreTitleOverride(session_, *companion);
        if (!inserted) return tl::make_unexpected(inserted.error());
        ++summary_.rowsWritten;
        return {};
    }

    const Json& gathered(const std::string& list) const {
        static const Json none;
        const auto found = gathered_.find(list);
        return found == gathered_.end() ? none : found->second;
    }

    DbResult<void> counted(DbResult<int> written) {
        if (!written) return tl::make_unexpected(written.error());
        summary_.rowsWritten += *written;
        return {};
    }

    DbResult<void> writeGatheredLists() {
        const int version = document_.version();
        if (auto done = writeServerConnections(); !done) return done;
        const LeaveOut leave = [this](const QString& sentence) { leaveOut(sentence); };
        const Json renameProfiles = withCheckedRenameRules(gathered("renameProfiles"), leave);
        if (auto done = counted(restoreRenameProfiles(session_, renameProfiles, version, restored_)); !done) {
            return done;
        }
        const Json transcodeProfiles = withCheckedExtraArguments(gathered("transcodeProfiles"), leave);
        if (auto done = counted(restoreTranscodeProfiles(session_, transcodeProfiles, version, restored_)); !done) {
            return done;
        }
        const PipelineTemplateReader readPipelineTemplate = [this](const Json& document) {
            return importPipelineTemplate(document, now_, [this](const QString& sentence) {
                qWarning().noquote() << sentence;
                summary_.switchedOff << sentence;
            });
        };
        if (auto done = counted(restorePipelineTemplates(session_, gathered("pipelineTemplates"), version,
                                                         readPipelineTemplate, now_, restored_));
            !done) {
            return done;
        }
        const Json folders = withRestorableFolders(gathered("watchfolderConfigs"),
                                                   {"sourcePath", "destinationRootPath"}, "watch folder", leave);
        if (auto done = counted(restoreWatchfolderConfigs(session_, folders, version, restored_)); !done) return done;
        const Json tiers = withRestorableFolders(gathered("storageTiers"), {"mountPath"}, "storage tier", leave);
        if (auto done = counted(restoreStorageTiers(session_, tiers, version, restored_)); !done) return done;
        if (auto done =
                counted(restoreFileTierAssignments(session_, gathered("fileTierAssignments"), version, restored_));
            !done) {
            return done;
        }
        if (auto done = counted(restoreHomeMoveSnapshots(session_, gathered("homeMoveSnapshots"), version)); !done) {
            return done;
        }
        if (auto done = writeFileTags(); !done) return done;
        return writePlaylists();
    }

    DbResult<void> writeServerConnections() {
        // The exported ids by type and address, the first of each winning as
        // in the restore itself.
        QHash<QString, qint64> exportedByKey;
        for (const Json* entry : objectsOfJsonList(gathered("serverConnections"))) {
            const auto id = exportedId(*entry);
            if (!id) continue;
            connectionIdsCarried_ = true;
            const QString key = jsonTextMember(*entry, "serverType").value_or(QString()) + QLatin1Char('\n') +
                                jsonTextMember(*entry, "url").value_or(QString());
            if (!exportedByKey.contains(key)) exportedByKey.insert(key, *id);
        }
        auto written = restoreServerConnections(session_, gathered("serverConnections"), document_.version());
        if (!written) return tl::make_unexpected(written.error());
        summary_.rowsWritten += *written;
        auto rows = allServerConnections(session_);
        if (!rows) return tl::make_unexpected(rows.error());
        for (const ServerConnectionRow& row : *rows) {
            const auto exported = exportedByKey.constFind(row.serverType + QLatin1Char('\n') + row.url);
            if (exported != exportedByKey.cend()) restored_.serverConnections.emplace(*exported, row.id);
        }
        return {};
    }

    DbResult<void> writeFileTags() {
        QSet<qint64> idsSeen;
        for (const Json* entry : objectsWithIdFirst(gathered("fileTags"))) {
            auto tag = fileTagFromExportJson(*entry, idsSeen);
            if (!tag) return dbFailure(DbError::Kind::Failed, tag.error());
            auto inserted = insertFileTag(session_, *tag);
            if (!inserted) return tl::make_unexpected(inserted.error());
            ++summary_.rowsWritten;
        }
        return {};
    }

    // Items name rows by id, and the restore gave those rows new ones: an item
    // follows its row, and an item whose row the backup did not bring back is
    // dropped rather than left to name whichever row takes its old number.
    // Documents that carry no row ids keep their items as written.
    std::vector<PlaylistItem> restoredItems(const std::vector<PlaylistItem>& items) const {
        std::vector<PlaylistItem> kept;
        for (PlaylistItem item : items) {
            const std::map<qint64, qint64>* ids = nullptr;
            bool carried = false;
            if (item.type == QLatin1String("movie")) {
                ids = &restored_.movies;
                carried = movieIdsCarried_;
            } else if (item.type == QLatin1String("media")) {
                ids = &restored_.mediaItems;
                carried = mediaIdsCarried_;
            } else {
                ids = &restored_.episodes;
                carried = episodeIdsCarried_;
            }
            if (carried) {
                const auto now = RestoredIds::lookUp(*ids, item.id);
                if (!now) continue;
                item.id = *now;
            }
            kept.push_back(std::move(item));
        }
        return kept;
    }

    void restoreServerLinks(Playlist& playlist) const {
        if (!connectionIdsCarried_) return;
        std::vector<PlaylistServerLink> links = readPlaylistServerLinks(playlist);
        bool changed = false;
        for (PlaylistServerLink& link : links) {
            if (!link.connId) continue;
            // A link kept with an old number would send pushes to whichever
            // server took that number.
            const auto now = RestoredIds::lookUp(restored_.serverConnections, *link.connId);
            if (now != link.connId) {
                link.connId = now;
                changed = true;
            }
        }
        if (changed) playlist.serverLinksJson = playlistServerLinksJson(links);
    }

    DbResult<void> writePlaylists() {
        const Json& list = gathered("playlists");
        if (!list.is_null() && !list.is_array()) {
            return dbFailure(DbError::Kind::Failed, QStringLiteral("The backup's \"playlists\" is not a list."));
        }
        QHash<QString, qint64> byName;
        for (const Json& entry : list.is_array() ? list : Json::array()) {
            if (!entry.is_object()) {
                return dbFailure(DbError::Kind::Failed,
                                 QStringLiteral("The backup's \"playlists\" holds an entry that is not an object."));
            }
            auto playlist = playlistFromExportJson(entry);
            if (!playlist) return dbFailure(DbError::Kind::Failed, playlist.error());
            const std::vector<PlaylistItem> items = readPlaylistItems(playlist->itemsJson);
            const std::vector<PlaylistItem> kept = restoredItems(items);
            if (kept.size() != items.size() || episodeIdsCarried_ || movieIdsCarried_ || mediaIdsCarried_) {
                playlist->itemsJson = playlistItemsJson(kept);
                playlist->itemCount = static_cast<qint64>(kept.size());
            }
            restoreServerLinks(*playlist);
            // A later playlist of the same name replaces the earlier one.
            playlist->id = byName.value(playlist->name, 0);
            auto saved = savePlaylist(session_, *playlist);
            if (!saved) return tl::make_unexpected(saved.error());
            byName.insert(playlist->name, saved->id);
            ++summary_.rowsWritten;
        }
        return {};
    }

    DbSession& session_;
    const LibraryExportDocument& document_;
    QDateTime now_;
    RestoreSummary summary_;
    RestoredIds restored_;
    RowBatch episodes_{LibraryEpisodes::definition(), restored_.episodes};
    RowBatch movies_{LibraryMovies::definition(), restored_.movies};
    std::optional<DbError> failure_;
    std::map<std::string, Json> gathered_;
    QStringList restoredRoots_;
    int titleOverridesSeen_ = 0;
    bool episodeIdsCarried_ = false;
    bool movieIdsCarried_ = false;
    bool mediaIdsCarried_ = false;
    bool connectionIdsCarried_ = false;
};

}  // namespace

DbResult<RestoreSummary> replaceLibraryFromExport(DbSession& session, const LibraryExportDocument& document,
                                                  const QDateTime& now) {
    // The restore writes every page of the tables it fills once; a cache
    // the size of the connection's would only hold them until the commit.
    return withSmallPageCache(session, [&](DbSession& bounded) {
        return bounded.transaction(
            [&]() -> DbResult<RestoreSummary> { return RestoreWriter(bounded, document, now).run(); });
    });
}

Result<RestoreSummary> restoreLibraryExport(LibraryDatabase& database, const LibraryExportDocument& document,
                                            const QDateTime& now) {
    auto restored = database.run([&](DbSession& session) { return replaceLibraryFromExport(session, document, now); });
    if (!restored) return tl::make_unexpected(restored.error().message);
    return std::move(*restored);
}

}  // namespace vlx
