#pragma once

#include <QString>

namespace vlx {

enum class RemovalOutcome {
    Removed,   // the name is gone
    Absent,    // nothing was there
    NotAFile,  // a folder or a special file; left alone
    Failed,    // still there (see error and message)
};

struct RemovalResult {
    RemovalOutcome outcome;
    int error = 0;  // errno of the failing call, 0 otherwise
    QString message;
};

// Removes one regular file or symbolic link: a link is removed as itself and
// never followed, a folder (or a device, socket or pipe) is refused as
// NotAFile, and nothing there is Absent. Syncs the folder that held it so the
// removal survives a power loss. Blocking.
RemovalResult removeFile(const QString& path);
// The same for a regular file of the program's own caches: a link is
// refused as NotAFile, and the folder is not synced (a cache file that comes
// back after a power loss is only read again, and a prune of thousands would
// wait for a sync after each).
RemovalResult removeCacheFile(const QString& path);

struct FolderRemovalResult {
    int filesRemoved = 0;  // regular files removed whose name does not end in the uncounted suffix
    bool complete = true;  // false when something could not be removed (see message)
    QString message;       // the first failure, for the log and the user
};

// Removes everything inside `folder` and keeps the folder. The folder is
// opened without following a link (a folder that is a symbolic link is
// refused: complete is false and nothing is removed) and walked below that
// open folder, so a folder swapped for a link while the walk runs cannot lead
// it elsewhere; a link inside is removed as a link. The walk stops at the
// first entry it cannot remove and leaves the rest where they are. Blocking.
FolderRemovalResult removeFolderContents(const QString& folder, const QString& uncountedSuffix = {});
// The same, then removes the folder itself.
FolderRemovalResult removeFolderTree(const QString& folder, const QString& uncountedSuffix = {});

// True when `path` is a real folder (not a link to one).
bool isRealFolder(const QString& path);

}  // namespace vlx
