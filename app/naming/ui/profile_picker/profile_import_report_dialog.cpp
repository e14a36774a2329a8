/*
 * Builds and opens the dialog that reports on a profile import, from the title, text and error
 * lines of a ready-made report.
 */
#include "app/naming/ui/profile_picker/profile_import_report_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

void showProfileImportReport(QWidget* parent, const ProfileImportReport& report) {
    // Allocated on the heap because the function returns while the dialog is still open.
    // WA_DeleteOnClose then frees it, and the labels and the button go with it as its children.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("profile-import-report"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(report.title);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(toneLabel(report.title, 16, TextTone::Primary, 600, dialog, false));
    auto* summary = plainLabel(report.text, dialog);
    summary->setObjectName(QStringLiteral("profile-import-report-text"));
    summary->setWordWrap(true);
    column->addWidget(summary);
    const QColor danger = paletteOf(parent).dangerTextColor();
    // Without error lines the loop adds nothing, and the dialog is just title, summary and button.
    // The error labels share one object name, so a search by name can find several.
    for (const QString& line : report.errorLines) {
        auto* error = plainLabel(line, dialog);
        error->setObjectName(QStringLiteral("profile-import-report-error"));
        error->setWordWrap(true);
        setTextColour(error, danger);
        column->addWidget(error);
    }
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    auto* close = secondaryButton(QStringLiteral("Close"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    foot->addWidget(close);
    column->addLayout(foot);
    // open() returns at once, so the caller goes on without waiting for the user.
    dialog->open();
}

}  // namespace vlx
