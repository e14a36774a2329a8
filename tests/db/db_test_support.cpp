#include "tests/db/db_test_support.h"

#include "app/db/library_database.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vlx::test {

SecretRead FakeKeyStore::read(const QString& name, std::chrono::milliseconds timeLimit) {
    std::lock_guard lock(mutex_);
    ++reads_;
    lastLimit_ = timeLimit;
    if (!scripted_.empty()) {
        SecretRead answer = scripted_.front();
        scripted_.pop_front();
        return answer;
    }
    if (entries_.contains(name)) return SecretRead::found(entries_.value(name));
    return SecretRead::absent();
}

Result<void> FakeKeyStore::write(const QString& name, const QString& text) {
    std::lock_guard lock(mutex_);
    if (failWrites_) return tl::make_unexpected(QStringLiteral("the keyring is locked"));
    entries_.insert(name, text);
    return {};
}

void FakeKeyStore::scriptReads(std::vector<SecretRead> answers) {
    std::lock_guard lock(mutex_);
    scripted_.assign(answers.begin(), answers.end());
}

void FakeKeyStore::setFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

void FakeKeyStore::setEntry(const QString& name, const QString& text) {
    std::lock_guard lock(mutex_);
    entries_.insert(name, text);
}

std::optional<QString> FakeKeyStore::entry(const QString& name) const {
    std::lock_guard lock(mutex_);
    if (!entries_.contains(name)) return std::nullopt;
    return entries_.value(name);
}

QStringList FakeKeyStore::entryNames() const {
    std::lock_guard lock(mutex_);
    return entries_.keys();
}

int FakeKeyStore::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

std::chrono::milliseconds FakeKeyStore::lastTimeLimit() const {
    std::lock_guard lock(mutex_);
    return lastLimit_;
}

QByteArray testKey(char fill) {
    return QByteArray(kDatabaseKeyLength, fill);
}

QByteArray testKeyHex(char fill) {
    return databaseKeyHex(testKey(fill));
}

void storeKey(FakeKeyStore& store, const QByteArray& key) {
    store.setEntry(QString::fromLatin1(kDatabaseKeyEntry), QString::fromLatin1(key.toBase64()));
}

DatabaseKeyReading instantKeyReading() {
    DatabaseKeyReading reading;
    reading.pause = [](std::chrono::milliseconds) {};
    return reading;
}

void createLibraryFile(const QString& path, const QByteArray& keyHex) {
    auto opened = openLibraryFile(path, keyHex, {});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
}

std::unique_ptr<SqliteConnection> openKeyed(const QString& path, const QByteArray& keyHex) {
    auto opened = SqliteConnection::open(path);
    EXPECT_TRUE(opened.has_value());
    if (!opened) return nullptr;
    EXPECT_TRUE((*opened)->applyKey(keyHex).has_value());
    return std::move(*opened);
}

std::unique_ptr<SqliteConnection> openPlain(const QString& path) {
    auto opened = SqliteConnection::open(path);
    EXPECT_TRUE(opened.has_value());
    return opened ? std::move(*opened) : nullptr;
}

void exec(SqliteConnection& connection, const QByteArray& sql, const SqlParams& params) {
    auto done = connection.execute(sql, params);
    ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
}

qint64 queryInt(SqliteConnection& connection, const QByteArray& sql, const SqlParams& params) {
    auto value = connection.queryValue(sql, params);
    EXPECT_TRUE(value.has_value()) << (value ? std::string() : value.error().message.toStdString());
    if (!value || !*value || !std::holds_alternative<qint64>(**value)) return -1;
    return std::get<qint64>(**value);
}

}  // namespace vlx::test

namespace vlx::test {

void createPlaintextDatabaseWithWal(const QString& path, int rows, int userVersion) {
    const QString scratch = path + QStringLiteral(".scratch");
    auto writer = openPlain(scratch);
    ASSERT_NE(writer, nullptr);
    exec(*writer, "PRAGMA journal_mode=WAL");
    exec(*writer, "PRAGMA wal_autocheckpoint=0");
    DbSession session(*writer);
    ASSERT_TRUE(onDatabaseCreate(session).has_value());
    exec(*writer, "PRAGMA user_version = " + QByteArray::number(userVersion));
    for (int i = 0; i < rows; ++i) {
        exec(*writer, "INSERT INTO media_items (original_path, file_name, extension) VALUES (?, ?, '.mkv')",
             {QStringLiteral("/in/%1.mkv").arg(i), QStringLiteral("%1.mkv").arg(i)});
    }
    // Copies taken while the writer is open keep the rows in the log only.
    ASSERT_TRUE(QFile::copy(scratch, path));
    ASSERT_TRUE(QFile::copy(scratch + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    writer.reset();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(scratch + suffix);
    }
}

void setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

}  // namespace vlx::test
