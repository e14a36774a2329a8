#pragma once

// The mark by which the program knows a backup folder as one it made: a
// keyed hash (HMAC-SHA256) of the folder's name, its manifest's date and its
// trigger, under a key only this installation's secure store holds
// ("backup_signature_key"). Anyone who can write to the backup folder can
// copy a manifest, but not sign a folder of another name or date; a folder
// without a valid mark is never pruned.

#include "app/base/result.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

class DatabaseKeyStore;

inline constexpr char kBackupSignatureKeyEntry[] = "backup_signature_key";

// The stored key; nothing when there is none, it is damaged or the store
// cannot be read in time. Blocking.
[[nodiscard]] std::optional<QByteArray> readBackupSignatureKey(DatabaseKeyStore& store);
// The stored key, made and stored first when there is none. Blocking.
[[nodiscard]] Result<QByteArray> ensureBackupSignatureKey(DatabaseKeyStore& store);

// The mark of a backup in a folder named `folderName` whose manifest says
// `createdAt` and `trigger` as written: lower-case hexadecimal.
[[nodiscard]] QString backupFolderSignature(const QByteArray& key, const QString& folderName,
                                            const QString& createdAt, const QString& trigger);

// Whether the manifest of the folder named `folderName` carries the mark
// `key` makes of its "createdAt" and "trigger".
[[nodiscard]] bool isSignedBackupManifest(const nlohmann::ordered_json& manifest, const QString& folderName,
                                          const QByteArray& key);

}  // namespace vlx
