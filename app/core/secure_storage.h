#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/result.h"

namespace vlx {

class Clock;

namespace platform {
class UserDataProtection;
}

enum class SecureStoreErrorKind {
    FileSystem,      // a file could not be read, written, renamed or locked; try again later
    KeyUnavailable,  // the master key cannot be had now (keyring locked, absent or slow); try again later
    Decryption,      // the store does not open with the master key that was read
    TextDecoding,    // the opened store is not UTF-8 text
    Format,          // the opened text is not a JSON object
    Protection,      // the data could not be protected for writing
};

struct SecureStoreError {
    SecureStoreErrorKind kind;
    QString message;
    QString path;  // the store file's path when the error concerns it
};

// Bytes in, bytes out: how the store's content is protected on disk.
using SecureStoreTransform = std::function<Result<QByteArray, SecureStoreError>(const QByteArray&)>;

struct SecureStoreTransforms {
    SecureStoreTransform protect;
    SecureStoreTransform unprotect;
    // Whether the key behind them is a file rather than a keyring entry; left
    // unset where no such key exists.
    std::function<bool()> keyKeptInFile = {};
    // Destroys the key behind them; left unset where no such key exists.
    std::function<Result<void, SecureStoreError>()> destroyKey = {};
};

// protect/unprotect through the current user's data protection.
SecureStoreTransforms userProtectionTransforms(std::shared_ptr<platform::UserDataProtection> protection);

// Receives an error-journal entry (message, source, code); start-up connects it
// to recordError.
using SecureStoreErrorReporter =
    std::function<void(const QString& message, const QString& source, const QString& code)>;

struct SecureStoreTiming {
    // How long another process may hold the lock before an operation gives up.
    std::chrono::milliseconds lockDeadline = std::chrono::seconds(10);
    // Waits between read and rename attempts; empty sleeps the calling thread.
    std::function<void(std::chrono::milliseconds)> wait;
};

// The program's secrets for the current user: one protected JSON object of
// text entries in the file "vlx_secure_store.dat" of the application-support
// folder, always read and written whole. Beside it: "<store file>.lock" (the
// exclusive lock that serialises running copies of the program; a
// read-modify-write holds it from the read to the rename), "<store file>.tmp"
// (the next version while it is written) and "<store file>.unreadable-<stamp>"
// (a store that could not be decoded, set aside and kept).
//
// Operations are synchronous: each blocks the calling thread until it has run,
// which may include waiting for its turn, for the lock (up to 10 s), for the
// keyring (up to 5 s) and for read retries (up to 1.24 s). Callers on the UI
// thread run them on a worker thread. The object is thread-safe: operations run
// one at a time, in the order in which they were requested, and a failed one
// never blocks or fails the next.
//
// A store is set aside only when it was read but could not be decoded (empty,
// not opening with the master key that was read, not UTF-8, not a JSON
// object). A file-system error or a master key that cannot be had now is
// returned to the caller and leaves the store untouched; only a store name
// that does not exist at all reads as an empty store, never one that is there
// but cannot be reached.
class VlxSecureStorage {
public:
    VlxSecureStorage(QString supportFolder, SecureStoreTransforms transforms, SecureStoreErrorReporter reportError = {},
                     const Clock* clock = nullptr, SecureStoreTiming timing = {});
    ~VlxSecureStorage();
    VlxSecureStorage(const VlxSecureStorage&) = delete;
    VlxSecureStorage& operator=(const VlxSecureStorage&) = delete;

    static QString storeFileName();
    QString storeFilePath() const;

    // The entry's value, or nothing when the store holds no such entry.
    Result<std::optional<QString>, SecureStoreError> readSecret(const QString& key);
    Result<QMap<QString, QString>, SecureStoreError> readAllSecrets();
    Result<void, SecureStoreError> writeSecret(const QString& key, const QString& value);
    // Rewrites the store only when the entry existed.
    Result<void, SecureStoreError> deleteSecret(const QString& key);
    // Deletes the store file when it exists.
    Result<void, SecureStoreError> deleteAllSecrets();
    // Deletes the store file, then destroys the master key that protected it
    // (the keyring entry or the key file, and the record of where it lives):
    // a later write starts a new store under a new key.
    Result<void, SecureStoreError> deleteStoreAndMasterKey();

    // Whether the store's master key is a file readable by anyone who can read
    // the user's files, because no keyring service held it. Reads a small
    // file: call it off the UI thread.
    bool masterKeyKeptInFile() const;

    // The store as the running program uses it: data protection under a master
    // key from the desktop keyring, or from "vlx_master.key" in `configFolder`
    // when no keyring service is available.
    static std::unique_ptr<VlxSecureStorage> createForCurrentUser(const QString& supportFolder,
                                                                  const QString& configFolder,
                                                                  SecureStoreErrorReporter reportError);

    // The process-wide store; start-up installs it before anything reads a
    // secret. Calling shared() before installShared() is a programming error.
    // Whoever runs an operation on its own thread holds the store it got, so
    // installing another one never deletes a store still in use: the last
    // holder does.
    static void installShared(std::shared_ptr<VlxSecureStorage> storage);
    static std::shared_ptr<VlxSecureStorage> shared();
    static bool hasShared();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vlx
