#pragma once

#include "app/platform/file_ops/file_identity.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace vlx {

// What start-up recovery needs to finish or undo a file operation that a
// crash cut off. Each removes only what one of this layer's own steps left
// behind, checked on the disk first. Blocking.

// Removes `extraName` when it is the name a rename from `extraName` to
// `keptName`, cut off between its link and its unlink, left behind: both name
// one regular file, which now has exactly one name more than the
// `linksBefore` it had when the step was written down. A second name the file
// already had then (a hard link the user made) is never removed. True when
// the extra name is gone.
bool removeExtraName(const QString& extraName, const QString& keptName, qint64 linksBefore);

// Removes `source` when it is still the step's own file (`original`: its
// identity and size when the step was written down) and `copy` is the copy the
// step made (`copyIdentity`), holding exactly the same bytes: a move across
// volumes cut off after its copy took the target's name. True when the
// source is gone.
bool removeSourceOfFinishedCopy(const QString& source, const FileRecordFacts& original, const QString& copy,
                                const FileIdentity& copyIdentity);

// Removes the partial copies that cut-off moves left in `folder` (regular
// files named ".vlx-partial-…"), except the paths in `stillNeeded` (the
// sources of unfinished steps, settled after this). The number removed.
int removeLeftoverPartialCopies(const QString& folder, const QSet<QString>& stillNeeded = {});

// The temporary name under which a case change of `target` left the file
// `identity`, if one is in the target's folder.
std::optional<QString> findCaseChangeTemporary(const QString& target, const FileIdentity& identity);

// Whether a step's file can be looked for in a folder now.
enum class FolderReach {
    There,  // the folder is there: whatever is missing in it is missing
    Away,   // the folder is away with its drive, which may come back
    Gone,   // the folder was removed or renamed on the file system that held it
};
struct FolderLook {
    FolderReach reach;
    // Away: the topmost folder on the way that is not there, or the bare
    // mount point; Gone: the topmost folder on the way that is not there.
    QString folder;
    QString nearest;  // Gone: the nearest folder on the way that is there
};

// How `folder` stands for a step whose file lay on the file system of
// `onFileSystemOf` (a file the step noted there; none when it noted none).
// A folder on the way that is not there is away when the nearest folder that
// is there lies on another file system (the drive is unplugged below a mount
// point), and gone when it lies on the step's own (the user removed or
// renamed it). `folder` itself, empty and on another file system, is the bare
// mount point of an unplugged drive; empty on the step's own file system it
// is only a folder the step or the user emptied. Without a noted file a
// folder that is not there is away. Links are followed, as a lookup of a path
// in the folder follows them.
FolderLook lookAtFolder(const QString& folder, const std::optional<FileIdentity>& onFileSystemOf);

// The regular files below a folder, listed once by their identities (links
// not followed, other file systems not entered, at most `limit` entries),
// where the steps whose folder was removed or renamed look for their files.
class FilesBelowFolder {
public:
    explicit FilesBelowFolder(const QString& folder, int limit = 50000);
    // Where the file `identity` is now; none when it was not listed.
    std::optional<QString> find(const FileIdentity& identity) const;

private:
    dev_t device_ = 0;
    quint64 fileSystem_ = 0;
    QHash<quint64, QString> pathOfInode_;
};

}  // namespace vlx
