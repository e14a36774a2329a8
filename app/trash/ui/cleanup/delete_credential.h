#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// The outcome of the PIN or password asked before a delete.
enum class DeleteAuthResult { allowed, wrongCredential, cancelled };

// The app lock's questions, which live in an area above this one: the shell
// installs them once at start-up, on the UI thread, and every delete and
// protected action of this area asks through them.
struct CredentialGate {
    // Asks for the PIN or password when a delete needs one and checks it.
    std::function<DeleteAuthResult(QWidget* context, const QString& leadText)> authenticateDelete;
    // Asks without checking, for operations that check the text themselves:
    // "" when no prompt was needed, the typed text, or nothing when the user
    // cancelled or a lockout runs.
    std::function<std::optional<QString>(QWidget* context, const QString& leadText)> askDeleteCredential;
    // The gate of a destructive or administrative action (`isDelete` for one
    // that removes something, as deletes are asked for); shows its own
    // refusal, titled `outcome`. True when it may run.
    std::function<bool(QWidget* context, const QString& action, const QString& outcome, bool isDelete)> confirmAction;
};

// Installs the gate; an empty gate removes it. UI thread only.
void installCredentialGate(CredentialGate gate);

// Until a gate is installed every one of these refuses: a delete is never
// let through because nobody could ask.
DeleteAuthResult authenticateDelete(QWidget* context, const QString& leadText);
std::optional<QString> askDeleteCredential(QWidget* context, const QString& leadText);
bool confirmProtectedAction(QWidget* context, const QString& action, const QString& outcome);
// The same for an action that removes something, which is asked for as a delete is.
bool confirmProtectedRemoval(QWidget* context, const QString& action, const QString& outcome);
// authenticateDelete as allowed (true), refused (false) or cancelled (nothing).
std::optional<bool> deleteCredentialAllowed(QWidget* context, const QString& leadText);
// The gate before a delete for callers that let it word the refusal: true
// only when the delete may go ahead. A wrong entry is told, while `context`
// is shown, in a notice titled `refusalTitle` that reads "That PIN or
// password is not right." followed by `extra`; a cancelled prompt says nothing.
bool confirmDeleteWithPin(QWidget* context, const QString& leadText, const std::optional<QString>& extra = std::nullopt,
                          const QString& refusalTitle = QStringLiteral("Nothing was deleted"));

}  // namespace vlx
