#pragma once

#include "app/db/database_preflight.h"
#include "app/db/library_folder_lock.h"
#include "tests/db/db_test_support.h"

#include <memory>

namespace vlx::test {

// A pre-flight context as start-up builds it: the folder's lock held, keys in
// `store`, readings that do not sleep. When the lock cannot be had the
// context has none, and the pre-flight says so.
inline PreflightContext lockedPreflightContext(const QString& appDataFolder, std::shared_ptr<DatabaseKeyStore> store,
                                               const Clock& clock) {
    auto lock = LibraryFolderLock::acquire(appDataFolder);
    return {{appDataFolder}, std::move(store), &clock, instantKeyReading(), lock ? *lock : nullptr};
}

}  // namespace vlx::test
