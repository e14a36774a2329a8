/*
 * Gives each test a fresh database in a temporary folder of its own. SetUp stores the test key
 * before it opens the database, since the opener is handed that key store to read from. TearDown
 * closes the database before it stops being the process's one. A fixture that overrides SetUp has
 * to call this one first, because the database pointer is null until then.
 */
#pragma once

// A real encrypted library database behind its worker, set as the process's
// database, with a hand-moved clock for the audit log's entries.

#include "app/db/audit_log.h"
#include "app/db/database_opener.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vlx::test {

class AuditLogDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        storeKey(*store, testKey());
        DatabaseOpenConfig config;
        config.folders.appDataFolder = dir.path();
        config.keyStore = store;
        config.keyReading = instantKeyReading();
        database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
        setCurrentDatabase(database);
    }
    void TearDown() override {
        (void)closeLibraryDatabase(database);
        setCurrentDatabase(nullptr);
    }

    // Reads the table directly in id order, so tests can check stored rows without going through
    // the log's own queries.
    std::vector<AuditLogEntry> entries() {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<AuditLogEntry>{};
    }

    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<FakeKeyStore> store = std::make_shared<FakeKeyStore>();
    std::shared_ptr<LibraryDatabase> database;
};

}  // namespace vlx::test
