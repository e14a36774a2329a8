#include "app/db/plaintext_encryption.h"

#include "app/db/database_files.h"

#include "app/db/database_copy.h"
#include "app/db/keyed_file_open.h"

#include "app/core/clock.h"
#include "app/db/database_preflight.h"
#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace vlx {

namespace {

constexpr qint64 kBackupKeepMs = 7LL * 24 * 60 * 60 * 1000;
constexpr qint64 kZeroChunk = 4 * 1024 * 1024;
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString chooseBackupPath(const QString& databaseFile, const Clock& clock) {
    const QString base = preEncryptionBackupPath(databaseFile);
    if (!QFileInfo::exists(base)) return base;
    return base + QLatin1Char('.') + QString::number(clock.now().toMSecsSinceEpoch());
}

// The plaintext backups of a database file, newest (last modified) first.
QStringList preEncryptionBackups(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    const QString pattern = info.fileName() + QStringLiteral(".pre-encryption.bak*");
    QStringList backups;
    const QFileInfoList found = QDir(info.absolutePath()).entryInfoList({pattern}, QDir::Files, QDir::Time);
    for (const QFileInfo& candidate : found) {
        if (!candidate.fileName().endsWith(QLatin1String("-wal")) &&
            !candidate.fileName().endsWith(QLatin1String("-shm"))) {
            backups << candidate.absoluteFilePath();
        }
    }
    return backups;
}

Result<void, DbPreflightFailure> migrationFailed(const QString& tempPath, const QString& message,
                                                 const QString& cause) {
    if (QFileInfo::exists(tempPath)) QFile::remove(tempPath);
    qWarning().noquote() << "[db-migrate] FAILED — original left untouched:" << cause;
    return tl::make_unexpected(DbPreflightFailure{DbPreflightFailure::kMigrationFailed, message, cause});
}

const QString kGenericMigrationMessage =
    QStringLiteral("Migrating the unencrypted database to encrypted storage failed.");

Result<QMap<QString, qint64>> tableRowCounts(const QString& path, const QByteArray& keyHex) {
    auto opened = keyHex.isEmpty() ? SqliteConnection::open(path) : openKeyedFile(path, keyHex);
    if (!opened) return tl::make_unexpected(opened.error().message);
    return tableRowCounts(**opened);
}

}  // namespace

QString encryptingTempPath(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".encrypting.tmp");
}

QString preEncryptionBackupPath(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".pre-encryption.bak");
}

Result<void> exportEncryptedCopy(const QString& databaseFile, const QString& tempPath, const QByteArray& keyHex) {
    qInfo().noquote() << "[db-migrate] step 1/4: opening plaintext DB (no key)";
    auto opened = SqliteConnection::open(databaseFile);
    if (!opened) return tl::make_unexpected(opened.error().message);
    SqliteConnection& plain = **opened;
    const int version = readUserVersion(plain);
    qInfo().noquote() << "[db-migrate] source schema version:" << version;

    qInfo().noquote() << "[db-migrate] step 2/4: sqlcipher_export →" << tempPath;
    return exportKeyedCopy(plain, tempPath, keyHex);
}

