#include "app/trash/trash_restore.h"

#include "app/catalog/names/naming_text.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/naming/engine/generated_name.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

// Names tried beside a taken original name before the restore gives up.
constexpr int kMaxRestoreNames = 10000;

bool isTaken(const QString& path) {
    return fileIdentity(path).has_value();
}

// The n-th name tried: the original, then "<stem> (restored)<ext>", then
// "<stem> (restored n)<ext>" from n = 2 on, the stem shortened so the name
// stays within one file-system name.
QString restoreCandidate(const QString& originalPath, int attempt) {
    if (attempt == 0) return originalPath;
    const QString name = fileNameOf(originalPath);
    const QString marker = attempt == 1 ? QStringLiteral(" (restored)") : QStringLiteral(" (restored %1)").arg(attempt);
    QString stem = fileNameStem(name);
    QString extension = fileNameExtension(name);
    if (marker.toUtf8().size() + extension.toUtf8().size() >= kMaxNameBytes) {
        stem = name;
        extension.clear();
    }
    const qsizetype room = kMaxNameBytes - marker.toUtf8().size() - extension.toUtf8().size();
    return folderOf(originalPath) + u'/' + cutToUtf8Bytes(stem, room) + marker + extension;
}

// The deepest folder on the way to `folder` that exists already must, links
// resolved, still lie in the root: the folders the restore creates below it
// are then inside the library too.
bool folderStaysInRoot(const QString& folder, const QString& root) {
    QString existing = folder;
    while (!QFileInfo::exists(existing) && existing != folderOf(existing)) existing = folderOf(existing);
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    if (resolved.isEmpty() || resolvedRoot.isEmpty()) return false;
    return resolved == resolvedRoot || resolved.startsWith(resolvedRoot + u'/');
}

struct MoveBack {
    QString destination;  // empty: nothing moved
    QString error;
};

// Moves the file to the first free name, never replacing one: a name that
// turns out taken at the rename gives way to the next. Each try is one
// journalled step; EXDEV copies within it.
MoveBack moveToFreeName(JournalledFileOp& change, const QString& trashedPath, const QString& originalPath,
                        const QString& details) {
    for (int attempt = 0; attempt < kMaxRestoreNames; ++attempt) {
        const QString candidate = restoreCandidate(originalPath, attempt);
        if (isTaken(candidate)) continue;
        auto reservation = reserveTargetPath(candidate);
        if (!reservation) continue;
        bool taken = false;
        QString failure = moveNotRecordedMessage();
        const bool moved = change.take(kFileOpTrashRestore, trashedPath, candidate, details, [&] {
            const RenameResult renamed = moveNoReplace(trashedPath, candidate, change.copyHook());
            taken = renamed.outcome == RenameOutcome::Taken;
            failure = renamed.message;
            return renamed.outcome == RenameOutcome::Done;
        });
        if (moved) return {candidate, {}};
        if (!taken) return {{}, failure};
    }
    return {{}, QStringLiteral("no free name was found beside %1").arg(originalPath)};
}

nlohmann::ordered_json restoreDetails(const TrashEntry& entry) {
    nlohmann::ordered_json details = {{"schemaVersion", 1}};
    if (entry.itemId) details["itemId"] = *entry.itemId;
    return details;
}

// The details of the "trash" entry that moved the file in, found by the
// trashed path exactly: two files whose names differ only in case are two files.
std::optional<QString> trashEntryDetails(LibraryDatabase& database, const TrashEntry& entry) {
    auto details = database.run([&](DbSession& session) {
        return session.queryValue(
            "SELECT details FROM track_record_entries WHERE change_type = 'trash' AND target_path = ? "
            "ORDER BY id DESC LIMIT 1",
            {entry.path});
    });
    if (!details) {
        qWarning().noquote() << "TrashService: library row not restored for"
                             << entry.path + u": " + details.error().message;
        return std::nullopt;
    }
    const auto* text = details->has_value() ? std::get_if<QString>(&**details) : nullptr;
    return text ? std::optional<QString>(*text) : std::nullopt;
}

}  // namespace

