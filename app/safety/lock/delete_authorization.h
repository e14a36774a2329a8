#pragma once

#include "app/safety/lock/pin_service.h"

#include <QString>

#include <optional>

namespace vlx {

class UnlockSession;

// Secure-store switches of the Security page: "true" turns each on.
inline constexpr char16_t kRequirePinForDeleteKey[] = u"require_pin_for_delete";
// Absent: on whenever a PIN or password is set.
inline constexpr char16_t kRequirePinForAdminKey[] = u"require_pin_for_admin";

// What a credential prompt shows besides its lead text.
struct CredentialPromptState {
    bool pinSet = false;
    bool passwordSet = false;
    std::optional<QString> eraseWarning;
};

// When a protected action or a delete has to ask for the PIN or password,
// and the check of what the user typed. Protected actions may run without a
// prompt within the unlock session (and, when the user turned
// "require_pin_for_admin" off, always); deletes ask every time while
// "require_pin_for_delete" is on. A right entry starts the unlock session.
//
// Blocking, like the secure store: screens call it from a worker. A store
// that cannot be read in these answers reaches the caller, so an action
// never runs on a guess.
class ActionAuthorization {
public:
    ActionAuthorization(PinService& pins, UnlockSession& session, VlxSecureStorage* store);

    SecretResult<bool> requirePinForDelete() const;
    SecretResult<bool> requirePinForAdmin() const;
    // Whether an action must ask now.
    SecretResult<bool> credentialNeededFor(bool isDelete) const;
    // Whether a delete must show its prompt: not when no credential is set,
    // nor within the session while deletes are not always asked for.
    SecretResult<bool> deletePromptNeeded() const;
    SecretResult<int> lockoutRemainingSeconds() const;
    SecretResult<CredentialPromptState> promptState() const;

    // A prompt's entry for a protected action; an empty entry passes only
    // when no prompt was needed, and is never counted.
    CredentialCheck checkSecretForAction(const QString& entry, bool isDelete);
    // The text a delete prompt gave: "" when no prompt was needed.
    CredentialCheck checkDeleteCredential(const QString& text);
    // A counted check that proves the user knows a credential, without
    // starting a session: before a setting is weakened.
    CredentialCheck reauthenticate(const QString& entry);

    PinService& pins() { return pins_; }
    UnlockSession& session() { return session_; }

private:
    bool anyCredentialSet() const;
    SecretResult<std::optional<QString>> readSwitch(const char16_t* key) const;
    // The counted check of a typed entry; a right one starts the session.
    CredentialCheck verifyEntry(const QString& entry);

    PinService& pins_;
    UnlockSession& session_;
    LockSecrets secrets_;
};

}  // namespace vlx
