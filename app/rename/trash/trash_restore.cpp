#include "app/rename/trash/trash_restore.h"

#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/identify/naming_text.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/cross_volume_move.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/rename/engine/generated_name.h"
#include "app/rename/path_parts.h"
#include "app/rename/trash/trash_listing.h"
#include "app/rename/trash/trashed_library_row.h"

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
// turns out taken at the rename gives way to the next.
MoveBack moveToFreeName(const QString& trashedPath, const QString& originalPath) {
    for (int attempt = 0; attempt < kMaxRestoreNames; ++attempt) {
        const QString candidate = restoreCandidate(originalPath, attempt);
        if (isTaken(candidate)) continue;
        auto reservation = reserveTargetPath(candidate);
        if (!reservation) continue;
        const RenameResult renamed = renameNoReplace(trashedPath, candidate);
        if (renamed.outcome == RenameOutcome::Done) return {candidate, {}};
        if (renamed.outcome == RenameOutcome::Taken) continue;
        if (renamed.outcome == RenameOutcome::Failed) return {{}, renamed.message};
        const CrossVolumeResult moved = moveAcrossVolumes(trashedPath, candidate, {}, {});
        if (moved.outcome == CrossVolumeOutcome::Moved) return {candidate, {}};
        if (moved.outcome != CrossVolumeOutcome::Taken) return {{}, moved.message};
    }
    return {{}, QStringLiteral("no free name was found beside %1").arg(originalPath)};
}

std::string restoreDetails(const TrashEntry& entry) {
    nlohmann::ordered_json details = {{"schemaVersion", 1}};
    if (entry.itemId) details["itemId"] = *entry.itemId;
    return details.dump();
}

bool recordRestore(LibraryDatabase& database, const TrashEntry& entry, const QString& destination) {
    TrackRecordEntry record;
    record.id = 0;
    record.sourcePath = entry.path;
    record.targetPath = destination;
    record.originalFileName = fileNameOf(entry.path);
    record.newFileName = fileNameOf(destination);
    record.sourceDirectory = folderOf(entry.path);
    record.changedAt = QDateTime::currentDateTime();
    record.source = QStringLiteral("Trash");
    record.changeType = QStringLiteral("trash_restore");
    record.details = QString::fromStdString(restoreDetails(entry));
    if (auto saved = saveTrackRecordEntry(database, record); !saved) {
        qWarning().noquote() << "TrashService: track record write failed for"
                             << destination + u": " + saved.error().message;
        return false;
    }
    return true;
}

// The library row the move into the trash kept, found by the trashed path
// exactly: two files whose names differ only in case are two files.
bool restoreLibraryRow(LibraryDatabase& database, const TrashEntry& entry, const QString& destination) {
    auto details = database.run([&](DbSession& session) {
        return session.queryValue(
            "SELECT details FROM track_record_entries WHERE change_type = 'trash' AND target_path = ? "
            "ORDER BY id DESC LIMIT 1",
            {entry.path});
    });
    if (!details) {
        qWarning().noquote() << "TrashService: library row not restored for"
                             << destination + u": " + details.error().message;
        return false;
    }
    if (!details->has_value()) return false;
    const auto* text = std::get_if<QString>(&**details);
    return text && TrashedLibraryRow::restore(database, *text, destination);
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
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "TrashService: restore failed for" << entry.path + u": cannot create " + folder;
        return {{}, QStringLiteral("Its old folder could not be made again, so it stays in the trash.")};
    }
    const MoveBack moved = moveToFreeName(entry.path, entry.originalPath);
    if (moved.destination.isEmpty()) {
        qWarning().noquote() << "TrashService: restore failed for" << entry.path + u": " + moved.error;
        return {{}, QStringLiteral("It could not be moved back, so it stays in the trash (%1).").arg(moved.error)};
    }
    crashPoint("restore-after-move");
    removeFile(entry.path + QStringLiteral(".meta.json"));

    TrashRestoreResult result;
    result.restoredPath = moved.destination;
    result.nameWasTaken = moved.destination != entry.originalPath;
    if (database) {
        result.recorded = recordRestore(*database, entry, moved.destination);
        result.libraryRowRestored = restoreLibraryRow(*database, entry, moved.destination);
    }
    return result;
}

}  // namespace vlx
