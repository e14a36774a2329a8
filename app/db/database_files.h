#pragma once

#include <QString>
#include <QStringList>

#include "app/core/result.h"

namespace vlx {

// The files SQLite keeps beside a database, named by appending to its path;
// they follow the database whenever it is renamed.
const QStringList& databaseCompanionSuffixes();

// Renames one file; the error names both paths.
Result<void> renameFile(const QString& from, const QString& to);

// Puts `from` in place of `to` in one rename, replacing it: a kill leaves
// one or the other under the name. The error names both paths.
Result<void> replaceFileWith(const QString& from, const QString& to);

// Removes a file of the database's own when it is there; the error names it.
Result<void> removeOwnFileIfPresent(const QString& path);

// Moves the "-wal" and "-shm" of `from` to those of `to`; on failure moves
// back what it moved.
Result<void> moveCompanions(const QString& from, const QString& to);

}  // namespace vlx
