/*
 * Takes files and folders into the Switching Yard: it loads what the Yard already knows, walks
 * each path on its own thread within a limit, and inserts everything found in one transaction.
 * Each walk works on a copy of the known paths and hashes, and its finds are merged back before
 * the next walk starts. Nothing is written until the walks are over, and duplicates get their
 * identification after all rows are saved.
 */
#include "app/yard/intake/intake_walks.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/intake/within_limit.h"

namespace vlx {
namespace {

// Copies what identifies the file from the item whose bytes it repeats.
void carryIdentification(MediaItem& duplicate, const MediaItem& original) {
    // The duplicate's own path, hash, size, status and error text are left alone; only what says
    // which film or episode it is gets copied.
    duplicate.type = original.type;
    duplicate.tmdbId = original.tmdbId;
    duplicate.tvdbId = original.tvdbId;
    duplicate.candidatesJson = original.candidatesJson;
    duplicate.newName = original.newName;
    duplicate.destinationPath = original.destinationPath;
    duplicate.season = original.season;
    duplicate.episode = original.episode;
    duplicate.episodeEnd = original.episodeEnd;
    duplicate.part = original.part;
    duplicate.episodeTitle = original.episodeTitle;
    duplicate.overview = original.overview;
    duplicate.manualOverride = original.manualOverride;
}

}  // namespace

Result<IntakeKnown> loadYardPathsAndHashes(LibraryDatabase& database) {
    auto known = database.run([](DbSession& session) -> DbResult<IntakeKnown> {
        IntakeKnown read;
        auto done = session.query("SELECT original_path, file_hash FROM media_items", {}, [&](const ResultRow& row) {
            // A row without a hash still adds its path, with an empty hash, so its file counts as
            // already in the Yard.
            read.add(canonicalLibraryPath(row.text(0)), row.isNull(1) ? QString() : row.text(1));
            return true;
        });
        if (!done) return tl::make_unexpected(done.error());
        auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        read.libraryRoots = std::move(*roots);
        return read;
    });
    if (!known) return tl::make_unexpected(known.error().message);
    return std::move(*known);
}

IntakeResult walkIntakePath(const QString& path, const IntakeKnown& known, const IntakeWalkOptions& options) {
    const ScanFileSystem* fileSystem = options.fileSystem ? options.fileSystem : &localFileSystem();
    auto walked = runWithinLimit<IntakeResult>(
        [path, known, entry = options.entry, fileSystem, limit = options.listingLimit,
         userStop = options.stop](std::stop_token lateStop) {
            // Either a late walk or the user's stop ends the walk.
            std::stop_source either;
            const auto forward = [&either] { either.request_stop(); };
            // A stop requested before this point still counts: a stop callback runs at once when
            // its token is already stopped. Both callbacks are declared after the source they
            // signal, so they are destroyed before it.
            std::stop_callback late(lateStop, forward);
            std::stop_callback user(userStop, forward);
            return collectIntakeFiles({path}, known, entry, *fileSystem, either.get_token(), limit);
        },
        options.pathLimit);
    if (walked) return std::move(*walked);
    qWarning() << "runIntakeWalks: the walk of" << path << "passed its time limit; nothing of it was taken";
    IntakeResult late;
    // The whole path counts as one unreadable, however many files the walk had met, since its
    // partial result is dropped.
    late.counters.unreadable = 1;
    return late;
}

Result<void> insertIntakeItems(LibraryDatabase& database, std::vector<MediaItem>& items,
                                              const QHash<QString, QString>& duplicateOf) {
    auto inserted = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (MediaItem& item : items) {
                if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
            }
            // A second pass, because the item a duplicate repeats may be new in this same batch
            // and can be looked up only once its row is saved.
            for (MediaItem& item : items) {
                const auto original = duplicateOf.constFind(item.originalPath);
                if (item.status != YardStatus::Duplicate || original == duplicateOf.constEnd()) continue;
                auto rows = selectWhere<MediaItems>(
                    session, "WHERE original_path = ? AND NOT (id = ?) ORDER BY id ASC LIMIT 1", {*original, item.id});
                if (!rows) return tl::make_unexpected(rows.error());
                // When no other row has exactly that path, the duplicate stays as saved in the
                // first pass, without identification.
                if (rows->empty()) continue;
                carryIdentification(item, rows->front());
                if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
            }
            return {};
        });
    });
    if (!inserted) return tl::make_unexpected(inserted.error().message);
    return {};
}

Result<IntakeRunResult> runIntakeWalks(LibraryDatabase& database, const QStringList& paths,
                                                      const std::function<void(const QString&, int)>& pathWalked,
                                                      const IntakeWalkOptions& options) {
    auto known = loadYardPathsAndHashes(database);
    if (!known) return tl::make_unexpected(known.error());
    std::vector<MediaItem> items;
    QHash<QString, QString> duplicateOf;
    IntakeRunResult run;
    for (const QString& path : paths) {
        if (options.stop.stop_requested()) {
            run.stopped = true;
            break;
        }
        // A stop during this walk still returns the files found so far, and they are handled below
        // like those of a full walk.
        IntakeResult walked = walkIntakePath(path, *known, options);
        run.counters = addIntakeCounters(run.counters, walked.counters);
        // If a folder and then a file inside it are given, this makes the second walk count the
        // file as already there. It must come before the items are moved out below, which would
        // leave their paths empty.
        for (const MediaItem& item : walked.rows)
            known->add(canonicalLibraryPath(item.originalPath), item.fileHash.value_or(QString()));
        duplicateOf.insert(walked.duplicateOf);
        if (pathWalked) pathWalked(path, static_cast<int>(walked.rows.size()));
        std::move(walked.rows.begin(), walked.rows.end(), std::back_inserter(items));
    }
    // A stop during the last path's walk ends the loop without reaching the check at its top, so
    // it is noticed here.
    if (options.stop.stop_requested()) run.stopped = true;
    if (!items.empty()) {
        // One failed save fails the whole run: the error is returned in place of the counters,
        // even for walks that went well.
        if (auto inserted = insertIntakeItems(database, items, duplicateOf); !inserted) {
            return tl::make_unexpected(inserted.error());
        }
    }
    run.added = static_cast<int>(items.size());
    // Read after the insert, since new items get their ids there.
    for (const MediaItem& item : items) run.ids << item.id;
    return run;
}

}  // namespace vlx
