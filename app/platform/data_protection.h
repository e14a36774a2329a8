#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "app/base/result.h"

namespace vlx::platform {

class Keyring;

inline constexpr qsizetype kMasterKeySize = 32;

enum class ProtectionFailure {
    KeyUnavailable,  // the master key could not be had now (keyring locked, absent or slow, key file unreadable)
    Decryption,      // the input is not data protected under this key, or it was altered
    Encryption,      // the cipher itself failed
    FileSystem,      // the key file or the key-source marker could not be read or written
};

struct ProtectionError {
    ProtectionFailure failure;
    QString message;
};

// Seals bytes with AES-256-GCM under a 32-byte key. The output is the header
// "VXDP" plus a version byte, a random 12-byte nonce, the ciphertext and the
// 16-byte tag; the header is authenticated too.
Result<QByteArray, ProtectionError> protectData(const QByteArray& plain, const QByteArray& masterKey);

// Opens what protectData sealed. Anything else, a wrong key or a changed byte
// is a Decryption failure.
Result<QByteArray, ProtectionError> unprotectData(const QByteArray& sealed, const QByteArray& masterKey);

// Data protection for the current user: protectData/unprotectData under a
// per-user master key that lives in the desktop keyring, or, when no keyring
// service answers at all the first time a key is needed, in a 0600 key file.
// A marker file records which of the two holds the key; once it names the
// keyring, a keyring that is locked, absent or slow is a KeyUnavailable
// failure and never leads to a new key or to the key file.
//
// A new master key is made only by protect(), when no key exists yet; unprotect()
// never makes one, so data that exists can never be paired with a fresh key.
// Callers serialise protect() and unprotect() across processes (the secure
// store calls them under its file lock); within a process the object is
// thread-safe.
class UserDataProtection {
public:
    UserDataProtection(Keyring& keyring, QString keyFilePath, QString markerPath);
    ~UserDataProtection();
    UserDataProtection(const UserDataProtection&) = delete;
    UserDataProtection& operator=(const UserDataProtection&) = delete;

    Result<QByteArray, ProtectionError> protect(const QByteArray& plain);
    Result<QByteArray, ProtectionError> unprotect(const QByteArray& sealed);

    // Whether the master key is the key file rather than a keyring entry (as
    // the marker says, or, without one, because a key file is there): anyone
    // who can read the user's files can then open what it protects. False
    // while no key has been chosen or the marker cannot be read. Reads the
    // marker; never asks the keyring.
    bool keyKeptInFile() const;

    // Destroys the master key wherever it is kept (the keyring entry, the key
    // file) and the marker that names its place, so that the next protect()
    // makes a new one; whatever it protected can no longer be opened. A
    // keyring that is locked or slow fails with KeyUnavailable and leaves the
    // marker, so that a later call finds the entry again.
    Result<void, ProtectionError> destroyKey();

    // The name of the master key's keyring entry.
    static QString keyringEntryName();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vlx::platform
