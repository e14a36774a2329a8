/*
 * Passes the PIN and password questions of this area on to one process-wide CredentialGate. The
 * public questions read the gate that installCredentialGate stored, check the callback they need
 * and answer with a refusal when it is empty. confirmDeleteWithPin and deleteCredentialAllowed
 * build on authenticateDelete, so they refuse the same way.
 */
#include "app/trash/ui/cleanup/delete_credential.h"

#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace vlx {
namespace {

// A static inside the function is built on first use, so the gate exists whenever the first caller
// comes. It has no lock of its own, hence the rule to stay on the UI thread.
CredentialGate& installedGate() {
    static CredentialGate gate;
    return gate;
}

void logNoGate() {
    qWarning().noquote() << QStringLiteral("DeleteCredential: no credential gate is installed; refused");
}

}  // namespace

void installCredentialGate(CredentialGate gate) {
    installedGate() = std::move(gate);
}

DeleteAuthResult authenticateDelete(QWidget* context, const QString& leadText) {
    const CredentialGate& gate = installedGate();
    // Each callback is checked by itself, so a gate with only some of them filled refuses just the
    // rest.
    if (!gate.authenticateDelete) {
        logNoGate();
        return DeleteAuthResult::cancelled;
    }
    return gate.authenticateDelete(context, leadText);
}

std::optional<QString> askDeleteCredential(QWidget* context, const QString& leadText) {
    const CredentialGate& gate = installedGate();
    if (!gate.askDeleteCredential) {
        logNoGate();
        return std::nullopt;
    }
    return gate.askDeleteCredential(context, leadText);
}

namespace {

bool confirmThroughGate(QWidget* context, const QString& action, const QString& outcome, bool isDelete) {
    const CredentialGate& gate = installedGate();
    if (!gate.confirmAction) {
        logNoGate();
        return false;
    }
    return gate.confirmAction(context, action, outcome, isDelete);
}

}  // namespace

bool confirmProtectedAction(QWidget* context, const QString& action, const QString& outcome) {
    return confirmThroughGate(context, action, outcome, false);
}

bool confirmProtectedRemoval(QWidget* context, const QString& action, const QString& outcome) {
    return confirmThroughGate(context, action, outcome, true);
}

std::optional<bool> deleteCredentialAllowed(QWidget* context, const QString& leadText) {
    const DeleteAuthResult answer = authenticateDelete(context, leadText);
    // Cancelled has to be told apart first; otherwise it would come out as false, the same as a
    // wrong entry.
    if (answer == DeleteAuthResult::cancelled) return std::nullopt;
    return answer == DeleteAuthResult::allowed;
}

bool confirmDeleteWithPin(QWidget* context, const QString& leadText, const std::optional<QString>& extra,
                          const QString& refusalTitle) {
    // The widget can be destroyed while the prompt is open; the pointer then turns null and the
    // notice is skipped.
    const QPointer<QWidget> shown(context);
    const DeleteAuthResult answer = authenticateDelete(context, leadText);
    if (answer == DeleteAuthResult::wrongCredential && shown && shown->isVisible()) {
        QString text = QStringLiteral("That PIN or password is not right.");
        if (extra && !extra->isEmpty()) text += u' ' + *extra;
        showTextNotice(context, refusalTitle, {std::nullopt, std::chrono::seconds(8), text});
    }
    return answer == DeleteAuthResult::allowed;
}

}  // namespace vlx
