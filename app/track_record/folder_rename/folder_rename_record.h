#pragma once

#include "app/db/db_error.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;
class LibraryDatabase;

// What the database keeps of one folder renamed on disk.
struct FolderRenameRecord {
    QString rowsFolder;  // the old folder as the library rows name it
    QString oldPath;     // the old folder as it was spelled on disk
    QString newPath;
    QString sourceDirectory;  // the parent folder of the old path as given
    QDateTime changedAt;
    bool recordTrackRecord = true;
    std::optional<qint64> undoOf;  // the entry this rename puts back
    qint64 journalStep = 0;
    bool recovered = false;  // finished at start-up after the program stopped mid-way
};

struct RecordedFolderRename {
    int rows = 0;
    std::optional<TrackRecordEntry> entry;
};

// Inside the caller's transaction: the rows of the files inside follow the
// folder, the "folder_rename" entry is written (when recording) and the entry
// being undone is marked reverted. The journal step is the caller's to close.
DbResult<RecordedFolderRename> recordFolderRenameIn(DbSession& session, const FolderRenameRecord& record);

// The journal step of a folder rename, written before the disk is touched.
// The Track Record source is empty when nothing is to be recorded.
FileOpIntent folderRenameIntent(const FolderRenameRecord& record);

// A folder rename that reached the disk before the program stopped: its rows
// follow and it is recorded (or its undo marked) as it would have been.
DbResult<void> recordRecoveredFolderRename(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