bool isPlaintextDatabase(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
            << QStringLiteral("[db-preflight] header read failed for %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray header = file.read(16);
    return header == kSqliteHeader;
}

Result<void, DbPreflightFailure> encryptPlaintextDatabase(const QString& databaseFile, const QByteArray& keyHex,
                                                          const Clock& clock, const EncryptedCopyWriter& writeCopy) {
    const QString tempPath = encryptingTempPath(databaseFile);
    qInfo().noquote() << "[db-migrate] plaintext legacy DB detected at" << databaseFile
                      << "— starting in-place encryption migration";
    if (QFileInfo::exists(tempPath)) {
        qInfo().noquote() << "[db-migrate] removing stale tmp" << tempPath;
        if (!QFile::remove(tempPath)) {
            return migrationFailed(tempPath, kGenericMigrationMessage,
                                   QStringLiteral("The stale %1 could not be removed.").arg(tempPath));
        }
    }
    // The connection closes before the next step, which also folds the
    // plaintext file's write-ahead log back into it.
    if (auto exported = writeCopy(databaseFile, tempPath, keyHex); !exported) {
        return migrationFailed(tempPath, kGenericMigrationMessage, exported.error());
    }

    qInfo().noquote() << "[db-migrate] step 3/4: verifying encrypted copy opens";
    if (auto verified = testOpenDatabase(tempPath, keyHex); !verified) {
        return migrationFailed(tempPath, verified.error().message, verified.error().cause);
    }
    // The original goes only once the copy is known to hold all of it.
    const auto original = tableRowCounts(databaseFile, {});
    if (!original) return migrationFailed(tempPath, kGenericMigrationMessage, original.error());
    const auto copied = tableRowCounts(tempPath, keyHex);
    if (!copied) return migrationFailed(tempPath, kGenericMigrationMessage, copied.error());
    if (const auto difference = copyDifference(*original, *copied)) {
        return migrationFailed(tempPath, kGenericMigrationMessage, *difference);
    }

    const QString backup = chooseBackupPath(databaseFile, clock);
    qInfo().noquote() << "[db-migrate] step 4/4: swapping files (original →" << backup + QLatin1Char(')');
    // The companions move first, so that the encrypted file never meets the
    // plaintext file's write-ahead log.
    if (auto moved = moveCompanions(databaseFile, backup); !moved) {
        return migrationFailed(tempPath, kGenericMigrationMessage, moved.error());
    }
    if (auto kept = renameFile(databaseFile, backup); !kept) {
        (void)moveCompanions(backup, databaseFile);
        return migrationFailed(tempPath, kGenericMigrationMessage, kept.error());
    }
    // The backup is kept for 7 days from now, not from its last change.
    {
        QFile stamped(backup);
        if (!stamped.open(QIODevice::ReadOnly) ||
            !stamped.setFileTime(clock.now(), QFileDevice::FileModificationTime)) {
            qWarning().noquote() << "[db-migrate] could not stamp the time of the conversion on" << backup;
        }
    }
    if (auto placed = renameFile(tempPath, databaseFile); !placed) {
        (void)renameFile(backup, databaseFile);
        (void)moveCompanions(backup, databaseFile);
        return migrationFailed(tempPath, kGenericMigrationMessage, placed.error());
    }
    qInfo().noquote() << "[db-migrate] migration complete; plaintext original kept at" << backup;
    return {};
}

bool encryptionWasInterrupted(const QString& databaseFile) {
    return !QFileInfo::exists(databaseFile) && QFileInfo::exists(encryptingTempPath(databaseFile)) &&
           !preEncryptionBackups(databaseFile).isEmpty();
}

Result<void, DbPreflightFailure> recoverInterruptedEncryption(const QString& databaseFile, const QByteArray& keyHex) {
    const QString tempPath = encryptingTempPath(databaseFile);
    if (testOpenDatabase(tempPath, keyHex)) {
        if (auto placed = renameFile(tempPath, databaseFile); !placed) {
            return tl::make_unexpected(
                DbPreflightFailure{DbPreflightFailure::kMigrationFailed, kGenericMigrationMessage, placed.error()});
        }
        qInfo().noquote() << "[db-migrate] finished an interrupted migration: the encrypted copy is now"
                          << databaseFile;
        return {};
    }
    const QString backup = preEncryptionBackups(databaseFile).value(0);
    if (auto restored = renameFile(backup, databaseFile); !restored) {
        return tl::make_unexpected(
            DbPreflightFailure{DbPreflightFailure::kMigrationFailed, kGenericMigrationMessage, restored.error()});
    }
    (void)moveCompanions(backup, databaseFile);
    QFile::remove(tempPath);
    qInfo().noquote() << "[db-migrate] an interrupted migration left no usable encrypted copy; restored" << backup;
    return {};
}

namespace {

// Overwrites one stale plaintext backup with zeros and deletes it.
void purgeOneBackup(const QString& backup, const Clock& clock) {
    const QFileInfo info(backup);
    if (!info.exists()) return;
    const qint64 ageMs = info.lastModified().msecsTo(clock.now());
    if (ageMs < kBackupKeepMs) return;

    QFile file(backup);
    const qint64 size = info.size();
    if (!file.open(QIODevice::ReadWrite)) {
        qWarning().noquote() << "preflightDatabase: pre-encryption backup purge skipped —" << file.errorString();
        return;
    }
    bool written = file.seek(0);
    for (qint64 left = size; written && left > 0;) {
        const qint64 chunk = std::min(left, kZeroChunk);
        written = file.write(QByteArray(static_cast<qsizetype>(chunk), '\0')) == chunk;
        left -= chunk;
    }
    written = written && file.flush();
    QString writeError = file.errorString();
    // The zeros reach the disk before the name goes; otherwise the removal
    // could leave the plaintext blocks where they were.
    if (written && ::fsync(file.handle()) != 0) {
        written = false;
        writeError = QString::fromLocal8Bit(std::strerror(errno));
    }
    file.close();
    if (!written) {
        qWarning().noquote() << "preflightDatabase: pre-encryption backup purge skipped —" << writeError;
        return;
    }
    if (!QFile::remove(backup)) {
        qWarning().noquote()
            << "preflightDatabase: pre-encryption backup purge skipped — the file could not be deleted";
        return;
    }
    qInfo().noquote() << QStringLiteral("preflightDatabase: purged stale pre-encryption backup (%1 MB, %2 days old)")
                             .arg(static_cast<double>(size) / 1048576.0, 0, 'f', 1)
                             .arg(ageMs / (24LL * 60 * 60 * 1000));
}

}  // namespace

void purgePreEncryptionBackup(const QString& databaseFile, const Clock& clock) {
    // Every plaintext copy goes once it is old enough, including those a
    // second conversion kept under a stamped name: none may stay unencrypted.
    for (const QString& backup : preEncryptionBackups(databaseFile)) purgeOneBackup(backup, clock);
}

}  // namespace vlx
