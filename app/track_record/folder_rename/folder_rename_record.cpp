/*
 * Turns one folder rename into database records: a journal step to write before the disk is
 * touched, then the row updates, the Track Record entry and the reverted mark. The live rename and
 * the start-up recovery share recordFolderRenameIn, so both leave the same kind of records.
 * Recovery rebuilds its record from the journal step alone, so what folderRenameIntent stores and
 * what recordRecoveredFolderRename reads must stay in step.
 */
#include "app/track_record/folder_rename/folder_rename_record.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/track_record/folder_rename/folder_rename_service.h"
#include "app/track_record/folder_rename/folder_repoint.h"
#include "app/track_record/undo_step.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

TrackRecordEntry folderRenameEntry(const FolderRenameRecord& record, int rows) {
    nlohmann::ordered_json details{{"rows", rows}};
    if (record.recovered) details["recovered"] = true;
    TrackRecordEntry entry;
    entry.sourcePath = record.oldPath;
    entry.targetPath = record.newPath;
    // undoFolderRenameEntry passes this back as the new name, so it has to be a bare folder name;
    // cleaning first drops a trailing slash.
    entry.originalFileName = lastSegmentOfPath(QDir::cleanPath(record.oldPath));
    entry.newFileName = lastSegmentOfPath(record.newPath);
    entry.sourceDirectory = record.sourceDirectory;
    entry.changedAt = record.changedAt;
    entry.source = QString::fromLatin1(kFolderRenameSource);
    entry.changeType = QString::fromLatin1(kFolderRenameChange);
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

}  // namespace

DbResult<RecordedFolderRename> recordFolderRenameIn(DbSession& session, const FolderRenameRecord& record) {
    RecordedFolderRename recorded;
    // Matched by rowsFolder, not oldPath: the rows may spell the folder in other capitals than the
    // disk does, and the repoint compares exactly.
    auto rows = repointFolderRowsIn(session, {record.rowsFolder, record.newPath});
    if (!rows) return tl::make_unexpected(rows.error());
    recorded.rows = *rows;
    if (record.recordTrackRecord) {
        TrackRecordEntry entry = folderRenameEntry(record, recorded.rows);
        if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        // Moved out only after saving, so that the caller gets the entry with its id, which a
        // later undo needs.
        recorded.entry = std::move(entry);
    }
    if (record.undoOf) {
        if (auto marked = markEntryReverted(session, *record.undoOf, QDateTime::currentDateTimeUtc()); !marked) {
            return tl::make_unexpected(marked.error());
        }
    }
    return recorded;
}

FileOpIntent folderRenameIntent(const FolderRenameRecord& record) {
    FileOpIntent intent;
    intent.op = QString(kFileOpFolder);
    intent.source = record.oldPath;
    intent.target = record.newPath;
    // Recovery reads an empty source as "write no entry", so this carries recordTrackRecord across
    // a restart.
    intent.recordSource = record.recordTrackRecord ? QString::fromLatin1(kFolderRenameSource) : QString();
    // The undo's key is the one every undo step carries, so that an undo
    // cut off by a crash is never taken for a new change.
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    if (record.undoOf) {
        TrackRecordEntry undone;
        undone.id = *record.undoOf;
        const QString undoDetails = undoStepIntent(undone, record.oldPath, record.newPath).details.value_or(QString());
        details = nlohmann::ordered_json::parse(undoDetails.toStdString());
    }
    // Set after the undo branch, because that branch replaces the whole details object.
    details["rowsFolder"] = record.rowsFolder.toStdString();
    intent.details = QString::fromStdString(details.dump());
    return intent;
}

DbResult<void> recordRecoveredFolderRename(LibraryDatabase& database, const FileOpJournalEntry& step) {
    FolderRenameRecord record;
    // The fallback when the details are absent, malformed or lack the key; the parse below does
    // not throw, it gives a value that is not an object.
    record.rowsFolder = step.sourcePath;
    if (step.details) {
        const auto details = nlohmann::ordered_json::parse(step.details->toStdString(), nullptr, false);
        if (details.is_object() && details.contains("rowsFolder") && details["rowsFolder"].is_string()) {
            record.rowsFolder = QString::fromStdString(details["rowsFolder"].get<std::string>());
        }
    }
    record.oldPath = step.sourcePath;
    record.newPath = step.targetPath;
    // Taken from the rows' spelling, as renameFolderNow does with the path it was given.
    record.sourceDirectory = QFileInfo(QDir::cleanPath(record.rowsFolder)).path();
    record.changedAt = step.createdAt;
    record.undoOf = entryUndoneBy(step.details);
    record.recordTrackRecord = !record.undoOf && !step.recordSource.isEmpty();
    record.journalStep = step.id;
    record.recovered = true;
    return database.run([&](DbSession& session) {
        // The step closes together with the rows and the entry, so a failure leaves it open.
        return session.transaction([&]() -> DbResult<void> {
            if (auto recorded = recordFolderRenameIn(session, record); !recorded) {
                return tl::make_unexpected(recorded.error());
            }
            return markFileOpsDone(session, {record.journalStep});
        });
    });
}

}  // namespace vlx
