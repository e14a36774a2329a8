#include "app/backups/library/backup_creation.h"

#include "app/backups/library/backup_drive_check.h"
#include "app/backups/library/backup_folder_listing.h"
#include "app/backups/library/backup_folder_write.h"
#include "app/backups/library/backup_manifest.h"
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/backup_signature.h"
#include "app/backups/library/gzip_stream.h"
#include "app/backups/library/library_export_writer.h"
#include "app/backups/library/recovery_key.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"

#include <QDebug>
#include <QFileInfo>

#include <future>
#include <optional>

namespace vlx {

namespace {

// The document and what the manifest says of it, read at one moment.
struct CapturedLibrary {
    QByteArray gzip;
    qint64 originalBytes = 0;
    LibraryIdentities identities;
};

Result<CapturedLibrary> captureLibrary(LibraryDatabase& database, const QDateTime& now) {
    auto captured = database.run([&](DbSession& session) -> DbResult<CapturedLibrary> {
        return session.transaction([&]() -> DbResult<CapturedLibrary> {
            GzipWriter writer;
            auto written = buildLibraryExport(session, now, [&](std::string_view text) { writer.append(text); });
            if (!written) return tl::make_unexpected(written.error());
            auto identities = readLibraryIdentities(session);
            if (!identities) return tl::make_unexpected(identities.error());
            const qint64 original = writer.originalBytes();
            return CapturedLibrary{writer.finish(), original, std::move(*identities)};
        });
    });
    if (!captured) return tl::make_unexpected(captured.error().message);
    return std::move(*captured);
}

Result<std::optional<RecoveryKey>> backupKey(const BackupServices& services) {
    if (!services.settings.getBool(QLatin1String(kBackupAutoEncryptKey)).value_or(false)) {
        return std::optional<RecoveryKey>{};
    }
    auto key = ensureRecoveryKey(services.keys);
    if (!key) return tl::make_unexpected(key.error());
    return std::optional<RecoveryKey>{std::move(*key)};
}

Result<QString> writeBackup(const BackupServices& services, BackupFolderWrite& write, const QDateTime& now,
                            const std::optional<QString>& key, const std::optional<QString>& previous,
                            BackupTrigger trigger) {
    // The earlier backup is read on a thread of its own while the worker
    // writes the new document: each takes seconds for a large library.
    std::future<std::optional<BackupIdentitySets>> previousSets;
    if (previous) previousSets = std::async(std::launch::async, readPreviousBackupSets, *previous, key);
    PendingBackupSealing sealing = startBackupSealing(key);
    auto captured = captureLibrary(services.database, now);
    if (!captured) return tl::make_unexpected(captured.error());
    const bool encrypted = key.has_value();
    auto payload = sealBackupPayload(std::move(captured->gzip), captured->originalBytes, std::move(sealing));
    if (!payload) return tl::make_unexpected(payload.error());
    const QString exportName = QLatin1String(encrypted ? kEncryptedExportFileName : kPlainExportFileName);
    if (auto saved = write.writeFile(exportName, payload->bytes); !saved) return tl::make_unexpected(saved.error());
    payload->bytes = QByteArray();

    BackupManifestFacts facts;
    facts.createdAt = now;
    facts.trigger = trigger;
    facts.totals = captured->identities.totals;
    facts.originalBytes = payload->originalBytes;
    facts.compressedBytes = payload->compressedBytes;
    facts.encrypted = encrypted;
    facts.previousBackupPath = previous;
    if (previousSets.valid()) {
        facts.previous = previousSets.get();
        if (facts.previous) facts.current = std::move(captured->identities.sets);
    }
    // The mark by which pruning knows the folder as this program's; a backup
    // without it is still a backup, only never pruned unless recorded.
    if (auto signatureKey = ensureBackupSignatureKey(services.keys)) {
        facts.signature = backupFolderSignature(*signatureKey, QFileInfo(write.folder()).fileName(),
                                                facts.createdAt.toString(Qt::ISODateWithMs),
                                                backupTriggerText(facts.trigger));
    } else {
        qWarning().noquote() << QStringLiteral("Backups: %1 is not signed: %2").arg(write.folder(), signatureKey.error());
    }
    if (auto saved = write.writeFile(QLatin1String(kBackupManifestFileName), backupManifestText(facts)); !saved) {
        return tl::make_unexpected(saved.error());
    }
    return write.folder();
}

}  // namespace

Result<QString> createBackup(const BackupServices& services, const QString& parentFolder, BackupTrigger trigger) {
    if (auto reachable = checkBackupFolderReachable(services.settings, parentFolder); !reachable) {
        return tl::make_unexpected(reachable.error());
    }
    auto key = backupKey(services);
    if (!key) return tl::make_unexpected(key.error());
    const std::optional<QString> keyText = *key ? std::optional<QString>((*key)->text()) : std::nullopt;
    const std::optional<QString> previous = findPreviousBackup(parentFolder);
    const QDateTime now = services.clock.now();
    auto write = BackupFolderWrite::begin(parentFolder, now);
    if (!write) return tl::make_unexpected(write.error());
    auto made = writeBackup(services, *write, now, keyText, previous, trigger);
    if (!made) {
        write->discard();
        return made;
    }
    write->keep();
    services.settings.setBool(QLatin1String(kBackupBeforeLockDoneKey), true);
    if (!hasRememberedFileSystem(services.settings, parentFolder)) {
        rememberBackupFolderFileSystem(services.settings, parentFolder);
    }
    return made;
}

bool readBackupBeforeLockDone(const SettingsStore& settings) {
    return settings.getBool(QLatin1String(kBackupBeforeLockDoneKey)).value_or(false);
}

}  // namespace vlx
