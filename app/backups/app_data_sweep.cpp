#include "app/backups/app_data_sweep.h"

#include "app/backups/database_file_destruction.h"
#include "app/core/file_name_split.h"
#include "app/core/secure_storage.h"
#include "app/core/secure_store_file.h"
#include "app/core/settings_store.h"
#include "app/db/database_location.h"
#include "app/db/library_folder_lock.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {
namespace {

constexpr auto kSettingsFlushLimit = std::chrono::seconds(3);

WaitFunction waitOf(const FactoryResetContext& context) {
    if (context.wait) return context.wait;
    return [](std::chrono::milliseconds gap) { QThread::msleep(static_cast<unsigned long>(gap.count())); };
}

QString settingsFileName(const FactoryResetContext& context) {
    return context.settings ? QFileInfo(context.settings->filePath()).fileName() : QStringLiteral("settings.json");
}

// The names directly in `folder`, sorted; an absent folder has none.
Result<QStringList> entryNames(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno == ENOENT) return QStringList();
        return tl::make_unexpected(QStringLiteral("could not list %1: %2").arg(folder, lastSystemErrorText()));
    }
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << QFile::decodeName(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        return tl::make_unexpected(QStringLiteral("could not list %1: %2").arg(folder, systemErrorText(error)));
    names.sort();
    return names;
}

// Whether the entry `path` is the spared folder or one that holds it.
bool holdsSpared(const QString& path, const QString& sparedCanonical) {
    if (sparedCanonical.isEmpty()) return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (sparedCanonical == canonical || sparedCanonical.startsWith(canonical + u'/'));
}

// Deletes one entry of a folder being erased, links never followed; false
// when it is still there.
bool eraseEntry(const QString& path, const WaitFunction& wait) {
    struct stat info {};
    QString failure;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT) return true;
        failure = lastSystemErrorText();
    } else if (S_ISDIR(info.st_mode)) {
        const FolderRemovalResult removed = removeFolderTree(path);
        if (removed.complete) return true;
        failure = removed.message;
    } else if (S_ISREG(info.st_mode)) {
        return deleteFileWithRetries(path, wait);  // logs its own failure
    } else {
        const RemovalResult removed = removeFile(path);
        if (removed.outcome == RemovalOutcome::Removed || removed.outcome == RemovalOutcome::Absent) return true;
        failure = removed.message;
    }
    qWarning().noquote() << QStringLiteral("FactoryResetService: could not erase %1 \u2014 %2").arg(path, failure);
    return false;
}

Result<void> removeDatabases(const FactoryResetContext& context,
                                            const std::optional<QString>& legacySupport, const WaitFunction& wait) {
    DatabaseFolders folders{context.appDataFolder};
    if (context.documentsFolder) folders.documentsFolder = *context.documentsFolder;
    const QString database = databaseFilePath(folders);
    QStringList candidates{database};
    candidates << legacyDatabaseCandidates(folders);
    if (legacySupport) candidates << QDir(*legacySupport).filePath(QFileInfo(database).fileName());
    candidates.removeDuplicates();

    for (const QString& candidate : candidates) {
        const auto existed = entryPresent(candidate);
        if (!existed) return tl::make_unexpected(existed.error());
        if (auto destroyed = destroyDatabaseFiles(candidate, wait); !destroyed) return destroyed;
        if (!*existed) continue;
        const auto stillThere = entryPresent(candidate);
        if (!stillThere) return tl::make_unexpected(stillThere.error());
        qInfo().noquote() << QStringLiteral("FactoryResetService: database at %1 \u2014 %2")
                                 .arg(candidate,
                                      *stillThere ? QStringLiteral("STILL THERE") : QStringLiteral("removed"));
    }
    return {};
}

void clearSecureStore(const FactoryResetContext& context) {
    if (!context.secureStore) {
        qWarning().noquote() << "FactoryResetService: no secure store is installed; its keys stay";
        return;
    }
    QStringList keys = knownSecureStoreKeys();
    if (const auto listed = context.secureStore->readAllSecrets(); listed) {
        keys << listed->keys();
    } else {
        qWarning().noquote()
            << QStringLiteral(
                   "FactoryResetService: could not list secure storage \u2014 %1; deleting the known keys only")
                   .arg(listed.error().message);
    }
    keys.removeDuplicates();
    // A key that cannot be deleted now is left for the sweep of the next
    // launch, and so are the store and its master key.
    bool allDeleted = true;
    for (const QString& key : keys) allDeleted = context.secureStore->deleteSecret(key).has_value() && allDeleted;
    if (!allDeleted) {
        qWarning().noquote() << "FactoryResetService: the secure store could not be emptied; it and its master key "
                                "are left for the next launch";
        return;
    }
    // Emptied, the store goes with the key that protected it.
    if (auto destroyed = context.secureStore->deleteStoreAndMasterKey(); !destroyed) {
        qWarning().noquote()
            << QStringLiteral("FactoryResetService: the secure store's master key stays \u2014 %1 (left for the next "
                              "launch)")
                   .arg(destroyed.error().message);
    }
}

void clearSettingsStore(const FactoryResetContext& context) {
    if (!context.settings) {
        qWarning().noquote() << "FactoryResetService: preferences clear failed \u2014 no settings store is installed";
        return;
    }
    // The cleared settings reach the disk now: the process may end right after.
    if (!context.settings->clear() || !context.settings->flush(kSettingsFlushLimit)) {
        qWarning().noquote()
            << "FactoryResetService: preferences clear failed \u2014 the cleared settings could not be written";
    }
}

}  // namespace

