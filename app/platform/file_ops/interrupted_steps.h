#pragma once

#include "app/platform/file_ops/file_identity.h"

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

// Why nothing can be told now of a step's file in `folder`: the topmost folder
// on the way to it that is not there (a drive unplugged below a mount point
// that stays, or a folder renamed away), or, when `device` (the device of the
// step's file) is given, `folder` itself when it is empty and on another file
// system now (the bare mount point of that drive). None when the folder is
// there: whatever is missing in it is missing. Links are followed, as a
// lookup of a path in the folder follows them.
std::optional<QString> unreachableFolder(const QString& folder, std::optional<qint64> device = std::nullopt);

}  // namespace vlx
