/*
 * Checks, stores and removes the lock's PIN and password as hash records, and ties each check to
 * the wrong-attempt counters. The three public verify calls go through `countedCheck`, which takes
 * the records lock, tests the lockout, compares through `verifyLocked` and then clears or raises
 * the counters. Setting and clearing take the same lock and change the secure store before the
 * settings flags, so a failed store call leaves the flags as they were. Inside a counted check, an
 * error from the lockout test, a comparison or the counters comes back as StoreUnavailable, not as
 * Wrong.
 */
#include "app/safety/lock/pin_service.h"

#include "app/core/settings_store.h"
#include "app/safety/lock/pin_hash_records.h"

#include <QDebug>
#include <QFileInfo>

#include <array>

namespace vlx {

namespace {

// The names that belong to one secret: `hash` and `salt` are keys in the secure store,
// `enabledFlag` is a key in the settings. The tables below fill it by position and all three are
// strings, so reordering the fields would swap keys without a compile error.
struct SecretKeys {
    QString hash;
    QString salt;
    QString enabledFlag;
};

const SecretKeys kPinKeys{QStringLiteral("app_pin_hash"), QStringLiteral("app_pin_salt"),
                          QStringLiteral("pin_lock_enabled")};
const SecretKeys kPasswordKeys{QStringLiteral("app_password_hash"), QStringLiteral("app_password_salt"),
                               QStringLiteral("password_lock_enabled")};
// `pinPadLength` reads the same key to size the pad, so the two spellings must stay equal.
const QString kPinLength = QStringLiteral("pin_length");

CredentialCheck unavailable(const SecureStoreError& error) {
    qWarning().noquote() << "PinService: the secure store could not be reached; the entry was not counted:"
                         << error.message;
    return CredentialCheck{CheckOutcome::StoreUnavailable, error};
}

}  // namespace

QString secureStoreProblemText(const SecureStoreError& error) {
    if (error.kind == SecureStoreErrorKind::KeyUnavailable) {
        return QStringLiteral("The secure store is not available right now; unlock your keyring and try again");
    }
    return QStringLiteral("The secure store is not available right now (%1); try again in a moment").arg(error.message);
}

// `settings` is held by reference and must outlive the service. The counters get a `LockSecrets`
// of their own over the same store.
PinService::PinService(VlxSecureStorage* store, SettingsStore& settings, const Clock& clock,
                       WrongAttemptCounters::EraseAction erase)
    : secrets_(store), settings_(settings), attempts_(LockSecrets(store), clock, std::move(erase)) {}

// The result has two levels: the outer one tells whether the read worked, the inner one whether a
// record exists. A read that works and finds nothing is a plain false, whatever the flag says.
bool PinService::isSet(Which which) const {
    const SecretKeys& keys = which == Which::Pin ? kPinKeys : kPasswordKeys;
    const auto record = secrets_.read(keys.hash);
    if (!record) return settings_.getBool(keys.enabledFlag).value_or(false);
    return record->has_value();
}

bool PinService::isPinLockSet() const {
    return isSet(Which::Pin);
}

bool PinService::isPasswordLockSet() const {
    return isSet(Which::Password);
}

bool PinService::isLockEnabled() const {
    return isPinLockSet() || isPasswordLockSet();
}

SecretResult<QByteArray> PinService::readOrCreateSalt(const QString& key) {
    const auto stored = secrets_.read(key);
    if (!stored) return tl::make_unexpected(stored.error());
    if (stored->has_value()) {
        // Strict decoding matters: by default Qt skips characters that are not Base64 and would
        // return different bytes, and with a different salt the right secret would look wrong.
        // Here a damaged salt becomes a Format error.
        auto decoded = QByteArray::fromBase64Encoding((*stored)->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return tl::make_unexpected(SecureStoreError{
                SecureStoreErrorKind::Format, QStringLiteral("the salt under %1 is not Base64").arg(key), {}});
        }
        return std::move(decoded.decoded);
    }
    auto salt = makeSalt();
    if (!salt) {
        return tl::make_unexpected(SecureStoreError{
            SecureStoreErrorKind::Protection, QStringLiteral("the system gave no random bytes for a salt"), {}});
    }
    // The new salt is handed out only once it is stored; a hash made with an unsaved salt could
    // not be checked again.
    if (auto written = secrets_.write(key, QString::fromLatin1(salt->toBase64())); !written) {
        return tl::make_unexpected(written.error());
    }
    return *salt;
}

// The caller holds `recordsMutex_`. The value tells right from wrong, while the error means that
// no judgement was reached.
SecretResult<bool> PinService::verifyLocked(Which which, const QString& secret) {
    const SecretKeys& keys = which == Which::Pin ? kPinKeys : kPasswordKeys;
    const auto record = secrets_.read(keys.hash);
    if (!record) return tl::make_unexpected(record.error());
    if (!record->has_value()) return false;
    const auto salt = readOrCreateSalt(keys.salt);
    if (!salt) return tl::make_unexpected(salt.error());
    switch (matchHashRecord(**record, secret, *salt)) {
        case RecordMatch::No:
            return false;
        case RecordMatch::Yes:
            return true;
        case RecordMatch::YesInOlderForm:
            // Only a right entry gets here, the one moment when the plain secret is at hand to
            // hash again. If the write fails, the caller gets the error instead of true.
            if (auto upgraded = secrets_.write(keys.hash, hashSecretV2(secret, *salt)); !upgraded) {
                return tl::make_unexpected(upgraded.error());
            }
            return true;
    }
    return false;
}

CredentialCheck PinService::countedCheck(Against against, const QString& secret) {
    bool right = false;
    bool eraseDue = false;
    {
        std::lock_guard lock(recordsMutex_);
        // The lockout is tested before any hash is computed, and an unreadable lockout state stops
        // the check rather than passing for "no lockout".
        const auto lockedOut = attempts_.isLockedOut();
        if (!lockedOut) return unavailable(lockedOut.error());
        if (*lockedOut) return CredentialCheck{CheckOutcome::LockedOut, std::nullopt};

        if (against == Against::Pin || (against == Against::PinThenPassword && isSet(Which::Pin))) {
            const auto pin = verifyLocked(Which::Pin, secret);
            if (!pin) return unavailable(pin.error());
            right = *pin;
        }
        // With both secrets set, a prompt given the password first fails against the PIN, then
        // matches here, and `right` ends true with nothing counted. A PIN that already matched
        // skips the second hash.
        if (!right &&
            (against == Against::Password || (against == Against::PinThenPassword && isSet(Which::Password)))) {
            const auto password = verifyLocked(Which::Password, secret);
            if (!password) return unavailable(password.error());
            right = *password;
        }

        // A wrong entry counts once, even when it was tried against both secrets.
        if (right) {
            // A right entry is reported as Right only after the counters are cleared; if that
            // fails, the answer is StoreUnavailable.
            if (auto cleared = attempts_.clearAttemptCounters(); !cleared) return unavailable(cleared.error());
        } else {
            const auto counted = attempts_.countWrongAttempt();
            if (!counted) return unavailable(counted.error());
            eraseDue = *counted;
        }
    }
    // The erase ends the program; it runs with no lock held, so nothing it
    // waits for can be waiting for this check.
    if (eraseDue) attempts_.runErase();
    return CredentialCheck{right ? CheckOutcome::Right : CheckOutcome::Wrong, std::nullopt};
}

CredentialCheck PinService::verifyPinOrPassword(const QString& secret) {
    return countedCheck(Against::PinThenPassword, secret);
}

CredentialCheck PinService::verifyPinAttempt(const QString& secret) {
    return countedCheck(Against::Pin, secret);
}

CredentialCheck PinService::verifyPasswordAttempt(const QString& secret) {
    return countedCheck(Against::Password, secret);
}

// Replacing a secret keeps its stored salt, and the new record always has the current form. The
// caller holds `recordsMutex_`.
SecretResult<void> PinService::setLocked(Which which, const QString& secret) {
    const SecretKeys& keys = which == Which::Pin ? kPinKeys : kPasswordKeys;
    const auto salt = readOrCreateSalt(keys.salt);
    if (!salt) return tl::make_unexpected(salt.error());
    const QString record = hashSecretV2(secret, *salt);
    // An empty record means that hashing failed. Stopping here keeps the previous record in place.
    if (record.isEmpty()) {
        return tl::make_unexpected(
            SecureStoreError{SecureStoreErrorKind::Protection, QStringLiteral("the secret could not be hashed"), {}});
    }
    if (auto written = secrets_.write(keys.hash, record); !written) return written;
    SettingsChanges changes;
    changes.setBool(keys.enabledFlag, true);
    // The pad's length follows the PIN just stored: "482913" writes 6, and the pad then checks at
    // the sixth digit. The password has no such entry.
    if (which == Which::Pin) changes.setInt(kPinLength, secret.size());
    settings_.apply(changes);
    return {};
}

SecretResult<void> PinService::setPin(const QString& pin) {
    std::lock_guard lock(recordsMutex_);
    return setLocked(Which::Pin, pin);
}

SecretResult<void> PinService::setPassword(const QString& password) {
    std::lock_guard lock(recordsMutex_);
    return setLocked(Which::Password, password);
}

SecretResult<void> PinService::clearLocked(Which which) {
    const SecretKeys& keys = which == Which::Pin ? kPinKeys : kPasswordKeys;
    // The hash goes before its salt: if the second removal fails, what remains is a salt without a
    // record, which `isSet` reads as no secret, and not a record that has lost its salt.
    if (auto removed = secrets_.remove(keys.hash); !removed) return removed;
    if (auto removed = secrets_.remove(keys.salt); !removed) return removed;
    settings_.setBool(keys.enabledFlag, false);
    // The erase limit stays while the other secret is set. The flag just cleared also counts here,
    // since `isSet` falls back on it when the store cannot be read.
    if (isSet(Which::Pin) || isSet(Which::Password)) return {};
    // Without a secret there is nothing to guess, so nothing to erase after.
    const auto cleared = attempts_.setEraseAfterAttempts(std::nullopt);
    if (!cleared) return tl::make_unexpected(std::get<SecureStoreError>(cleared.error()));
    return {};
}

SecretResult<void> PinService::clearPin() {
    std::lock_guard lock(recordsMutex_);
    return clearLocked(Which::Pin);
}

SecretResult<void> PinService::clearPassword() {
    std::lock_guard lock(recordsMutex_);
    return clearLocked(Which::Password);
}

// Both the store's file name and one of the markers must occur in the text, so a sharing error
// about another file does not match. The comparison is case-sensitive.
bool isSecureStoreFileError(const QString& errorText, const QString& storeFilePath) {
    const QString fileName = QFileInfo(storeFilePath).fileName();
    // Every text contains the empty string, so without the first test a path with no file name
    // would let the markers alone decide.
    if (fileName.isEmpty() || !errorText.contains(fileName)) return false;
    static const std::array<QString, 5> kMarkers = {
        QStringLiteral("being used by another process"),
        QStringLiteral("errno = 32"),
        QStringLiteral("Failed to decrypt data"),
        QStringLiteral("Another program has held the secure store locked"),
        QStringLiteral("Could not lock the secure store"),
    };
    for (const QString& marker : kMarkers) {
        if (errorText.contains(marker)) return true;
    }
    return false;
}

}  // namespace vlx
