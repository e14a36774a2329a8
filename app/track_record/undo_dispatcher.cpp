#include "app/track_record/undo_dispatcher.h"

#include "app/browse/movies/films_to_episodes.h"
#include "app/catalog/roots/library_removal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/later_changes_index.h"
#include "app/match_audit/server_match_revert.h"
#include "app/track_record/file_reversal.h"
#include "app/track_record/folder_rename/folder_rename_service.h"
#include "app/track_record/sidecar_entries.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_file_products.h"
#include "app/track_record/undo_library_changes.h"
#include "app/track_record/undo_match_changes.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {
namespace {

// One thread: runs wait their turn in the order they were asked for.
QThreadPool& undoQueue() {
    static QThreadPool* queue = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    return *queue;
}

std::vector<TrackRecordEntry> candidatesOf(const std::vector<TrackRecordEntry>& entries, const QList<qint64>& ids,
                                           bool renamesOnly) {
    const QSet<qint64> wanted(ids.cbegin(), ids.cend());
    std::vector<TrackRecordEntry> candidates;
    for (const TrackRecordEntry& entry : entries) {
        if (!wanted.contains(entry.id) || entry.revertedAt) continue;
        if (renamesOnly && entry.changeType != u"rename" && entry.changeType != u"pipeline_rename") continue;
        candidates.push_back(entry);
    }
    // Newest entry first: a chain A→B, B→C goes back C→B, then B→A. The ids
    // give the order the changes were made in; many share one second.
    std::sort(candidates.begin(), candidates.end(),
              [](const TrackRecordEntry& a, const TrackRecordEntry& b) { return a.id > b.id; });
    return candidates;
}

QString cannotUndoHere(const TrackRecordEntry& entry) {
    return QStringLiteral("%1: this kind of change (%2) cannot be undone here.")
        .arg(entry.newFileName, entry.changeType);
}

// The undo of a change that touched only the library rows, none for any other kind.
using LibraryOnlyUndo = std::optional<QString> (*)(LibraryDatabase& database, TrackRecordEntry& entry);
LibraryOnlyUndo libraryOnlyUndoOf(const QString& changeType) {
    if (changeType == u"show_merge") return &undoShowMerge;
    if (changeType == u"title_override") return &undoTitleOverride;
    if (changeType == QLatin1String(kFilmToTvChange)) return &undoFilmToTv;
    return nullptr;
}

bool isLibraryRemoval(const TrackRecordEntry& entry) {
    return entry.changeType == u"library_remove";
}

// The removed library rows of the selection come back together, before any
// file moves, so that a file put back finds its row to follow.
void undoLibraryRemovals(LibraryRemoval* libraryRemoval, const std::vector<TrackRecordEntry>& candidates,
                         TrackRecordUndoResult& result) {
    std::vector<TrackRecordEntry> removals;
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(removals), isLibraryRemoval);
    if (removals.empty()) return;
    if (!libraryRemoval) {
        for (const TrackRecordEntry& entry : removals) result.messages << cannotUndoHere(entry);
        return;
    }
    const DbResult<LibraryRemoval::UndoResult> undone = libraryRemoval->undoLibraryRemoval(removals);
    if (!undone) {
        result.messages << QStringLiteral("The library rows could not be put back: %1").arg(undone.error().message);
        return;
    }
    result.messages << undone->messages;
    result.undone += undone->restored;
}

// Puts a match changed on a media server back there.
void undoServerMatch(const match_audit::ServerMatchRevertService* serverMatches, const TrackRecordEntry& entry,
                     TrackRecordUndoResult& result) {
    if (!serverMatches) {
        result.messages << cannotUndoHere(entry);
        return;
    }
    const match_audit::RevertOutcome outcome = serverMatches->putBack(entry);
    if (outcome.ok) {
        ++result.undone;
    } else {
        result.messages << outcome.message.value_or(QString());
    }
}

