/*
 * Each test gets its own temporary folder, in which SetUp creates the keyed file, opens it, adds
 * the table and only then builds the session on the open connection.
 */
#pragma once

// A real encrypted library file holding the samples table, with a session on it.
#include "app/db/db_session.h"
#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"
#include "tests/db/sample_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vlx::test {

class SampleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        createLibraryFile(path, testKeyHex());
        connection = openKeyed(path, testKeyHex());
        ASSERT_NE(connection, nullptr);
        exec(*connection, Samples::definition().createTableSql().toUtf8());
        session = std::make_unique<DbSession>(*connection);
    }

    // Members are destroyed in reverse order: the session goes before the connection it uses, and
    // the connection before the folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> connection;
    std::unique_ptr<DbSession> session;
};

}  // namespace vlx::test
