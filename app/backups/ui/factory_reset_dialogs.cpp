#include "app/backups/ui/factory_reset_dialogs.h"

#include "app/backups/factory_reset_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

bool askFactoryReset(QWidget* parent, const QString& leadText) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Factory reset");
    question.text = factory_reset_texts::explanation(leadText);
    question.accept = QStringLiteral("Continue");
    question.tone = QuestionTone::warning;
    question.boxName = QStringLiteral("factoryResetDialog");
    question.cancelName = QStringLiteral("factoryResetCancel");
    question.acceptName = QStringLiteral("factoryResetContinue");
    return askToConfirm(parent, question);
}

ConfirmFactoryResetDialog::ConfirmFactoryResetDialog(QWidget* parent)
    : QDialog(parent),
      box_(new QLineEdit(this)),
      reset_(new DangerButton(QStringLiteral("Reset app data"), [this] { accept(); })) {
    setObjectName(QStringLiteral("confirmFactoryResetDialog"));
    setWindowTitle(QStringLiteral("Confirm factory reset"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Type RESET to confirm:"), 13, TextTone::Primary));
    box_->setObjectName(QStringLiteral("factoryResetConfirmationBox"));
    box_->setPlaceholderText(QStringLiteral("RESET"));
    column->addWidget(box_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("factoryResetConfirmCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    reset_->setObjectName(QStringLiteral("factoryResetConfirmButton"));
    reset_->setEnabled(false);
    // Enter in the box presses "Reset app data", and only while it is enabled.
    cancel->setAutoDefault(false);
    reset_->setDefault(true);
    connect(box_, &QLineEdit::textChanged, this,
            [this](const QString& typed) { reset_->setEnabled(factory_reset_texts::isResetConfirmation(typed)); });
    buttons->addWidget(cancel);
    buttons->addWidget(reset_);
    column->addLayout(buttons);
    box_->setFocus();
}

bool confirmFactoryReset(QWidget* parent) {
    QPointer<ConfirmFactoryResetDialog> dialog = new ConfirmFactoryResetDialog(parent);
    const int answer = dialog->exec();
    if (!dialog) return false;
    delete dialog;
    return answer == QDialog::Accepted;
}

}  // namespace vlx
