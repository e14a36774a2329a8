#pragma once

#include "app/db/database_key.h"
#include "app/db/database_location.h"
#include "app/db/database_startup_failure.h"
#include "app/db/sqlite_connection.h"

#include <QByteArray>
#include <QString>

#include "app/base/result.h"

#include <memory>
#include <optional>

namespace vlx {

class Clock;
class LibraryFolderLock;

struct PreflightContext {
    DatabaseFolders folders;
    // Shared with every attempt that may still run on a worker thread.
    std::shared_ptr<DatabaseKeyStore> keyStore;
    const Clock* clock = nullptr;
    DatabaseKeyReading keyReading;
    // The held lock of `folders.appDataFolder`; without it nothing runs.
    std::shared_ptr<const LibraryFolderLock> folderLock;
};

// What a passing pre-flight proved: the key that opens the database file. The
// database opens with this key; it is not read from the store again.
struct CheckedDatabase {
    QByteArray key;
};

// Opens the existing file with the key on a direct connection (in the page
// size it was written with), reads the schema table and yields the file's
// schema version. A missing or empty file is refused and never created. Any
// failure is "open-failed".
Result<int, DbPreflightFailure> testOpenDatabase(const QString& path, const QByteArray& keyHex);

struct TestOpenedDatabase {
    int schemaVersion = 0;
    CipherPageSize pages = CipherPageSize::standard;
};
// The same, also telling the page size that read the file.
Result<TestOpenedDatabase, DbPreflightFailure> testOpenDatabaseFile(const QString& path, const QByteArray& keyHex);

// Everything before the database may open: find (or carry forward) the file,
// load the key, finish an interrupted conversion, convert a plaintext file,
// prove that the key opens the file and that its schema is not newer than
// this program's, move a file in legacy pages to standard pages (a failed
// move is logged, and the file stays in use as it was), purge an old plaintext backup, and remove old key files.
// Runs only under the folder lock.
Result<CheckedDatabase, DatabaseStartupFailure> preflightDatabase(const PreflightContext& context);

// Sets the database file aside as "<db>.bak" (or "<db>.bak-<ms>" when taken)
// with its companions; nothing when there is no file. From then on no legacy
// copy is carried forward in its place. Runs only under the folder lock.
Result<std::optional<QString>> sidelineDatabase(const PreflightContext& context);

}  // namespace vlx
