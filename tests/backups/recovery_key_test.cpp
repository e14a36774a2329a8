#include "app/backups/library/backup_payload.h"
#include "app/backups/library/recovery_key.h"
#include "app/core/secure_storage.h"
#include "app/db/secure_store_key_store.h"
#include "tests/backups/payload_of_document.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The program's secure store in a temporary folder; with `locked` its master
// key cannot be had, as with a locked keyring.
std::shared_ptr<VlxSecureStorage> storeIn(const QString& folder, bool locked = false) {
    const auto same = [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
    const auto refuse = [](const QByteArray&) -> Result<QByteArray, SecureStoreError> {
        return tl::make_unexpected(SecureStoreError{SecureStoreErrorKind::KeyUnavailable, QStringLiteral("locked"), {}});
    };
    SecureStoreTiming timing;
    timing.wait = [](std::chrono::milliseconds) {};
    return std::make_shared<VlxSecureStorage>(folder, locked ? SecureStoreTransforms{refuse, refuse}
                                                             : SecureStoreTransforms{same, same},
                                              SecureStoreErrorReporter{}, nullptr, timing);
}

TEST(RecoveryKey, IsItsOwnKeyMadeOnceAndNeverLogged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto storage = storeIn(dir.path());
    const QString databaseKey = QString::fromLatin1(QByteArray(32, 'd').toBase64());
    ASSERT_TRUE(storage->writeSecret(QString::fromLatin1(kDatabaseKeyEntry), databaseKey));
    SecureStoreDatabaseKeys keys(storage);

    // Reading never makes one.
    const auto none = currentRecoveryKey(keys);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_FALSE(*storage->readSecret(QString::fromLatin1(kBackupRecoveryKeyEntry)));

    test::LogCapture log;
    const auto made = ensureRecoveryKey(keys);
    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_TRUE(isRecoveryKeyText(made->text()));
    EXPECT_NE(made->text(), databaseKey);
    const auto again = ensureRecoveryKey(keys);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), made->text());
    EXPECT_EQ(currentRecoveryKey(keys)->value().text(), made->text());

    // It opens what it sealed, and the database key does not.
    const nlohmann::ordered_json document{
        {"libraryRoots", nlohmann::ordered_json::array()},
        {"libraryEpisodes", nlohmann::ordered_json::array()},
        {"libraryMovies", nlohmann::ordered_json::array()}};
    const auto sealed = vlx::test::encodeBackupPayload(document, made->text());
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(decodeBackupBytes(sealed->bytes, made->text()));
    EXPECT_EQ(decodeBackupBytes(sealed->bytes, databaseKey).error().problem, BackupOpenProblem::WrongKey);
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(made->text())) << line.toStdString();
}

TEST(RecoveryKey, AStoreThatCannotBeReadOrHoldsDamageGetsNoNewKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        auto storage = storeIn(dir.path());
        ASSERT_TRUE(storage->writeSecret(QString::fromLatin1(kBackupRecoveryKeyEntry), QStringLiteral("not a key")));
        SecureStoreDatabaseKeys keys(storage);
        EXPECT_FALSE(ensureRecoveryKey(keys));
        EXPECT_EQ(storage->readSecret(QString::fromLatin1(kBackupRecoveryKeyEntry))->value(),
                  QStringLiteral("not a key"));
    }
    SecureStoreDatabaseKeys locked(storeIn(dir.path(), true));
    EXPECT_FALSE(ensureRecoveryKey(locked));
    EXPECT_FALSE(currentRecoveryKey(locked));
    EXPECT_EQ(storeIn(dir.path())->readSecret(QString::fromLatin1(kBackupRecoveryKeyEntry))->value(),
              QStringLiteral("not a key"));
}

}  // namespace
}  // namespace vlx
