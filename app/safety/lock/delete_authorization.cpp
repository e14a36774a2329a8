#include "app/safety/lock/delete_authorization.h"

#include "app/safety/lock/unlock_session.h"

namespace vlx {
namespace {

// A check that could not run because the store answered with an error.
CredentialCheck storeUnavailableCheck(const SecureStoreError& error) {
    CredentialCheck check;
    check.outcome = CheckOutcome::StoreUnavailable;
    check.storeError = error;
    return check;
}

CredentialCheck judged(bool right) {
    CredentialCheck check;
    check.outcome = right ? CheckOutcome::Right : CheckOutcome::Wrong;
    return check;
}

}  // namespace

ActionAuthorization::ActionAuthorization(PinService& pins, UnlockSession& session, VlxSecureStorage* store)
    : pins_(pins), session_(session), secrets_(store) {}

bool ActionAuthorization::anyCredentialSet() const {
    return pins_.isPinLockSet() || pins_.isPasswordLockSet();
}

SecretResult<std::optional<QString>> ActionAuthorization::readSwitch(const char16_t* key) const {
    return secrets_.read(QString::fromUtf16(key));
}

SecretResult<bool> ActionAuthorization::requirePinForDelete() const {
    return readSwitch(kRequirePinForDeleteKey).map([](const std::optional<QString>& value) {
        return value == QStringLiteral("true");
    });
}

SecretResult<bool> ActionAuthorization::requirePinForAdmin() const {
    return readSwitch(kRequirePinForAdminKey).map([this](const std::optional<QString>& value) {
        if (!value) return anyCredentialSet();
        return *value == QStringLiteral("true");
    });
}

SecretResult<bool> ActionAuthorization::credentialNeededFor(bool isDelete) const {
    if (!anyCredentialSet()) return false;
    if (isDelete) {
        const SecretResult<bool> always = requirePinForDelete();
        if (!always || *always) return always;
    }
    if (session_.isWithinUnlockSession()) return false;
    if (isDelete) return true;
    return requirePinForAdmin();
}

SecretResult<bool> ActionAuthorization::deletePromptNeeded() const {
    if (!anyCredentialSet()) return false;
    const SecretResult<bool> always = requirePinForDelete();
    if (!always) return always;
    return *always || !session_.isWithinUnlockSession();
}

SecretResult<int> ActionAuthorization::lockoutRemainingSeconds() const {
    return pins_.attempts().lockoutRemainingSeconds();
}

SecretResult<CredentialPromptState> ActionAuthorization::promptState() const {
    CredentialPromptState state;
    state.pinSet = pins_.isPinLockSet();
    state.passwordSet = pins_.isPasswordLockSet();
    SecretResult<std::optional<QString>> warning = pins_.attempts().eraseWarningText();
    if (!warning) return tl::unexpected(warning.error());
    state.eraseWarning = std::move(*warning);
    return state;
}

CredentialCheck ActionAuthorization::verifyEntry(const QString& entry) {
    CredentialCheck check = pins_.verifyPinOrPassword(entry);
    if (check.accepted()) session_.startUnlockSession();
    return check;
}

CredentialCheck ActionAuthorization::checkSecretForAction(const QString& entry, bool isDelete) {
    if (!anyCredentialSet()) return judged(true);
    if (entry.isEmpty()) {
        const SecretResult<bool> needed = credentialNeededFor(isDelete);
        if (!needed) return storeUnavailableCheck(needed.error());
        return judged(!*needed);
    }
    return verifyEntry(entry);
}

CredentialCheck ActionAuthorization::checkDeleteCredential(const QString& text) {
    if (!anyCredentialSet()) return judged(true);
    if (text.isEmpty()) {
        const SecretResult<bool> needed = deletePromptNeeded();
        if (!needed) return storeUnavailableCheck(needed.error());
        return judged(!*needed);
    }
    return verifyEntry(text);
}

CredentialCheck ActionAuthorization::reauthenticate(const QString& entry) {
    if (!anyCredentialSet()) return judged(true);
    if (entry.isEmpty()) return judged(false);
    return pins_.verifyPinOrPassword(entry);
}

}  // namespace vlx
