/*
 * Supplies the PIN texts and acceptance rule to `CredentialEditor` and limits both of its boxes to
 * 8 characters; the rest of the editing is left to the base class.
 */
#include "app/safety/ui/pin_editor.h"

#include "app/safety/credential_entry_rules.h"

#include <QLineEdit>

namespace vlx {
namespace {

CredentialEditorForm pinForm() {
    CredentialEditorForm form;
    form.objectPrefix = QStringLiteral("pin-editor");
    form.newLabel = QStringLiteral("New PIN (4–8 digits)");
    form.confirmLabel = QStringLiteral("Confirm PIN");
    form.placeholder = QStringLiteral("••••");
    form.setLabel = QStringLiteral("Set PIN");
    form.disableLabel = QStringLiteral("Disable PIN lock");
    form.storeFailure = QStringLiteral("The PIN could not be stored: ");
    form.clearFailure = QStringLiteral("The PIN could not be removed: ");
    // Entries are judged by this function, while the range in the label is only text; the 8 also
    // appears as the boxes' maximum length, so a new limit has to be changed in each place.
    form.accept = &acceptedNewPin;
    return form;
}

}  // namespace

PinEditor::PinEditor(CredentialStoreCalls calls, std::function<void()> saved, std::function<void()> removed,
                     QWidget* parent)
    : CredentialEditor(pinForm(), std::move(calls), std::move(saved), std::move(removed), parent) {
    for (QLineEdit* box : {newBox(), confirmBox()}) {
        // Letters are still taken, so that the panel can say why they are refused.
        box->setMaxLength(8);
        // The hints only advise an on-screen keyboard to offer digits; they do not filter what a
        // hardware keyboard types.
        box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
}

}  // namespace vlx
