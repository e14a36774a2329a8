#pragma once

// The payload of a backup or library export: the export document as compact
// UTF-8 JSON text in one gzip member, sealed in the encrypted container when
// a recovery key is given; and the way back, from the bytes of a file to a
// validated document.

#include "app/backups/library/backup_container.h"
#include "app/backups/library/library_export_document.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include "app/base/result.h"

#include <future>
#include <optional>

namespace vlx {

struct BackupPayload {
    QByteArray bytes;            // what goes to disk: the gzip stream or the container holding it
    qint64 compressedBytes = 0;  // the gzip stream's length
    qint64 originalBytes = 0;    // the JSON text's length
};

// The sealing keys of a payload being written, derived on a thread of their
// own meanwhile (`deriveBackupSealingKeys`); none without a key (none or
// empty).
using PendingBackupSealing = std::future<Result<BackupSealingKeys>>;
[[nodiscard]] PendingBackupSealing startBackupSealing(const std::optional<QString>& recoveryKey);

// Seals a finished gzip stream: as it is without keys, else in a container
// that has been read back and found equal.
[[nodiscard]] Result<BackupPayload> sealBackupPayload(QByteArray gzip, qint64 originalBytes,
                                                      PendingBackupSealing sealing);
// The same with the keys derived here.
[[nodiscard]] Result<BackupPayload> sealBackupPayload(QByteArray gzip, qint64 originalBytes,
                                                                    const std::optional<QString>& recoveryKey);

// The document in the bytes of a backup or export file. With a key the bytes
// must be a container it opens; without one they are gzip or plain JSON text.
// Every failure is one of the sentences of BackupOpenError; a key that does
// not open the container is WrongKey. The input is released as soon as the
// next stage holds what it needs, so at most the gzip stream stays in memory.
[[nodiscard]] Result<LibraryExportDocument, BackupOpenError> decodeBackupBytes(
    QByteArray bytes, const std::optional<QString>& recoveryKey);

// The same opening and checks, handing over only the members `picks` names
// (pickExportMembers) instead of giving a document to walk again.
[[nodiscard]] Result<void, BackupOpenError> pickBackupMembers(QByteArray bytes,
                                                              const std::optional<QString>& recoveryKey,
                                                              const std::vector<ExportMemberPick>& picks,
                                                              const PickedMemberVisitor& visit);

// Whether a file is to be opened as an encrypted container: a name ending in
// ".enc" (any letter case) without looking inside, else a first byte of 0x02
// that is not the start of a gzip stream. A file that cannot be read is not.
[[nodiscard]] bool looksLikeEncryptedBackup(const QString& path);

}  // namespace vlx