TrackRecordUndoResult undoNow(LibraryDatabase& database, LibraryRemoval* libraryRemoval,
                              const match_audit::ServerMatchRevertService* serverMatches, const QList<qint64>& ids,
                              bool renamesOnly, std::optional<int> trashRetentionDays,
                              const SubtitleLinkHooks& subtitleLinks) {
    TrackRecordUndoResult result;
    if (ids.isEmpty()) return result;
    const auto entries = loadTrackRecordEntries(database);
    if (!entries) {
        result.messages << QStringLiteral("The Track Record could not be read: %1").arg(entries.error().message);
        return result;
    }
    std::vector<TrackRecordEntry> candidates = candidatesOf(*entries, ids, renamesOnly);
    undoLibraryRemovals(libraryRemoval, candidates, result);
    LaterChangesIndex laterChanges(*entries);
    const BatchMadeFolders batchFolders(*entries);
    QSet<qint64> putBackTogether;  // a conversion's partner, later changes of one subtitle
    // A sidecar's move is undone only right after its file's, and stays
    // with its file when that undo is refused.
    QHash<qint64, QList<qint64>> sidecarsOfFile = sidecarsByFileEntry(candidates);
    QHash<qint64, TrackRecordEntry*> byId;
    for (TrackRecordEntry& entry : candidates) byId.insert(entry.id, &entry);
    for (auto file = sidecarsOfFile.begin(); file != sidecarsOfFile.end();) {
        const bool movedBack = movesAFile(byId.value(file.key())->changeType);
        file = movedBack ? std::next(file) : sidecarsOfFile.erase(file);
    }
    QSet<qint64> withTheirFile;  // sidecars whose file's undo has not come yet
    for (const QList<qint64>& sidecars : std::as_const(sidecarsOfFile)) {
        for (const qint64 id : sidecars) withTheirFile.insert(id);
    }
    // A sidecar asked for without its file, whose move is still active, stays with it.
    QHash<qint64, qint64> fileOfSidecar;
    const QHash<qint64, QList<qint64>> allSidecars = sidecarsByFileEntry(*entries);
    for (auto file = allSidecars.cbegin(); file != allSidecars.cend(); ++file) {
        for (const qint64 id : file.value()) fileOfSidecar.insert(id, file.key());
    }
    // Sidecars settled by their file's undo, back with it or left beside it.
    // An entry older than its file's (a start that recorded the sidecar's own
    // step before the file's step it held open) comes up after its file's in
    // this newest-first run, and is not undone a second time, nor alone.
    QSet<qint64> settledWithTheirFile;
    // `alsoMade`: the folders its file's change made, which go once the
    // sidecar left them empty.
    const auto reverse = [&](TrackRecordEntry& entry, const QStringList& alsoMade) -> bool {
        QSet<QString> made = batchFolders.madeBefore(entry);
        for (const QString& folder : alsoMade) made.insert(folder);
        if (std::optional<QString> refused = reverseFileChange(database, laterChanges, entry, made, subtitleLinks)) {
            result.messages << *refused;
            return false;
        }
        laterChanges.forget(entry.id);
        ++result.undone;
        return true;
    };
    // The rows and the folders of a move to another show follow once the
    // sidecars left those folders.
    const auto settleShow = [&](const TrackRecordEntry& entry) {
        if (auto note = undoMoveToShowRows(database, entry)) result.messages << *note;
    };
    for (TrackRecordEntry& entry : candidates) {
        if (isLibraryRemoval(entry) || putBackTogether.contains(entry.id) || withTheirFile.contains(entry.id) ||
            settledWithTheirFile.contains(entry.id))
            continue;
        if (const LibraryOnlyUndo undo = libraryOnlyUndoOf(entry.changeType)) {
            if (const std::optional<QString> message = undo(database, entry)) result.messages << *message;
            if (!entry.revertedAt) continue;
            ++result.undone;
            if (entry.changeType == u"title_override" || entry.changeType == u"show_merge")
                result.chosenNamesChanged = true;
            continue;
        }
        if (entry.changeType == QLatin1String(kFolderRenameChange)) {
            if (auto refused = undoFolderRenameEntry(database, entry)) {
                result.messages << *refused;
                continue;
            }
            laterChanges.forget(entry.id);
            ++result.undone;
            continue;
        }
        if (entry.changeType == u"server_match") {
            undoServerMatch(serverMatches, entry, result);
            continue;
        }
        if (isMatchChangeType(entry.changeType)) {
            if (auto note = undoMatchChange(database, entry, QDateTime::currentDateTime())) result.messages << *note;
            if (entry.revertedAt) ++result.undone;
            continue;
        }
        if (undoesAFileProduct(entry, *entries)) {
            const FileProductUndo undone =
                undoFileProductOf(database, laterChanges, entry, trashRetentionDays, subtitleLinks);
            if (undone.refusal) {
                result.messages << *undone.refusal;
                continue;
            }
            if (undone.note) result.messages << *undone.note;
            for (const qint64 id : undone.putBack) {
                putBackTogether.insert(id);
                laterChanges.forget(id);
            }
            ++result.undone;
            continue;
        }
        if (!movesAFile(entry.changeType)) {
            result.messages << cannotUndoHere(entry);
            continue;
        }
        if (const auto file = fileOfSidecar.constFind(entry.id);
            file != fileOfSidecar.cend() && !withTheirFile.contains(entry.id) && !byId.contains(file.value())) {
            result.messages << QStringLiteral("%1 follows its video: undo the video's change to put it back.")
                                   .arg(entry.originalFileName);
            continue;
        }
        const bool fileBack = reverse(entry, {});
        for (const qint64 id : sidecarsOfFile.value(entry.id)) {
            TrackRecordEntry& sidecar = *byId.value(id);
            withTheirFile.remove(id);
            settledWithTheirFile.insert(id);
            if (fileBack) {
                if (reverse(sidecar, foldersMadeBy(entry))) settleShow(sidecar);
            } else {
                result.messages << QStringLiteral("%1 stays beside %2, whose undo did not happen, so nothing was moved.")
                                       .arg(sidecar.originalFileName, entry.newFileName);
            }
        }
        if (fileBack) settleShow(entry);
    }
    // A file whose undo is another kind's (a conversion's original) leaves
    // its sidecars to their own undos.
    for (TrackRecordEntry& entry : candidates) {
        if (withTheirFile.contains(entry.id) && reverse(entry, {})) settleShow(entry);
    }
    return result;
}

}  // namespace

