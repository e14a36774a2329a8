#pragma once

#include "app/trash/ui/cleanup/delete_credential.h"

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace vlx {

class ActionAuthorization;
class PinService;
class UnlockSession;
class VlxSecureStorage;

// The one gate of destructive and administrative actions and of deletes: it
// asks for the current PIN or password when the app lock wants one, checks it
// (counted, so wrong entries lead to lockouts and, when the user chose so, to
// the erase), and tells a refusal. Within the unlock session a protected
// action does not ask again; a delete asks every time while
// "require_pin_for_delete" is on.
//
// Each call shows its modal dialogs and returns when the user has answered,
// so callers read like a plain question. The secure store and the check run
// on a worker meanwhile: the window keeps painting, but takes no input until
// the answer is known, and a prompt stays open with its buttons off while its
// entry is checked, so no entry is checked twice or beside another.
// UI thread only.
class ProtectedActionGate {
public:
    explicit ProtectedActionGate(std::shared_ptr<ActionAuthorization> rules) : rules_(std::move(rules)) {}
    // Over the program's one credential service, unlock session and store.
    ProtectedActionGate(PinService& pins, UnlockSession& session, VlxSecureStorage* store);

    // True when `action` ("wipe the audit log") may run. A wrong entry is told
    // in a notice titled `outcome` ("The audit log was not wiped"); a cancel
    // or an empty entry refuses silently; a running lockout shows "Too many
    // attempts" instead of the prompt.
    bool confirmWithPin(QWidget* context, const QString& action, const QString& outcome, bool isDelete = false) const;

    // True when the user proved a credential, or none is set: asked before a
    // setting weakens the lock and before a second credential is added.
    // Starts no unlock session. A wrong entry shows "Verification failed".
    bool reauthenticate(QWidget* context, const std::optional<QString>& reason = std::nullopt) const;

    // "Authentication required" before a delete. "" when no prompt was
    // needed, the typed text for the delete operation to check, or nothing
    // when the user cancelled, a lockout runs or `context` went away.
    std::optional<QString> askDeleteCredential(QWidget* context, const QString& leadText) const;
    // Asks and checks in one; the caller tells a refusal in its own words.
    DeleteAuthResult authenticateDelete(QWidget* context, const QString& leadText) const;

    // The gate as the areas below reach it.
    CredentialGate credentialGate() const;

private:
    std::shared_ptr<ActionAuthorization> rules_;
};

}  // namespace vlx
