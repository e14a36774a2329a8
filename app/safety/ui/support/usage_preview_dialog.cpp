/*
 * Shows a JSON text handed in by the caller in a read-only box with a Close button; the dialog
 * itself neither builds the text nor sends it.
 */
#include "app/safety/ui/support/usage_preview_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vlx::support {

UsagePreviewDialog::UsagePreviewDialog(const QString& snapshotJson, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("What would be sent right now"));
    setObjectName(QStringLiteral("usage-preview-dialog"));
    resize(560, 480);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("This is the exact JSON your install would post on the next weekly "
                                               "check, if usage stats are on. Pressing Close does NOT send it."),
                                13, TextTone::Secondary, 400, this));
    auto* text = new QPlainTextEdit(snapshotJson, this);
    text->setObjectName(QStringLiteral("usage-preview-json"));
    text->setReadOnly(true);
    // A fixed-width font keeps the indentation of the JSON lined up.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it raises `rejected` and not `accepted`; without
    // this connection pressing it would leave the dialog open.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

}  // namespace vlx::support
