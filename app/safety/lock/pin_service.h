#pragma once

#include "app/safety/lock/lock_secrets.h"
#include "app/safety/lock/wrong_attempt_counters.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace vlx {

class Clock;
class SettingsStore;

// What a counted check of a PIN or password came to.
enum class CheckOutcome {
    Right,
    Wrong,
    // A lockout runs: the entry was not looked at and not counted.
    LockedOut,
    // The secure store could not be reached (a locked keyring, another program
    // holding it): the entry was not judged and not counted.
    StoreUnavailable,
};

struct CredentialCheck {
    CheckOutcome outcome = CheckOutcome::Wrong;
    // Set when the outcome is StoreUnavailable.
    std::optional<SecureStoreError> storeError;

    bool accepted() const { return outcome == CheckOutcome::Right; }
};

// The sentence a screen shows when a check could not reach the secure store.
QString secureStoreProblemText(const SecureStoreError& error);

// The app lock's two secrets, a numeric PIN and a text password, each kept
// only as a salted hash record in the secure store ("app_pin_hash",
// "app_pin_salt", "app_password_hash", "app_password_salt"), with the
// settings flags "pin_lock_enabled", "password_lock_enabled" and "pin_length"
// mirroring them. Every prompt, lock screen and protected action checks a
// secret only through this service.
//
// Blocking (the secure store is; a v2 check costs 100,000 HMAC rounds): call
// it from a worker and hand the result back with `continueOnThreadOf`, never by
// waiting on the UI thread: a counted check at the erase limit runs the erase
// there and waits for it. Thread-safe:
// a counted check (lockout test, comparison, counting) is one step, and
// counted checks run one at a time, so entries made together are all counted
// and none slips in beside a lockout that another one started.
class PinService {
public:
    PinService(VlxSecureStorage* store, SettingsStore& settings, const Clock& clock,
               WrongAttemptCounters::EraseAction erase);

    // The wrong-attempt counters, the lockout and the erase limit.
    WrongAttemptCounters& attempts() { return attempts_; }

    // Whether a secret is set; when the secure store cannot be read, the
    // settings flag that mirrors it answers.
    bool isPinLockSet() const;
    bool isPasswordLockSet() const;
    bool isLockEnabled() const;

    // Counted checks: refused unseen while a lockout runs; a right entry
    // clears the counters, a wrong one counts once.
    // Against the PIN, then the password: every credential prompt.
    CredentialCheck verifyPinOrPassword(const QString& secret);
    // Against the PIN only: the lock screen's pad.
    CredentialCheck verifyPinAttempt(const QString& secret);
    // Against the password only: the lock screen's password field.
    CredentialCheck verifyPasswordAttempt(const QString& secret);

    // Store the secret as given (the setup panels validate and trim it).
    SecretResult<void> setPin(const QString& pin);
    SecretResult<void> setPassword(const QString& password);
    // Remove a secret; with neither left, the erase limit goes too.
    SecretResult<void> clearPin();
    SecretResult<void> clearPassword();

    // The salt under `key`; a new one is made and stored when there is none.
    SecretResult<QByteArray> readOrCreateSalt(const QString& key);

private:
    enum class Which { Pin, Password };
    enum class Against { Pin, Password, PinThenPassword };

    bool isSet(Which which) const;
    // The uncounted comparison behind every counted check, with the records
    // lock held. A right entry against a record of the older form replaces it
    // with the current form under the same salt. Never public: a check
    // nobody counts would let guesses past the lockout and the erase.
    SecretResult<bool> verifyLocked(Which which, const QString& secret);
    SecretResult<void> setLocked(Which which, const QString& secret);
    SecretResult<void> clearLocked(Which which);
    CredentialCheck countedCheck(Against against, const QString& secret);

    LockSecrets secrets_;
    SettingsStore& settings_;
    WrongAttemptCounters attempts_;
    // Serialises every step that reads or writes a hash record, salt or count.
    std::mutex recordsMutex_;
};

// Whether an otherwise unhandled error is the secure store's known file
// problem (its file held by another program, or a content that does not
// open), which start-up's handlers drop silently.
bool isSecureStoreFileError(const QString& errorText, const QString& storeFilePath);

}  // namespace vlx
