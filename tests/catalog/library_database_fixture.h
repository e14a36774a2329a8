#pragma once

#include "app/db/library_database.h"
#include "tests/catalog/test_database.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vlx::test {

// A test on a fresh real encrypted library in a temporary folder, closed at the end.
class LibraryDatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void exec(const QByteArray& sql) {
        const auto done = database->run([&](DbSession& session) { return session.execute(sql); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

}  // namespace vlx::test
