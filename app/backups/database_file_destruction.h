#pragma once

#include "app/core/app_state_files.h"

#include <QString>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

// The largest piece of random bytes written at once over a database file.
inline constexpr qint64 kOverwriteChunkBytes = 65536;

// The files that belong to the database file `databaseFile`, in the order they
// are destroyed: the file itself, its "-wal", "-shm" and "-journal", then
// every file of the same folder whose name begins with the database file's
// name and contains ".bak" (the set-aside and pre-encryption copies) or ".tmp"
// (the copy of an encryption or page move that a kill cut short).
QStringList databaseFileTargets(const QString& databaseFile);

// Writes as many secure random bytes over the file as it holds, in place (the
// file is never truncated first, so the old blocks themselves are covered),
// and flushes them to the disk. A link is never followed, and a file with
// other names (hard links) is left as it is: its content may be someone
// else's. An empty file is not opened. The error names what failed.
Result<void> overwriteWithRandom(const QString& path);

// Destroys each target that exists: overwrites it ("FactoryResetService:
// overwrite failed for <path> — <error>" when that fails) and deletes it with
// retries. Fails only when the existence of a target cannot be checked.
Result<void> destroyDatabaseFiles(const QString& databaseFile, const WaitFunction& wait);

// Whether something (a file, a folder, a link) is at `path`, links not
// followed. Fails when that cannot be told (no permission to look, an I/O
// error), never for a path that is simply absent.
Result<bool> entryPresent(const QString& path);

}  // namespace vlx
