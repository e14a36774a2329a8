#pragma once

#include <QString>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

// Why a folder could not be made; nothing this call made is left behind.
struct FolderCreationError {
    int error;        // errno of the failing step (ELOOP: a level is a link)
    QString message;  // what the user is told
};

// Makes `folder` and every missing level above it, durably: each new level is
// synced into its parent before the next is made, so a file renamed into the
// folder afterwards cannot outlive the folder in a power cut. The walk starts
// at the deepest level that exists, the user's own folder, which may be
// reached through a link only when its real place passes the path access
// check too, and goes on through descriptors (mkdirat, then openat with
// O_NOFOLLOW | O_DIRECTORY), so a level made or swapped for a link during the
// call makes nothing where the link points. Gives the folders it made, outermost first (empty when
// `folder` was there). Asks the path access check first. Blocking.
Result<QStringList, FolderCreationError> makeFolders(const QString& folder);

// Removes the folders makeFolders made, deepest first, each only while it is
// empty; for a step that failed after making them.
void removeMadeFolders(const QStringList& made);

}  // namespace vlx
