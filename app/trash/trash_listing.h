#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One trashed file as the trash folders of the library roots hold it.
struct TrashEntry {
    QString path;
    QString originalPath;  // empty: unknown (no or unusable sidecar, or a place a restore must not write to)
    QDateTime deletedAt;
    std::optional<qint64> itemId;
    qint64 sizeBytes = 0;
    QString name() const;  // base name of path
};

// The ".vlx-trash" folders of the roots that are real folders, each once
// (nested or repeated roots); one that is a link leads elsewhere and is left
// out. Blocking.
QStringList trashFoldersOfRoots(const QStringList& rootPaths);
// Every trashed file in the ".vlx-trash" folders of the roots, newest first.
// Links are never followed; a ".vlx-trash" that is not a real folder is
// skipped; sidecars are not entries. Blocking.
std::vector<TrashEntry> listTrash(const QStringList& rootPaths);
// The entry of one trashed file from its "<file>.meta.json" and the file
// itself. The recorded original path is kept only when it is a clean absolute
// path under the root whose trash holds the file and outside every trash
// folder (an "_originals" folder is a place files come back to); otherwise it reads as unknown. Never fails. Blocking.
TrashEntry readTrashSidecar(const QString& trashedFile, const QStringList& rootPaths);
// Whether a restore may write the file back to `originalPath`: the rule
// readTrashSidecar applies, checked again by the restore itself.
bool isAcceptedOriginalPath(const QString& trashedFile, const QString& originalPath, const QStringList& rootPaths);
// The root (cleaned) whose ".vlx-trash" holds the file, the longest of nested
// ones; empty when no root's trash holds it.
QString rootHoldingTrashedFile(const QString& trashedFile, const QStringList& rootPaths);
// Whether `path` is a clean path below a ".vlx-trash" folder reached without
// passing a link (lstat of every folder from the file's own up to it). Blocking.
bool isInRealTrashFolder(const QString& path);
// Removes the trashed file and then its sidecar for good, the file as a
// journalled step; false, with nothing removed, for a path outside a real
// trash folder (isInRealTrashFolder), and false when a removal failed.
// Blocking.
bool deleteFromTrash(LibraryDatabase& database, const TrashEntry& entry);

}  // namespace vlx

// Restoring (trash_restore.h) and purging or emptying (trash_purge.h) belong
// to the same set of trash operations.
#include "app/trash/trash_purge.h"
#include "app/trash/trash_restore.h"
