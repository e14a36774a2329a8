#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;

inline constexpr const char* kFolderRenameSource = "Folder names";
inline constexpr const char* kFolderRenameChange = "folder_rename";

struct FolderRenameResult {
    bool ok = false;
    std::optional<TrackRecordEntry> entry;  // the entry written, with its id
    std::optional<QString> message;         // why not, on failure only
    int rowsUpdated = 0;                    // library rows re-pointed
    QString fromPath;                       // the old folder (as on disk once renamed)
    QString toPath;                         // the new folder; empty when refused before it is known
};

struct FolderRenameOptions {
    bool recordTrackRecord = true;
    // The Track Record entry this rename puts back: it is marked reverted in
    // the transaction that re-points the rows.
    std::optional<qint64> undoOf;
};

// Gives one folder a new name in its own parent folder. The name is checked
// (empty, a path, not a valid name, missing folder, same name, taken, system
// folder, outside the added folders); the rename is journalled, done without
// ever replacing what is at the new name, and the library rows and Yard items
// of the files inside follow in ONE transaction with the Track Record entry
// and the journal's closing. When that transaction fails the folder is renamed
// back. Blocks on the disk and the database: call it from a worker.
FolderRenameResult renameFolderNow(LibraryDatabase& database, const QString& oldPath, const QString& newName,
                                   const FolderRenameOptions& options = {});

// Gives folders new names and puts them back, on worker threads; holds the
// open database and what a rename is followed by.
class FolderRenameService {
public:
    // `afterRename` (the media servers' rescan) runs on the worker once a
    // folder took its new name, and `renameFolder`'s future finishes only
    // after it.
    explicit FolderRenameService(std::shared_ptr<LibraryDatabase> database, std::function<void()> afterRename = {});

    QFuture<FolderRenameResult> renameFolder(const QString& oldPath, const QString& newName,
                                             bool recordTrackRecord = true) const;
    // The rows of files inside `oldFolder` point into `newFolder` (one
    // transaction); gives the number of library rows changed.
    QFuture<DbResult<int>> repointLibraryRows(const QString& oldFolder, const QString& newFolder) const;

    const std::shared_ptr<LibraryDatabase>& database() const { return database_; }

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::function<void()> afterRename_;
};

// Puts the folder of a successful rename back under its old on-disk name,
// recording nothing new and marking the rename's entry reverted. A refusal
// (a new folder took the old name meanwhile, say) leaves the entry active.
QFuture<FolderRenameResult> undoFolderRename(const FolderRenameService& service, const FolderRenameResult& done);

// The Track Record's undo of a "folder_rename" entry; nothing when the folder
// is back, else originalFileName + ": " + the reason. Blocking.
std::optional<QString> undoFolderRenameEntry(LibraryDatabase& database, TrackRecordEntry& entry);

}  // namespace vlx
