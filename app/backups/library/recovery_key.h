#pragma once

// The backup recovery key: the passphrase of this installation's encrypted
// backups. It is a key of its own, 32 random bytes kept in the secure store as
// standard Base64 (44 characters), never the database key: the text a user
// writes down opens backups, not the library file. Backups made with an
// earlier key open with that key, typed in.

#include "app/db/database_key.h"

#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <optional>

namespace vlx {

inline constexpr char kBackupRecoveryKeyEntry[] = "backup_recovery_key";
// How long one read of a backup key (this one, the signature key) from the
// secure store may take.
inline constexpr std::chrono::milliseconds kBackupKeyReadLimit{5000};

// The key's text. It has no text form for logs, and its characters are
// overwritten when the last holder lets go.
class RecoveryKey {
public:
    explicit RecoveryKey(QString text) : text_(std::move(text)) {}
    RecoveryKey(const RecoveryKey&) = default;
    RecoveryKey(RecoveryKey&&) = default;
    RecoveryKey& operator=(const RecoveryKey&) = default;
    RecoveryKey& operator=(RecoveryKey&&) = default;
    ~RecoveryKey();

    const QString& text() const { return text_; }

private:
    QString text_;
};

// Whether a text has the form of a recovery key (the Base64 text of 32 bytes).
[[nodiscard]] bool isRecoveryKeyText(const QString& text);

// The installation's key, read only: nothing when none was made yet. It never
// makes one. Fails with a sentence when the store cannot be read or holds
// something that is not a key.
[[nodiscard]] Result<std::optional<RecoveryKey>> currentRecoveryKey(DatabaseKeyStore& store);

// The installation's key, made and stored the first time one is needed. A
// store that cannot be read, or holds a damaged entry, never gets a new key:
// backups made with the entry it holds would no longer open.
[[nodiscard]] Result<RecoveryKey> ensureRecoveryKey(DatabaseKeyStore& store);

}  // namespace vlx
