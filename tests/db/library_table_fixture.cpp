/*
 * Creates the encrypted library file, opens it with the same key and lays the session over that
 * one connection, so raw statements and typed reads in a test see the same database.
 */
#include "tests/db/library_table_fixture.h"

#include "tests/db/db_test_support.h"

namespace vlx::test {

void LibraryFileTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath(QStringLiteral("library.sqlite"));
    createLibraryFile(path, testKeyHex());
    connection_ = openKeyed(path, testKeyHex());
    ASSERT_NE(connection_, nullptr);
    // SQLite enforces foreign keys only on connections that ask for it, and the tests of links
    // between tables depend on it.
    exec(*connection_, "PRAGMA foreign_keys = ON");
    session_ = std::make_unique<DbSession>(*connection_);
}

qint64 LibraryFileTest::count(const QByteArray& sql, const SqlParams& params) {
    return queryInt(*connection_, sql, params);
}

QDateTime sampleTime(int hoursLater) {
    return QDateTime(QDate(2024, 3, 1), QTime(14, 22, 5)).addSecs(3600LL * hoursLater);
}

std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

}  // namespace vlx::test