TrashRestoreResult restoreFromTrash(const TrashEntry& entry, LibraryDatabase* database, const QStringList& rootPaths) {
    if (!isInRealTrashFolder(entry.path))
        return {{}, QStringLiteral("This file is not in a trash folder, so it was left where it is.")};
    const QFileInfo trashed(entry.path);
    if (!trashed.isFile() || trashed.isSymLink()) return {{}, QStringLiteral("This file is no longer in the trash.")};
    if (entry.originalPath.isEmpty() || !isAcceptedOriginalPath(entry.path, entry.originalPath, rootPaths))
        return {{}, QStringLiteral("VLX does not know where this file came from, so it stays in the trash.")};

    const QString folder = folderOf(entry.originalPath);
    if (!folderStaysInRoot(folder, rootHoldingTrashedFile(entry.path, rootPaths)))
        return {{}, QStringLiteral("Its old folder now leads outside the library, so it stays in the trash.")};
    if (!database) return {{}, QStringLiteral("The library is not open, so the file stays in the trash.")};
    // Made durably, so the folder is on disk before the file moves into it.
    const auto madeFolders = makeFolders(folder);
    if (!madeFolders) {
        qWarning().noquote() << "TrashService: restore failed for" << entry.path + u": cannot create " + folder + u": "
                             << madeFolders.error().message;
        return {{}, QStringLiteral("Its old folder could not be made again, so it stays in the trash.")};
    }
    // The step journals what the records need, so a kill after the move
    // leaves the start what it needs to finish the restore.
    const TrashRestoreFacts facts{restoreDetails(entry), trashEntryDetails(*database, entry)};
    JournalledFileOp change(*database, FileChangeOrigin{QStringLiteral("Trash"), std::nullopt, entry.itemId});
    const MoveBack moved = moveToFreeName(change, entry.path, entry.originalPath, trashRestoreStepDetails(facts));
    if (moved.destination.isEmpty()) {
        removeMadeFolders(*madeFolders);
        qWarning().noquote() << "TrashService: restore failed for" << entry.path + u": " + moved.error;
        return {{}, QStringLiteral("It could not be moved back, so it stays in the trash (%1).").arg(moved.error)};
    }
    crashPoint("trash-restore-after-move");
    // The note goes before the records: a kill between them leaves no note
    // without its file, and the open step has the rest.
    removeFile(entry.path + kTrashSidecarSuffix);

    TrashRestoreResult result;
    result.restoredPath = moved.destination;
    result.nameWasTaken = moved.destination != entry.originalPath;
    bool rowRestored = false;
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries = {trashRestoreEntry(entry.path, moved.destination, record.changedAt, facts.entryDetails)};
        if (!facts.trashEntryDetails) return {};
        // A row that cannot come back leaves the restore recorded all the same.
        auto restored = session.transaction([&]() -> DbResult<bool> {
            return TrashedLibraryRow::restoreIn(session, *facts.trashEntryDetails, moved.destination);
        });
        if (!restored) {
            qWarning().noquote() << "TrashService: library row not restored for"
                                 << moved.destination + u": " + restored.error().message;
        }
        rowRestored = restored && *restored;
        return {};
    };
    if (auto saved = change.record(record); !saved) {
        qWarning().noquote() << "TrashService: track record write failed for"
                             << moved.destination + u": " + saved.error().message;
        result.recorded = false;
    }
    result.libraryRowRestored = result.recorded && rowRestored;
    return result;
}

bool moveBackFromTrash(LibraryDatabase& database, const QString& trashedPath, const QString& place) {
    const std::optional<TargetPathReservation> reservation = reserveTargetPath(place);
    if (!reservation) return false;
    JournalledFileOp change(database, FileChangeOrigin{QStringLiteral("Trash"), std::nullopt, std::nullopt});
    const QString details = trashRestoreStepDetails({nullptr, std::nullopt});
    if (change.rename(kFileOpTrashRestore, trashedPath, place, details).outcome != RenameOutcome::Done) return false;
    crashPoint("trash-restore-after-move");
    removeFile(trashedPath + kTrashSidecarSuffix);
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return {};
    };
    if (auto saved = change.record(record); !saved) {
        // The step stays open: the next start closes it.
        qWarning().noquote() << "TrashService: the move back of" << trashedPath
                             << "is not recorded yet:" << saved.error().message;
    }
    return true;
}

}  // namespace vlx
