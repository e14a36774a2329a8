#include "app/core/secure_storage.h"
#include "app/db/secure_store_key_store.h"

#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vlx::SecretRead;

vlx::SecureStoreTransform passThrough(std::chrono::milliseconds delay = 0ms) {
    return [delay](const QByteArray& bytes) -> tl::expected<QByteArray, vlx::SecureStoreError> {
        std::this_thread::sleep_for(delay);
        return bytes;
    };
}

TEST(SecureStoreDatabaseKeys, ReadsWhatWasWrittenAndTellsAbsentApart) {
    QTemporaryDir dir;
    vlx::VlxSecureStorage storage(dir.path(), {passThrough(), passThrough()});
    vlx::SecureStoreDatabaseKeys keys(storage);
    EXPECT_EQ(keys.read(QStringLiteral("app_db_key"), 5s).state, SecretRead::State::Absent);
    ASSERT_TRUE(keys.write(QStringLiteral("app_db_key"), QStringLiteral("c2VjcmV0")));
    const SecretRead read = keys.read(QStringLiteral("app_db_key"), 5s);
    EXPECT_EQ(read.state, SecretRead::State::Value);
    EXPECT_EQ(read.value, QStringLiteral("c2VjcmV0"));
}

TEST(SecureStoreDatabaseKeys, AStoreThatCannotBeReadIsAFailureNotAnAbsence) {
    QTemporaryDir dir;
    const auto locked = [](const QByteArray&) -> tl::expected<QByteArray, vlx::SecureStoreError> {
        return tl::make_unexpected(
            vlx::SecureStoreError{vlx::SecureStoreErrorKind::KeyUnavailable, QStringLiteral("keyring locked"), {}});
    };
    {
        vlx::VlxSecureStorage writer(dir.path(), {passThrough(), passThrough()});
        ASSERT_TRUE(writer.writeSecret(QStringLiteral("app_db_key"), QStringLiteral("x")));
    }
    vlx::VlxSecureStorage storage(dir.path(), {passThrough(), locked});
    vlx::SecureStoreDatabaseKeys keys(storage);
    const SecretRead read = keys.read(QStringLiteral("app_db_key"), 5s);
    EXPECT_EQ(read.state, SecretRead::State::Failed);
    EXPECT_TRUE(read.error.contains(QStringLiteral("keyring locked")));
}

TEST(SecureStoreDatabaseKeys, ASlowStoreTimesOut) {
    QTemporaryDir dir;
    {
        vlx::VlxSecureStorage writer(dir.path(), {passThrough(), passThrough()});
        ASSERT_TRUE(writer.writeSecret(QStringLiteral("app_db_key"), QStringLiteral("x")));
    }
    vlx::VlxSecureStorage storage(dir.path(), {passThrough(), passThrough(400ms)});
    vlx::SecureStoreDatabaseKeys keys(storage);
    EXPECT_EQ(keys.read(QStringLiteral("app_db_key"), 20ms).state, SecretRead::State::TimedOut);
    // The abandoned read still finishes before the store goes away.
    EXPECT_EQ(keys.read(QStringLiteral("app_db_key"), 5s).state, SecretRead::State::Value);
}

}  // namespace
