#pragma once

#include <QString>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

// The files SQLite keeps beside a database, named by appending to its path;
// they follow the database whenever it is renamed.
const QStringList& databaseCompanionSuffixes();

// Renames one file; the error names both paths.
Result<void> renameFile(const QString& from, const QString& to);

// Removes a file of the database's own when it is there (a folder in its
// place is refused) and flushes its folder; the error names it.
Result<void> removeOwnFileIfPresent(const QString& path);

// Moves the "-wal" and "-shm" of `from` to those of `to`; on failure moves
// back what it moved.
Result<void> moveCompanions(const QString& from, const QString& to);

}  // namespace vlx
