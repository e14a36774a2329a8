#pragma once

#include "app/db/database_startup_failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <functional>

namespace vlx {

class Clock;

// Names beside the database file, formed by appending to its full path.
QString encryptingTempPath(const QString& databaseFile);
QString preEncryptionBackupPath(const QString& databaseFile);

// True when the file exists and starts with the 16 bytes of the SQLite file
// header ("SQLite format 3" and a zero byte). An encrypted file does not.
bool isPlaintextDatabase(const QString& path);

// Writes the encrypted copy of a plaintext database file under the key (64
// hex digits); the error is SQLite's message.
using EncryptedCopyWriter = std::function<Result<void>(
    const QString& databaseFile, const QString& copyPath, const QByteArray& keyHex)>;
// SQLCipher's export through an attached database whose path and key are
// bound, never spelled out in SQL; the copy gets the file's schema version.
Result<void> exportEncryptedCopy(const QString& databaseFile, const QString& copyPath,
                                                const QByteArray& keyHex);

// Converts a plaintext database into an encrypted file under the key and
// swaps the two: the plaintext file (with its "-wal" and "-shm") is kept as
// "<db>.pre-encryption.bak" (or "<db>.pre-encryption.bak.<ms>" when that name
// is taken), stamped with the time of the conversion so that it is kept for 7
// days from then. The plaintext file is not touched until the encrypted copy
// opens with the key and holds the same tables with the same row counts; any
// failure leaves it as it was. A leftover "<db>.encrypting.tmp" is removed
// first: the caller holds the folder lock, so it is no other copy's work.
Result<void, DbPreflightFailure> encryptPlaintextDatabase(
    const QString& databaseFile, const QByteArray& keyHex, const Clock& clock,
    const EncryptedCopyWriter& writeCopy = exportEncryptedCopy);

// True when a conversion stopped between its renames: the database file is
// missing while the encrypted copy and a plaintext backup are there.
bool encryptionWasInterrupted(const QString& databaseFile);
// Finishes such a conversion: the encrypted copy moves into place when it
// opens with the key; otherwise the newest plaintext backup moves back (and
// is converted again by the pre-flight).
Result<void, DbPreflightFailure> recoverInterruptedEncryption(const QString& databaseFile,
                                                                    const QByteArray& keyHex);

// Once "<db>.pre-encryption.bak" is 7 days old, overwrites it with zeros,
// flushes them to the disk and deletes it. Never fails; problems are logged.
void purgePreEncryptionBackup(const QString& databaseFile, const Clock& clock);

}  // namespace vlx
