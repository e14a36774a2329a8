#include "app/db/database_preflight.h"

#include "app/db/database_files.h"

#include "app/core/clock.h"
#include "app/db/keyed_file_open.h"
#include "app/db/library_database.h"
#include "app/db/library_folder_lock.h"
#include "app/db/open_time_work.h"
#include "app/db/page_size_migration.h"
#include "app/db/plaintext_encryption.h"
#include "app/db/sqlite_connection.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace vlx {

namespace {

DbPreflightFailure openFailed(const QString& cause) {
    return {DbPreflightFailure::kOpenFailed,
            QStringLiteral("The database could not be unlocked with the stored encryption key."), cause};
}

// The pre-flight and a set-aside change the database's files; another copy of
// the program working in the same folder must never see them half done.
std::optional<QString> unlockedFolder(const PreflightContext& context) {
    if (context.folderLock && context.folderLock->covers(context.folders.appDataFolder)) return std::nullopt;
    return QStringLiteral(
               "The library folder %1 is not locked for this copy of Velmora, so its database files were "
               "left alone.")
        .arg(context.folders.appDataFolder);
}

}  // namespace

Result<TestOpenedDatabase, DbPreflightFailure> testOpenDatabaseFile(const QString& path, const QByteArray& keyHex) {
    // SQLite would take a missing or empty file for a new database and pass.
    const QFileInfo file(path);
    if (!file.isFile()) return tl::make_unexpected(openFailed(QStringLiteral("the database file is missing")));
    if (file.size() == 0) return tl::make_unexpected(openFailed(QStringLiteral("the database file is empty")));
    auto opened = openKeyedFile(path, keyHex, SqliteConnection::FileCreation::existingOnly);
    if (!opened) return tl::make_unexpected(openFailed(opened.error().message));
    return TestOpenedDatabase{readUserVersion(**opened), (*opened)->cipherPageSize()};
}

Result<int, DbPreflightFailure> testOpenDatabase(const QString& path, const QByteArray& keyHex) {
    return testOpenDatabaseFile(path, keyHex).map([](const TestOpenedDatabase& opened) {
        return opened.schemaVersion;
    });
}

Result<CheckedDatabase, DatabaseStartupFailure> preflightDatabase(const PreflightContext& context) {
    if (auto refused = unlockedFolder(context)) return tl::make_unexpected(DatabaseStartupFailure(*refused));
    auto located = locateDatabaseFile(context.folders);
    if (!located) return tl::make_unexpected(DatabaseStartupFailure(located.error()));
    const QString databaseFile = *located;

    // A conversion that stopped between its renames counts as an existing
    // file: its data is there and its key must not be replaced.
    const bool interrupted = encryptionWasInterrupted(databaseFile);
    const bool existed = QFileInfo::exists(databaseFile) || interrupted;
    auto key = loadDatabaseKey(
        *context.keyStore, [existed] { return existed; }, context.keyReading);
    if (!key) return tl::make_unexpected(DatabaseStartupFailure(key.error()));

    if (existed) {
        const QByteArray keyHex = databaseKeyHex(*key);
        if (interrupted) {
            if (auto recovered = recoverInterruptedEncryption(databaseFile, keyHex); !recovered) {
                return tl::make_unexpected(DatabaseStartupFailure(recovered.error()));
            }
        }
        if (isPlaintextDatabase(databaseFile)) {
            if (auto converted = encryptPlaintextDatabase(databaseFile, keyHex, *context.clock); !converted) {
                return tl::make_unexpected(DatabaseStartupFailure(converted.error()));
            }
        }
        removeRepagingLeftovers(databaseFile);
        auto opened = testOpenDatabaseFile(databaseFile, keyHex);
        if (!opened) return tl::make_unexpected(DatabaseStartupFailure(opened.error()));
        const int version = opened->schemaVersion;
        if (version > kSchemaVersion) {
            return tl::make_unexpected(DatabaseStartupFailure(DbPreflightFailure{
                DbPreflightFailure::kNewerSchema, QStringLiteral("The database was written by a newer version of VLX."),
                QStringLiteral("its schema version is %1; this version reads up to %2")
                    .arg(version)
                    .arg(kSchemaVersion)}));
        }
        if (opened->pages == CipherPageSize::legacy) {
            if (auto moved = moveToStandardPages(databaseFile, keyHex); !moved) {
                qWarning().noquote() << "[db-pages] the database stays in its pages of"
                                     << static_cast<int>(CipherPageSize::legacy) << "bytes:" << moved.error();
            }
        }
        purgePreEncryptionBackup(databaseFile, *context.clock);
    }
    removeStaleKeyFiles(databaseFile, context.folders.documents());
    return CheckedDatabase{*key};
}

Result<std::optional<QString>> sidelineDatabase(const PreflightContext& context) {
    if (auto refused = unlockedFolder(context)) return tl::make_unexpected(*refused);
    // A fresh start must not bring an old copy back in place of the file it
    // sets aside; recorded first, so a failure here has moved nothing.
    if (auto ended = endLegacyCarryForward(context.folders); !ended) return tl::make_unexpected(ended.error());
    const QString databaseFile = databaseFilePath(context.folders);
    if (!QFileInfo::exists(databaseFile)) return std::nullopt;

    QString sidelined = databaseFile + QStringLiteral(".bak");
    if (QFileInfo::exists(sidelined)) {
        sidelined = databaseFile + QStringLiteral(".bak-") + QString::number(context.clock->now().toMSecsSinceEpoch());
    }
    // The companions move first, so the set-aside file never loses its
    // write-ahead log and the fresh start never finds the old one's.
    if (auto moved = moveCompanions(databaseFile, sidelined); !moved) return tl::make_unexpected(moved.error());
    if (auto renamed = renameFile(databaseFile, sidelined); !renamed) {
        (void)moveCompanions(sidelined, databaseFile);
        return tl::make_unexpected(renamed.error());
    }
    qInfo().noquote() << "VLX: database sidelined to" << sidelined << "for fresh start";
    return sidelined;
}

}  // namespace vlx
