#include "app/backups/library/backup_payload.h"

#include "app/backups/library/backup_container.h"
#include "app/backups/library/gzip_stream.h"

#include <nlohmann/json.hpp>

#include <QFile>

namespace vlx {

namespace {

bool sealsWith(const std::optional<QString>& recoveryKey) {
    return recoveryKey && !recoveryKey->isEmpty();
}

// The gzip stream as it is, or sealed with the keys.
BackupPayload payloadOf(QByteArray gzip, qint64 originalBytes, std::optional<QByteArray> sealed = std::nullopt) {
    BackupPayload payload;
    payload.originalBytes = originalBytes;
    payload.compressedBytes = gzip.size();
    payload.bytes = sealed ? std::move(*sealed) : std::move(gzip);
    return payload;
}

Result<BackupPayload> sealedPayload(QByteArray gzip, qint64 originalBytes, const Result<BackupSealingKeys>& keys) {
    if (!keys) return tl::make_unexpected(keys.error());
    auto sealed = encryptAndVerifyBackupPayload(gzip, *keys);
    if (!sealed) return tl::make_unexpected(sealed.error());
    return payloadOf(std::move(gzip), originalBytes, std::move(*sealed));
}

}  // namespace

PendingBackupSealing startBackupSealing(const std::optional<QString>& recoveryKey) {
    if (!sealsWith(recoveryKey)) return {};
    return std::async(std::launch::async, deriveBackupSealingKeys, *recoveryKey);
}

Result<BackupPayload> sealBackupPayload(QByteArray gzip, qint64 originalBytes, PendingBackupSealing sealing) {
    if (!sealing.valid()) return payloadOf(std::move(gzip), originalBytes);
    return sealedPayload(std::move(gzip), originalBytes, sealing.get());
}

Result<BackupPayload> sealBackupPayload(QByteArray gzip, qint64 originalBytes,
                                                       const std::optional<QString>& recoveryKey) {
    if (!sealsWith(recoveryKey)) return payloadOf(std::move(gzip), originalBytes);
    return sealedPayload(std::move(gzip), originalBytes, deriveBackupSealingKeys(*recoveryKey));
}

namespace {

// The decoded payload and whether it looked like a backup, out of a file's bytes.
struct OpenedPayload {
    QByteArray payload;
    bool lookedLikeBackup = false;
};

Result<OpenedPayload, BackupOpenError> openPayload(QByteArray bytes, const std::optional<QString>& recoveryKey) {
    if (recoveryKey) {
        auto opened = decryptBackupPayload(bytes, *recoveryKey);
        bytes = QByteArray();
        if (!opened) {
            return tl::make_unexpected(backupOpenError(opened.error() == BackupDecryptFailure::WrongKey
                                                           ? BackupOpenProblem::WrongKey
                                                           : BackupOpenProblem::Damaged));
        }
        return OpenedPayload{std::move(*opened), true};
    }
    const bool lookedLikeBackup = hasGzipSignature(bytes);
    return OpenedPayload{std::move(bytes), lookedLikeBackup};
}

}  // namespace

Result<LibraryExportDocument, BackupOpenError> decodeBackupBytes(QByteArray bytes,
                                                                      const std::optional<QString>& recoveryKey) {
    auto opened = openPayload(std::move(bytes), recoveryKey);
    if (!opened) return tl::make_unexpected(opened.error());
    return readLibraryExport(std::move(opened->payload), opened->lookedLikeBackup);
}

Result<void, BackupOpenError> pickBackupMembers(QByteArray bytes, const std::optional<QString>& recoveryKey,
                                                const std::vector<ExportMemberPick>& picks,
                                                const PickedMemberVisitor& visit) {
    auto opened = openPayload(std::move(bytes), recoveryKey);
    if (!opened) return tl::make_unexpected(opened.error());
    return pickExportMembers(opened->payload, opened->lookedLikeBackup, picks, visit);
}

bool looksLikeEncryptedBackup(const QString& path) {
    if (path.toLower().endsWith(QLatin1String(".enc"))) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(8);
    if (head.isEmpty() || hasGzipSignature(head)) return false;
    return head[0] == kContainerFormatByte;
}

}  // namespace vlx
