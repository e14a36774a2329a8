// The database key: reading with retries, the decision table, making a new
// key only when safe, and old key files.
#include "app/db/database_key.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace std::chrono_literals;
using State = SecretRead::State;

const QString kEntry = QString::fromLatin1(kDatabaseKeyEntry);

struct DecisionCase {
    const char* name;
    StoredKeyState stored;
    std::optional<bool> exists;
    DbKeyAction action;
};

class KeyDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(KeyDecision, FollowsTheTable) {
    EXPECT_EQ(decideDbKeyAction(GetParam().stored, GetParam().exists), GetParam().action);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecision,
    ::testing::Values(
        DecisionCase{"valid_with_file", StoredKeyState::Valid, true, DbKeyAction::useExisting},
        DecisionCase{"valid_no_callback", StoredKeyState::Valid, std::nullopt, DbKeyAction::useExisting},
        DecisionCase{"absent_with_file", StoredKeyState::Absent, true, DbKeyAction::failUnavailable},
        DecisionCase{"absent_no_callback", StoredKeyState::Absent, std::nullopt, DbKeyAction::failUnavailable},
        DecisionCase{"absent_no_file", StoredKeyState::Absent, false, DbKeyAction::generate},
        DecisionCase{"unreadable_no_file", StoredKeyState::Unreadable, false, DbKeyAction::failUnavailable},
        DecisionCase{"damaged_with_file", StoredKeyState::Damaged, true, DbKeyAction::failUnavailable},
        DecisionCase{"damaged_no_file", StoredKeyState::Damaged, false, DbKeyAction::generate}),
    [](const auto& info) { return std::string(info.param.name); });

class DatabaseKeyTest : public ::testing::Test {
protected:
    DatabaseKeyReading reading() {
        DatabaseKeyReading reading;
        reading.pause = [this](std::chrono::milliseconds wait) { pauses.push_back(wait); };
        reading.nowMs = [] { return qint64{1700000000123}; };
        return reading;
    }

    test::FakeKeyStore store;
    std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(DatabaseKeyTest, AFirstStartMakesAKeyAfterThreeEmptyReadsAndKeepsIt) {
    auto key = loadDatabaseKey(
        store, [] { return false; }, reading());
    ASSERT_TRUE(key.has_value()) << key.error().text().toStdString();
    EXPECT_EQ(key->size(), kDatabaseKeyLength);
    EXPECT_EQ(store.reads(), 3);
    EXPECT_EQ(store.lastTimeLimit(), 5000ms);
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{150ms, 300ms}));
    ASSERT_TRUE(store.entry(kEntry).has_value());
    EXPECT_EQ(store.entry(kEntry)->size(), 44);

    auto again = loadDatabaseKey(
        store, [] { return true; }, reading());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *key);
}

TEST_F(DatabaseKeyTest, AMissingKeyBesideAnExistingFileIsRefusedAndNothingWritten) {
    auto key = loadDatabaseKey(
        store, [] { return true; }, reading());
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().text(),
              QStringLiteral("DbKeyUnavailableException: Database encryption key could not be read from secure "
                             "storage, but an encrypted database file already exists. Refusing to generate a new key "
                             "(it would orphan the database)."));
    EXPECT_TRUE(store.entryNames().isEmpty());

    // Callers that pass no existence test only ever want a stored key.
    EXPECT_FALSE(loadDatabaseKey(store, {}, reading()).has_value());
    EXPECT_TRUE(store.entryNames().isEmpty());
}

TEST_F(DatabaseKeyTest, ASlowStoreIsRetriedAndLogged) {
    test::storeKey(store, test::testKey());
    store.scriptReads({SecretRead::timedOut(), SecretRead::timedOut()});
    test::LogCapture log;
    auto key = loadDatabaseKey(
        store, [] { return true; }, reading());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, test::testKey());
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{150ms, 300ms}));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "PinService: db-key read attempt 1 timed out after 5s — the OS keyring is not answering (locked collection, "
        "or no session to prompt in)")));
    EXPECT_TRUE(log.contains(QStringLiteral("PinService: db-key read attempt 2 timed out after 5s")));
}

TEST_F(DatabaseKeyTest, AStoreThatCouldNotBeReadNeverGetsANewKey) {
    store.scriptReads(
        {SecretRead::failed(QStringLiteral("collection is locked")), SecretRead::absent(), SecretRead::absent()});
    test::LogCapture log;
    auto key = loadDatabaseKey(
        store, [] { return false; }, reading());
    ASSERT_FALSE(key.has_value());
    EXPECT_TRUE(key.error().message.contains(QStringLiteral("Refusing to generate a new key")));
    EXPECT_TRUE(store.entryNames().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("PinService: db-key read attempt 1 failed: collection is locked")));
}

TEST_F(DatabaseKeyTest, TheKeyLengthIsCheckedOnEveryRead) {
    store.setEntry(kEntry, QString::fromLatin1(QByteArray(16, 'x').toBase64()));
    auto refused = loadDatabaseKey(
        store, [] { return true; }, reading());
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("not the Base64 text of a 32-byte key")));
    EXPECT_EQ(store.entryNames(), QStringList{kEntry});

    // Without a database file the damaged entry is kept aside, never lost.
    const QString damaged = *store.entry(kEntry);
    auto fresh = loadDatabaseKey(
        store, [] { return false; }, reading());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->size(), kDatabaseKeyLength);
    EXPECT_EQ(store.entry(kEntry + QStringLiteral(".prev-1700000000123")), damaged);
    EXPECT_NE(store.entry(kEntry), damaged);
}

TEST_F(DatabaseKeyTest, AKeyThatCannotBeStoredIsNotUsed) {
    store.setFailWrites(true);
    auto key = loadDatabaseKey(
        store, [] { return false; }, reading());
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().message,
              QStringLiteral("The database key could not be stored in secure storage: the keyring is locked"));
}

TEST(DatabaseKeyHex, EveryByteTakesTwoLowerCaseDigits) {
    QByteArray key(kDatabaseKeyLength, '\x0a');
    key[1] = '\xff';
    const QByteArray hex = databaseKeyHex(key);
    EXPECT_EQ(hex.size(), 64);
    EXPECT_TRUE(hex.startsWith("0aff0a"));
}

TEST(StaleKeyFiles, AreRemovedBesideTheDatabaseAndInDocuments) {
    QTemporaryDir dir;
    const QString database = test::writeFile(dir.path(), QStringLiteral("data/velmora.sqlite"), "x");
    test::writeFile(dir.path(), QStringLiteral("data/.vlx_db_key"), "old");
    test::writeFile(dir.path(), QStringLiteral("docs/.vlx_db_key"), "old");
    {
        test::LogCapture log;
        removeStaleKeyFiles(database, dir.filePath(QStringLiteral("docs")));
        EXPECT_TRUE(log.contains(QStringLiteral("Cleaned up stale .vlx_db_key bridge file")));
        EXPECT_TRUE(log.contains(QStringLiteral("Cleaned up stale legacy .vlx_db_key bridge file")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/.vlx_db_key"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("docs/.vlx_db_key"))));
    test::LogCapture quiet;
    removeStaleKeyFiles(database, std::nullopt);
    EXPECT_FALSE(quiet.contains(QStringLiteral("Cleaned up")));
}

}  // namespace
