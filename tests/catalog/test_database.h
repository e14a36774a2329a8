#pragma once

#include "app/db/database_key.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"
#include "tests/support/fixtures.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <memory>

namespace vlx::test {

// A real encrypted library database in `appDataFolder`, its key fixed so the
// test needs no key store of the system's.
inline std::shared_ptr<LibraryDatabase> openTestDatabase(const QString& appDataFolder) {
    class FixedKeyStore final : public DatabaseKeyStore {
    public:
        SecretRead read(const QString&, std::chrono::milliseconds) override {
            return SecretRead::found(QString::fromLatin1(QByteArray(kDatabaseKeyLength, 't').toBase64()));
        }
        Result<void> write(const QString&, const QString&) override { return {}; }
    };
    DatabaseOpenConfig config;
    config.folders.appDataFolder = appDataFolder;
    config.keyStore = std::make_shared<FixedKeyStore>();
    config.keyReading.pause = [](std::chrono::milliseconds) {};
    return std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
}

// Lets the work queued on the database before now finish, and the answers it
// handed back to this thread be taken, before a test checks that something did
// not happen: the worker runs its jobs in the order they came. False when that
// did not come in time.
inline bool waitForQueuedDatabaseWork(LibraryDatabase& database,
                                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const QFuture<DbResult<void>> last = database.submit([](DbSession&) { return DbResult<void>{}; });
    return QTest::qWaitFor([&] { return last.isFinished(); }, static_cast<int>(limit.count())) &&
           flushDeferredWork(limit);
}

}  // namespace vlx::test
