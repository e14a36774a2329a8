#include "app/rename/ui/originals/originals_dialogs.h"

#include "app/rename/ui/confirm_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace vlx {

OriginalsDialogs standardOriginalsDialogs() {
    OriginalsDialogs dialogs;
    dialogs.confirm = [](QWidget* context, const ConfirmationText& text) {
        return askToConfirm(context, text.title, text.body, QStringLiteral("Cancel"), text.confirm);
    };
    dialogs.message = [](QWidget* context, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, context);
        box.setTextFormat(Qt::PlainText);
        box.addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
        box.exec();
    };
    // No app lock can be set in this version, so every gated action may go ahead.
    dialogs.credential = [](QWidget*, const CredentialPrompt&, const QString&) { return true; };
    return dialogs;
}

}  // namespace vlx
