#pragma once

#include "app/db/database_key.h"
#include "app/db/database_location.h"
#include "app/db/ladder/schema_ladder.h"
#include "app/db/library_database.h"
#include "app/db/open_time_work.h"

#include "app/core/clock.h"

#include <memory>

namespace vlx {

struct DatabaseOpenConfig {
    DatabaseFolders folders;
    // The key a passing pre-flight proved (CheckedDatabase::key). When it is
    // empty the key is loaded from `keyStore`.
    QByteArray checkedKey;
    std::shared_ptr<DatabaseKeyStore> keyStore;
    // The migration ladder for files older than the current schema version.
    SchemaUpgrade upgrade = schemaLadder(SystemClock::instance());
    DatabaseKeyReading keyReading;
};

// The lazy opener of the library database: a client whose first job starts
// the database worker and records it as the process-wide worker handle. The
// worker then finds the file, takes the checked key (or loads one) and opens
// the file (with the open-time work) before it runs any job; when that fails,
// every job fails with the reason.
std::shared_ptr<DatabaseClient> openDatabaseConnection(DatabaseOpenConfig config);

}  // namespace vlx
