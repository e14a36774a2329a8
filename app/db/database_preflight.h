#pragma once

#include "app/db/database_key.h"
#include "app/db/database_location.h"
#include "app/db/database_startup_failure.h"

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

namespace vlx {

class Clock;

struct PreflightContext {
    DatabaseFolders folders;
    DatabaseKeyStore* keyStore = nullptr;
    const Clock* clock = nullptr;
    DatabaseKeyReading keyReading;
};

// Opens the file with the key on a direct connection, reads the schema table
// and yields the file's schema version. Any failure is "open-failed".
tl::expected<int, DbPreflightFailure> testOpenDatabase(const QString& path, const QByteArray& keyHex);

// Everything before the database may open: find (or carry forward) the file,
// load the key, finish an interrupted conversion, convert a plaintext file,
// prove that the key opens the file and that its schema is not newer than
// this program's, purge an old plaintext backup, and remove old key files.
tl::expected<void, DatabaseStartupFailure> preflightDatabase(const PreflightContext& context);

// Sets the database file aside as "<db>.bak" (or "<db>.bak-<ms>" when taken)
// with its companions; nothing when there is no file.
tl::expected<std::optional<QString>, QString> sidelineDatabase(const DatabaseFolders& folders, const Clock& clock);

}  // namespace vlx
