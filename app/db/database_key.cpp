#include "app/db/database_key.h"

#include <openssl/rand.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vlx {

namespace {

constexpr int kReadAttempts = 3;
constexpr std::chrono::milliseconds kPauseStep{150};

const QString& entryName() {
    static const QString name = QString::fromLatin1(kDatabaseKeyEntry);
    return name;
}

StoredKey decode(const QString& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kDatabaseKeyLength) {
        return {
            StoredKeyState::Damaged,
            {},
            text,
            QStringLiteral("The stored database key is not the Base64 text of a %1-byte key.").arg(kDatabaseKeyLength)};
    }
    return {StoredKeyState::Valid, decoded.decoded, text, {}};
}

}  // namespace

DbKeyAction decideDbKeyAction(StoredKeyState stored, std::optional<bool> databaseExists) {
    switch (stored) {
        case StoredKeyState::Valid:
            return DbKeyAction::useExisting;
        case StoredKeyState::Unreadable:
            return DbKeyAction::failUnavailable;
        case StoredKeyState::Absent:
        case StoredKeyState::Damaged:
            break;
    }
    return databaseExists.value_or(true) ? DbKeyAction::failUnavailable : DbKeyAction::generate;
}

StoredKey readDatabaseKey(DatabaseKeyStore& store, const DatabaseKeyReading& reading) {
    bool failedOnce = false;
    QString lastProblem;
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
        const SecretRead read = store.read(entryName(), reading.attemptLimit);
        if (read.state == SecretRead::State::Value) return decode(read.value);
        if (read.state == SecretRead::State::TimedOut) {
            failedOnce = true;
            lastProblem = QStringLiteral("The secure store did not answer in time.");
            qWarning().noquote() << QStringLiteral(
                                        "PinService: db-key read attempt %1 timed out after %2s — the OS keyring is "
                                        "not answering (locked collection, or no session to prompt in)")
                                        .arg(attempt)
                                        .arg(reading.attemptLimit.count() / 1000);
        } else if (read.state == SecretRead::State::Failed) {
            failedOnce = true;
            lastProblem = read.error;
            qWarning().noquote()
                << QStringLiteral("PinService: db-key read attempt %1 failed: %2").arg(attempt).arg(read.error);
        }
        if (attempt < kReadAttempts) {
            const std::chrono::milliseconds wait = kPauseStep * attempt;
            if (reading.pause) {
                reading.pause(wait);
            } else {
                QThread::msleep(static_cast<unsigned long>(wait.count()));
            }
        }
    }
    // One failed attempt is enough to doubt an "absent" answer: the entry may
    // exist in a store that could not be read.
    if (failedOnce) return {StoredKeyState::Unreadable, {}, {}, lastProblem};
    return {StoredKeyState::Absent, {}, {}, {}};
}

Result<QByteArray, DbKeyUnavailable> loadDatabaseKey(DatabaseKeyStore& store,
                                                           const std::function<bool()>& databaseExists,
                                                           const DatabaseKeyReading& reading) {
    const StoredKey stored = readDatabaseKey(store, reading);
    if (stored.state == StoredKeyState::Valid) return stored.key;

    const std::optional<bool> exists = databaseExists ? std::optional<bool>(databaseExists()) : std::nullopt;
    switch (decideDbKeyAction(stored.state, exists)) {
        case DbKeyAction::useExisting:
            return tl::make_unexpected(
                DbKeyUnavailable{QStringLiteral("decideDbKeyAction returned useExisting for a null key")});
        case DbKeyAction::failUnavailable:
            if (stored.state == StoredKeyState::Damaged) {
                return tl::make_unexpected(DbKeyUnavailable{
                    stored.problem +
                    QStringLiteral(" Refusing to generate a new key (it would orphan the database).")});
            }
            if (stored.state == StoredKeyState::Unreadable && !exists.value_or(true)) {
                return tl::make_unexpected(DbKeyUnavailable{QStringLiteral(
                    "Database encryption key could not be read from secure storage. Refusing to generate a new key "
                    "while the stored one may still be needed.")});
            }
            return tl::make_unexpected(DbKeyUnavailable{QStringLiteral(
                "Database encryption key could not be read from secure storage, but an encrypted database file "
                "already exists. Refusing to generate a new key (it would orphan the database).")});
        case DbKeyAction::generate:
            break;
    }

    if (stored.state == StoredKeyState::Damaged) {
        const qint64 now = reading.nowMs ? reading.nowMs() : QDateTime::currentMSecsSinceEpoch();
        const QString kept = entryName() + QStringLiteral(".prev-") + QString::number(now);
        if (auto written = store.write(kept, stored.text); !written) {
            return tl::make_unexpected(DbKeyUnavailable{
                QStringLiteral("The damaged database key could not be kept aside in secure storage: ") +
                written.error()});
        }
    }
    QByteArray key(kDatabaseKeyLength, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kDatabaseKeyLength) != 1) {
        return tl::make_unexpected(
            DbKeyUnavailable{QStringLiteral("The system could not supply random bytes for a new database key.")});
    }
    if (auto written = store.write(entryName(), QString::fromLatin1(key.toBase64())); !written) {
        return tl::make_unexpected(DbKeyUnavailable{
            QStringLiteral("The database key could not be stored in secure storage: ") + written.error()});
    }
    return key;
}

QByteArray databaseKeyHex(const QByteArray& key) {
    return key.toHex();
}

void removeStaleKeyFiles(const QString& databaseFile, const std::optional<QString>& documentsFolder) {
    const QString besideDatabase = QFileInfo(databaseFile).absolutePath() + QStringLiteral("/.vlx_db_key");
    if (QFileInfo::exists(besideDatabase) && QFile::remove(besideDatabase)) {
        qInfo().noquote() << "Cleaned up stale .vlx_db_key bridge file";
    }
    if (!documentsFolder) return;
    const QString inDocuments = QDir(*documentsFolder).filePath(QStringLiteral(".vlx_db_key"));
    if (QFileInfo::exists(inDocuments) && QFile::remove(inDocuments)) {
        qInfo().noquote() << "Cleaned up stale legacy .vlx_db_key bridge file";
    }
}

}  // namespace vlx