QFuture<TrackRecordUndoResult> undoTrackRecordEntries(
    std::shared_ptr<LibraryDatabase> database, std::shared_ptr<LibraryRemoval> libraryRemoval, const QList<qint64>& ids,
    bool renamesOnly, std::optional<int> trashRetentionDays,
    std::shared_ptr<const match_audit::ServerMatchRevertService> serverMatches, SubtitleLinkHooks subtitleLinks) {
    return QtConcurrent::run(
        &undoQueue(), [database = std::move(database), libraryRemoval = std::move(libraryRemoval),
                       serverMatches = std::move(serverMatches), subtitleLinks = std::move(subtitleLinks), ids,
                       renamesOnly, trashRetentionDays]() mutable {
            TrackRecordUndoResult result = undoNow(*database, libraryRemoval.get(), serverMatches.get(), ids,
                                                   renamesOnly, trashRetentionDays, subtitleLinks);
            // Let go of the library before the result is reported: the caller
            // may close it and end the program the moment it has the result,
            // and the last reference must not go on this thread meanwhile.
            database.reset();
            libraryRemoval.reset();
            serverMatches.reset();
            return result;
        });
}

LibraryRemovalUndo libraryRemovalUndo(std::shared_ptr<LibraryDatabase> database,
                                      std::shared_ptr<LibraryRemoval> libraryRemoval) {
    return [database = std::move(database), libraryRemoval = std::move(libraryRemoval)](
               const std::vector<qint64>& entryIds) {
        return undoTrackRecordEntries(database, libraryRemoval, QList<qint64>(entryIds.begin(), entryIds.end()))
            .then([](const TrackRecordUndoResult& result) {
                return LibraryRemoval::UndoResult{result.messages, result.undone};
            });
    };
}

}  // namespace vlx