QString factoryResetReasonName(FactoryResetReason reason) {
    return reason == FactoryResetReason::wrongAttempts ? QStringLiteral("wrongAttempts") : QStringLiteral("factory");
}

std::optional<FactoryResetReason> factoryResetReasonNamed(const QString& name) {
    for (const FactoryResetReason reason : {FactoryResetReason::factory, FactoryResetReason::wrongAttempts}) {
        if (factoryResetReasonName(reason) == name) return reason;
    }
    return std::nullopt;
}

const QStringList& knownSecureStoreKeys() {
    static const QStringList keys{
        QStringLiteral("app_pin_hash"),
        QStringLiteral("app_pin_salt"),
        QStringLiteral("app_password_hash"),
        QStringLiteral("app_password_salt"),
        QStringLiteral("app_db_key"),
        QStringLiteral("tmdb_api_key"),
        QStringLiteral("tvdb_token"),
        QStringLiteral("agent_ai_api_key"),
        QStringLiteral("cvn_opensubtitles_api_key"),
        QStringLiteral("backup_recovery_key"),
        QStringLiteral("backup_signature_key"),
        QStringLiteral("pin_lock_failures"),
        QStringLiteral("pin_lock_cooldown_end_ms"),
        QStringLiteral("pin_lock_cooldown_batches"),
        QStringLiteral("pin_total_failures"),
        QStringLiteral("pin_lockout_base_seconds"),
        QStringLiteral("pin_erase_after"),
        QStringLiteral("require_pin_for_delete"),
        QStringLiteral("require_pin_for_admin"),
    };
    return keys;
}

std::optional<QString> legacySupportFolder(const FactoryResetContext& context) {
    if (context.supportFolder.isEmpty()) return std::nullopt;
    const QFileInfo support(context.supportFolder);
    if (!support.isDir()) return std::nullopt;
    const QString canonical = support.canonicalFilePath();
    if (canonical.isEmpty() || canonical == QFileInfo(context.appDataFolder).canonicalFilePath()) return std::nullopt;
    return context.supportFolder;
}

bool isKeptByFullErase(const QString& name, const QString& settingsFileName) {
    const QString secureStore = QLatin1String(kSecureStoreFileName);
    const QString settingsStem = fileStemOf(settingsFileName);
    return name == QLatin1String("ai") || name == secureStore || name == secureStore + QStringLiteral(".lock") ||
           name == secureStore + QStringLiteral(".keysource") || name == settingsFileName ||
           name == settingsFileName + QStringLiteral(".lock") ||
           (name.startsWith(settingsStem + u'-') && name.endsWith(QStringLiteral(".json"))) ||
           name == QLatin1String(kFactoryResetMarkerName) ||
           name == QFileInfo(LibraryFolderLock::lockFilePath(QStringLiteral("/"))).fileName();
}

Result<QStringList> eraseFolder(const FactoryResetContext& context, const QString& folder,
                                               const std::optional<QString>& spared) {
    const auto names = entryNames(folder);
    if (!names) return tl::make_unexpected(names.error());
    const QString sparedCanonical = spared ? QFileInfo(*spared).canonicalFilePath() : QString();
    const QString settingsName = settingsFileName(context);
    const WaitFunction wait = waitOf(context);
    QStringList left;
    for (const QString& name : *names) {
        if (isKeptByFullErase(name, settingsName)) continue;
        const QString path = QDir(folder).filePath(name);
        if (holdsSpared(path, sparedCanonical)) continue;
        if (!eraseEntry(path, wait)) left << name;
    }
    QString line = QStringLiteral("FactoryResetService: erased ") + folder;
    if (!left.isEmpty())
        line += QStringLiteral(", left for the next launch: [%1]").arg(left.join(QStringLiteral(", ")));
    qInfo().noquote() << line;
    return left;
}

Result<void> sweepAppData(const FactoryResetContext& context, FactoryResetReason reason) {
    qInfo().noquote() << QStringLiteral("FactoryResetService: sweeping %1 (%2)")
                             .arg(context.appDataFolder, factoryResetReasonName(reason));
    const std::optional<QString> legacySupport = legacySupportFolder(context);
    const WaitFunction wait = waitOf(context);
    if (auto removed = removeDatabases(context, legacySupport, wait); !removed) return removed;
    clearSecureStore(context);
    clearSettingsStore(context);
    const QString documents = context.documentsFolder.value_or(QString());
    deleteAppStateFiles(context.appDataFolder, documents, wait);
    if (legacySupport) deleteAppStateFiles(*legacySupport, documents, wait);
    if (reason != FactoryResetReason::wrongAttempts) return {};
    // The support folder may lie inside the application-data folder; it keeps
    // its own entries (the secure store, the settings) and is erased on its own.
    if (auto erased = eraseFolder(context, context.appDataFolder, legacySupport); !erased) {
        return tl::make_unexpected(erased.error());
    }
    if (legacySupport) {
        if (auto erased = eraseFolder(context, *legacySupport, std::nullopt); !erased) {
            return tl::make_unexpected(erased.error());
        }
    }
    return {};
}

}  // namespace vlx
