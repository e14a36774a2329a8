#pragma once

// One backup being written into a folder of its own inside the parent the
// user chose. Only what this run made is ever removed: the folder is made
// with mkdir (never taken over when it exists: the next number is tried), its
// files are created exclusively, and a run that does not finish removes the
// files it created and then the folder, only when nothing else is in it. So
// two writers in the same second (another copy of the program, another
// machine on a shared folder) never lose each other's backups.
//
// Folders are 0700 and files 0600 whatever the umask: a plain backup is the
// whole library in the clear. A file appears under its name only complete and
// synced; until then it is "<name>.partial".

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <optional>

namespace vlx {

inline constexpr int kBackupFolderMode = 0700;
inline constexpr int kBackupFileMode = 0600;

class BackupFolderWrite {
public:
    // Makes "vlx_backup_<stamp>" in `parent` (or "_2", "_3"... when the name
    // is taken). A missing parent is made as one level only when the folder
    // above it exists: a missing drive must not become folders on the system
    // disk. Blocking.
    [[nodiscard]] static Result<BackupFolderWrite> begin(const QString& parent, const QDateTime& now);

    BackupFolderWrite(BackupFolderWrite&& other) noexcept;
    BackupFolderWrite& operator=(BackupFolderWrite&&) = delete;
    BackupFolderWrite(const BackupFolderWrite&) = delete;
    BackupFolderWrite& operator=(const BackupFolderWrite&) = delete;
    // A run neither kept nor discarded is discarded.
    ~BackupFolderWrite();

    const QString& folder() const { return folder_; }

    // Writes `bytes` as the file `name` of the folder: "<name>.partial" made
    // exclusively without following a link, written, synced, then renamed to
    // `name` without replacing anything, the folder synced. On failure the
    // partial file is removed. Blocking.
    [[nodiscard]] Result<void> writeFile(const QString& name, const QByteArray& bytes);

    // The backup is complete: nothing is removed any more.
    void keep();
    // Removes the files this run created, then the folder when it is empty;
    // what cannot go is logged and stays.
    void discard();

private:
    explicit BackupFolderWrite(QString folder) : folder_(std::move(folder)) {}

    QString folder_;
    QStringList created_;  // file names this run put in the folder, removed by discard
    bool settled_ = false;
};

}  // namespace vlx
