#pragma once

#include "app/base/result.h"
#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QString>

#include <functional>
#include <memory>

namespace vlx {
class LibraryDatabase;
class PathAccessGuard;
}  // namespace vlx

namespace vlx::match_audit {

// What the rename area made of giving one file a new name in its folder.
enum class FileRenameStatus {
    notAvailable,  // no rename area to do it
    renamed,       // the file, its sidecars and its library row are under the new name
    taken,         // something already had the new name; nothing moved
    failed,        // nothing moved (see the error)
};
struct FileRenameOutcome {
    FileRenameStatus status = FileRenameStatus::notAvailable;
    QString error;
    bool trackRecordWritten = false;  // the change can be undone from the Track Record
};
// Renames one file through the rename area's journalled operation, never
// replacing another; its sidecars, library row, Track Record entry and audit
// line follow. Blocking.
using MatchedFileRenamer = std::function<FileRenameOutcome(const QString& oldPath, const QString& newPath)>;

// Where a rename to an issue's suggested name stands before it is asked for.
enum class IssueRenameCheck {
    ready,           // the user may be asked
    fileGone,        // the file is not on this computer
    outsideAllowed,  // the path access guard refuses the file
    noName,          // no usable name inside the file's folder: nothing to say
    taken,           // another file already has the new name
};
struct IssueRenamePlan {
    IssueRenameCheck check = IssueRenameCheck::noName;
    QString file;     // the local file, its name in the case stored on disk
    QString newName;  // the suggested name made safe for a file name
    QString newPath;
};

// Whether another entry (a file, a folder or a link) already holds `newPath`;
// a change of letter case alone is never taken. Touches the disk.
bool renameTargetTaken(const QString& oldPath, const QString& newPath);

// The file of the issue (its local file, else the server's path) and the new
// name it would get in its own folder, with the checks that refuse it before
// anything is asked. Touches the disk: call it on a worker.
IssueRenamePlan planIssueRename(const ServerMatchIssue& issue, const PathAccessGuard& guard);

// How a confirmed rename ended.
enum class IssueRenameStatus { renamed, taken, failed };
struct IssueRenameOutcome {
    IssueRenameStatus status = IssueRenameStatus::failed;
    QString error;
    bool recorded = false;     // renamed: the Track Record entry was written
    bool oldPathGone = false;  // failed: the old path no longer exists
};

// Renames an issue's file to the name it was planned for, with the library
// row, sidecars and Track Record following, and marks the issue "renamed".
// Blocking on the disk and the database: call it on a worker.
class IssueFileRename {
public:
    IssueFileRename(std::shared_ptr<LibraryDatabase> database, MatchedFileRenamer rename);

    IssueRenameOutcome rename(const ServerMatchIssue& issue, const IssueRenamePlan& plan) const;

private:
    IssueRenameOutcome failed(const QString& oldPath, const QString& error) const;

    std::shared_ptr<LibraryDatabase> database_;
    MatchedFileRenamer rename_;
};

}  // namespace vlx::match_audit
