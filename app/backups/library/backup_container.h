#pragma once

// The encrypted container of a backup payload. Current layout (written and
// read): the format byte 0x02, a 16-byte salt, a 12-byte nonce, then the
// AES-256-GCM ciphertext followed by its 16-byte tag, no associated data.
// Older layout (read only): a 16-byte salt, a 16-byte initialisation vector,
// then AES-256-CBC ciphertext with PKCS#7 padding. The key of both is
// PBKDF2-HMAC-SHA-256 of the recovery key's UTF-8 text over the salt, 100,000
// rounds, 32 bytes.

#include <QByteArray>
#include <QString>

#include "app/base/result.h"

#include <utility>

namespace vlx {

inline constexpr char kContainerFormatByte = 0x02;
inline constexpr int kContainerSaltBytes = 16;
inline constexpr int kContainerNonceBytes = 12;
inline constexpr int kContainerTagBytes = 16;
inline constexpr int kLegacyIvBytes = 16;
inline constexpr int kBackupKeyRounds = 100000;
// 1 + 16 + 12 + an empty ciphertext + 16.
inline constexpr int kSmallestContainer = 1 + kContainerSaltBytes + kContainerNonceBytes + kContainerTagBytes;
// Salt, initialisation vector and one block.
inline constexpr int kSmallestLegacyContainer = 48;

// Why a container did not open. A wrong key and a damaged GCM container both
// fail the tag check and cannot be told apart; both are WrongKey.
enum class BackupDecryptFailure : quint8 { WrongKey, Damaged };

// The 32-byte key of a container, from the recovery key's text and its salt.
[[nodiscard]] QByteArray deriveBackupKey(const QString& recoveryKey, const QByteArray& salt);

// Seals the gzip stream in the current layout with the given salt and nonce
// (fresh random ones for every container the program writes).
[[nodiscard]] Result<QByteArray> encryptBackupPayloadWith(const QByteArray& gzip,
                                                                          const QString& recoveryKey,
                                                                          const QByteArray& salt,
                                                                          const QByteArray& nonce);
// Key bytes that are wiped when dropped, so they do not outlive their use in
// memory the process gives back.
struct WipedKey {
    QByteArray bytes;

    WipedKey() = default;
    explicit WipedKey(QByteArray key) : bytes(std::move(key)) {}
    WipedKey(WipedKey&&) noexcept = default;
    // Swaps, so the bytes replaced are wiped with the moved-from key.
    WipedKey& operator=(WipedKey&&) noexcept = default;
    WipedKey(const WipedKey&) = delete;
    WipedKey& operator=(const WipedKey&) = delete;
    ~WipedKey();
};
// The salt of a container yet to be sealed with its key, derived twice and
// apart: once to seal, once to open the sealed container again. Deriving
// takes tens of milliseconds, so a backup derives them while its payload is
// still being written.
struct BackupSealingKeys {
    QByteArray salt;
    WipedKey sealKey;
    WipedKey checkKey;
};
// A fresh random salt and its two keys.
[[nodiscard]] Result<BackupSealingKeys> deriveBackupSealingKeys(const QString& recoveryKey);
// Seals with a fresh nonce and then opens the result again with the check
// key: the container is given only when it reads back as exactly the gzip
// stream.
[[nodiscard]] Result<QByteArray> encryptAndVerifyBackupPayload(const QByteArray& gzip, const BackupSealingKeys& keys);

// The gzip stream inside a container of either layout. A container whose
// first byte is 0x02 is always read in the current layout.
[[nodiscard]] Result<QByteArray, BackupDecryptFailure> decryptBackupPayload(const QByteArray& container,
                                                                                   const QString& recoveryKey);

}  // namespace vlx
