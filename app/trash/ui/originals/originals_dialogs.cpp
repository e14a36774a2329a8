/*
 * Builds the standard dialog set as a struct of four callbacks, so a screen calls through the
 * struct and never opens a dialog itself. Each callback blocks until the user has answered, and
 * each gets the widget it opens over from its caller. The yes-or-no answers come back as bool and
 * the day count as an optional.
 */
#include "app/trash/ui/originals/originals_dialogs.h"

#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/trash/ui/cleanup/delete_question.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vlx {

OriginalsDialogs standardOriginalsDialogs() {
    OriginalsDialogs dialogs;
    dialogs.confirm = [](QWidget* context, const ConfirmationText& text) {
        return askToConfirm(context, confirmQuestionOf(text));
    };
    dialogs.message = [](QWidget* context, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, context);
        // Plain text keeps markup characters in a title or path from being read as rich text,
        // which Qt would otherwise detect by itself.
        box.setTextFormat(Qt::PlainText);
        box.addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
        box.exec();
    };
    dialogs.credential = [](QWidget* context, const CredentialPrompt& prompt, const QString& detail) {
        return confirmDeleteWithPin(context, prompt.message, detail, prompt.refusalTitle);
    };
    dialogs.retentionDays = [](QWidget* context) -> std::optional<int> {
        QInputDialog dialog(context);
        dialog.setWindowTitle(QStringLiteral("Retention days"));
        dialog.setLabelText(QStringLiteral("Enter a value from 1 to 365."));
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setIntRange(1, 365);
        dialog.setIntValue(30);
        dialog.setOkButtonText(QStringLiteral("Save"));
        dialog.setCancelButtonText(QStringLiteral("Cancel"));
        // Cancelling gives no value rather than the preset 30, so the caller can tell "leave it"
        // from a chosen number.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.intValue();
    };
    return dialogs;
}

}  // namespace vlx
