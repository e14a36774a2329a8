#pragma once

#include "app/backups/cloud/cloud_destination.h"
#include "app/core/secure_storage.h"

#include <QString>

#include <optional>

#include "app/base/result.h"

namespace vlx {

struct S3Credentials {
    QString accessKeyId;
    QString secretAccessKey;

    bool operator==(const S3Credentials&) const = default;
};

// The secure-store entry of an S3-compatible destination: the access key id,
// a line feed and the secret, both trimmed. Two empty boxes store a lone line
// feed, which signs with empty keys.
[[nodiscard]] Result<void, SecureStoreError> storeS3Credentials(VlxSecureStorage& secrets,
                                                                      const QString& credentialsKey,
                                                                      const QString& accessKeyId,
                                                                      const QString& secretAccessKey);
// A WebDAV destination's entry is the password exactly as typed.
[[nodiscard]] Result<void, SecureStoreError> storeWebDavPassword(VlxSecureStorage& secrets,
                                                                       const QString& credentialsKey,
                                                                       const QString& password);

// The first line is the access key id; everything after the first line feed,
// line feeds included, is the secret.
S3Credentials parseS3Credentials(const QString& entry);

// The destination's entry as stored, or nothing when the store has none.
[[nodiscard]] Result<std::optional<QString>, SecureStoreError> readDestinationCredentials(
    VlxSecureStorage& secrets, const CloudBackupDestination& destination);

// No failure when the entry is already gone.
[[nodiscard]] Result<void, SecureStoreError> deleteDestinationCredentials(
    VlxSecureStorage& secrets, const CloudBackupDestination& destination);

}  // namespace vlx
