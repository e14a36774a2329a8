#pragma once

#include "app/db/database_key.h"
#include "app/db/db_session.h"
#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"
#include "tests/support/central_european_time.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <mutex>
#include <ostream>

// Shows texts readably in the messages of failed checks.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vlx::test {

// A secure store in memory whose answers to reads can be scripted.
class FakeKeyStore final : public DatabaseKeyStore {
public:
    SecretRead read(const QString& entry, std::chrono::milliseconds timeLimit) override;
    Result<void> write(const QString& entry, const QString& text) override;

    // The next reads answer these, in order, before the stored entries count.
    void scriptReads(std::vector<SecretRead> answers);
    void setFailWrites(bool fail);
    void setEntry(const QString& entry, const QString& text);
    std::optional<QString> entry(const QString& entry) const;
    QStringList entryNames() const;
    int reads() const;
    std::chrono::milliseconds lastTimeLimit() const;

private:
    mutable std::mutex mutex_;
    QMap<QString, QString> entries_;
    std::deque<SecretRead> scripted_;
    bool failWrites_ = false;
    int reads_ = 0;
    std::chrono::milliseconds lastLimit_{0};
};

// A fixed key and its hex form.
QByteArray testKey(char fill = 'k');
QByteArray testKeyHex(char fill = 'k');
// Stores `key` in the fake store as the database key.
void storeKey(FakeKeyStore& store, const QByteArray& key);
// Key readings that do not sleep.
DatabaseKeyReading instantKeyReading();

// Creates an encrypted library file at the current schema under the key.
void createLibraryFile(const QString& path, const QByteArray& keyHex);
// Opens an existing encrypted file directly (no open-time work).
std::unique_ptr<SqliteConnection> openKeyed(const QString& path, const QByteArray& keyHex);
// Opens a file without a key (a plaintext file, or a fresh one).
std::unique_ptr<SqliteConnection> openPlain(const QString& path);
// Runs statements that must succeed.
void exec(SqliteConnection& connection, const QByteArray& sql, const SqlParams& params = {});
qint64 queryInt(SqliteConnection& connection, const QByteArray& sql, const SqlParams& params = {});

}  // namespace vlx::test

namespace vlx::test {

// A plaintext library file (schema of this program, `userVersion` stamped)
// whose `rows` media items live only in its write-ahead log "-wal".
void createPlaintextDatabaseWithWal(const QString& path, int rows, int userVersion = 54);
// Sets a file's last-modification time.
void setModified(const QString& path, const QDateTime& time);

}  // namespace vlx::test
