#pragma once

#include <QString>

namespace vlx {

enum class EmptyFolderOutcome { Removed, NotEmpty, Absent, NotAFolder, MountPoint, Failed };

struct EmptyFolderRemovalResult {
    EmptyFolderOutcome outcome = EmptyFolderOutcome::Failed;
    int error = 0;    // the errno of a failure
    QString message;  // for the log, empty when removed
};

// Removes `folder` only when it is an empty real folder (by lstat: a link to a
// folder is NotAFolder) on the same device as its parent: a folder another
// file system is mounted on is never removed. rmdir decides emptiness, so a
// file that arrives meanwhile keeps the folder (NotEmpty). The parent folder
// is synced after a removal. A path that is not absolute is refused (Failed).
// Blocking.
EmptyFolderRemovalResult removeEmptyFolder(const QString& folder);

}  // namespace vlx
