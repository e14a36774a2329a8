/*
 * Builds the questions asked before the audit log is exported or wiped. One constructor lays out
 * whatever title, text, optional box and button words it gets, and three factories supply them.
 * The factories return the dialog unopened: the caller connects to finished, calls open() and
 * reads boxText() inside that handler, while the dialog still exists.
 */
#include "app/safety/ui/audit_log_dialogs.h"

#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {

AuditLogQuestion::AuditLogQuestion(const QString& objectName, const QString& title, const QString& text,
                                   const QString& confirmLabel, std::optional<Box> box, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Closing deletes the dialog through the event loop, so a finished handler can still read the
    // box, but no pointer may be kept beyond it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(toneLabel(title, 16, TextTone::Primary, 600));
    if (!text.isEmpty()) column->addWidget(toneLabel(text, 13, TextTone::Secondary));
    if (box) {
        if (!box->label.isEmpty()) column->addWidget(toneLabel(box->label, 13, TextTone::Primary));
        box_ = new QLineEdit(box->text);
        box_->setObjectName(QStringLiteral("audit-dialog-box"));
        box_->setPlaceholderText(box->placeholder);
        column->addWidget(box_);
        // Calling an empty std::function throws, so the line exists only when a note was given.
        // Its first text is computed here because textChanged reports later edits only.
        if (box->note) {
            QLabel* note = toneLabel(box->note(box->text), 12, TextTone::Muted);
            note->setObjectName(QStringLiteral("audit-dialog-note"));
            note->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // The lambda owns a copy of the note function, since the box parameter is gone once
            // the constructor returns.
            connect(box_, &QLineEdit::textChanged, note,
                    [note, make = box->note](const QString& now) { note->setText(make(now)); });
            column->addWidget(note);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("audit-dialog-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* confirm = new PrimaryButton(confirmLabel);
    confirm->setObjectName(QStringLiteral("audit-dialog-confirm"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    if (box_) box_->setFocus();
}

QString AuditLogQuestion::boxText() const {
    return box_ ? box_->text() : QString();
}

AuditLogQuestion* auditExportQuestion(const AuditExportFolders& folders, QWidget* parent) {
    // The folders are captured by value because the note runs on edits long after this call. A
    // path that does not resolve gives an empty line.
    const auto note = [folders](const QString& typed) {
        const std::optional<QString> path = resolveAuditExportPath(typed, folders);
        return path ? QStringLiteral("Saves to %1").arg(*path) : QString();
    };
    return new AuditLogQuestion(
        QStringLiteral("audit-export-dialog"), QStringLiteral("Export audit log"), {}, QStringLiteral("Export"),
        AuditLogQuestion::Box{QStringLiteral("Save path:"), QString::fromLatin1(kAuditExportFileName),
                              QStringLiteral("/path/to/audit_log.json"), note},
        parent);
}

AuditLogQuestion* auditWipeQuestion(QWidget* parent) {
    return new AuditLogQuestion(QStringLiteral("audit-wipe-question"), QStringLiteral("Wipe the audit log?"),
                                QStringLiteral("Are you sure you want to delete all audit log entries?"),
                                QStringLiteral("Continue"), std::nullopt, parent);
}

AuditLogQuestion* auditWipeConfirmation(QWidget* parent) {
    // The typed word is not checked here, and the button works whatever the box holds; the caller
    // must compare boxText(). WIPE is only the placeholder, so an untouched box reads as empty.
    return new AuditLogQuestion(QStringLiteral("audit-wipe-confirmation"), QStringLiteral("Confirm wipe"),
                                QStringLiteral("This cannot be undone. Type WIPE to confirm:"),
                                QStringLiteral("Wipe all"), AuditLogQuestion::Box{{}, {}, QStringLiteral("WIPE")},
                                parent);
}

}  // namespace vlx
