/*
 * Two modal dialogs for subtitle timing actions, one returning yes or no and the other an optional
 * number. Both live on the stack and run through exec(), so the caller waits in a nested event
 * loop until the user answers. They share one button row, whose primary button is the default and
 * the one that accepts.
 */
#include "app/subtitles/ui/manager/sync_dialogs.h"

#include "app/subtitles/manager/sync_action_notices.h"
#include "app/ui_kit/basic_controls.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Adds "Cancel" and the primary button; the dialog is accepted only by the latter.
PrimaryButton* addAnswerButtons(QDialog& dialog, QVBoxLayout* column, const QString& yesLabel,
                                const QString& noLabel = QStringLiteral("Cancel")) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = secondaryButton(noLabel, &dialog);
    auto* yes = new PrimaryButton(yesLabel, &dialog);
    // Being the default lets Return confirm even while a text field has the focus.
    yes->setDefault(true);
    // Cancel ends in the same reject() as Escape, so both give the same answer to the caller.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    return yes;
}

}  // namespace

bool askSyncConfirmation(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                         const QString& noLabel, SyncDialogSize size) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    if (size == SyncDialogSize::small) dialog.setMaximumSize(368, 756);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(toneLabel(title, 16, TextTone::Primary, 600, &dialog));
    column->addWidget(toneLabel(text, 13, TextTone::Secondary, 400, &dialog));
    // With the focus here, Space confirms as well as Return.
    addAnswerButtons(dialog, column, yesLabel, noLabel)->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

std::optional<double> askGroupShiftOffset(QWidget* parent, const QString& groupLabel, int files) {
    QDialog dialog(parent);
    const QString title = QStringLiteral("Shift %1").arg(groupLabel);
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(toneLabel(title, 16, TextTone::Primary, 600, &dialog));
    column->addWidget(toneLabel(groupShiftExplanation(files), 13, TextTone::Secondary, 400, &dialog));
    column->addWidget(
        toneLabel(QStringLiteral("Offset in seconds (at least 0.5 either way)"), 12, TextTone::Primary, 500, &dialog));
    auto* box = new QLineEdit(&dialog);
    box->setObjectName(QStringLiteral("group-shift-offset"));
    box->setAccessibleName(QStringLiteral("Offset in seconds"));
    box->setPlaceholderText(QStringLiteral("e.g. 1.5 or -0.8"));
    column->addWidget(box);
    column->addWidget(toneLabel(QStringLiteral("Original files are kept as .bak beside each subtitle, and every write "
                                               "is in the Track Record so any one can be reverted."),
                                11, TextTone::Muted, 400, &dialog));
    addAnswerButtons(dialog, column, QStringLiteral("Shift all"));
    // Focus is set after the buttons are made so that typing goes straight into the field.
    box->setFocus();
    // The text is not parsed on a cancel. The caller gets the same empty result as for text that
    // is not a number, so it can't tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return typedGroupOffset(box->text());
}

}  // namespace vlx
