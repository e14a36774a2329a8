/*
 * Lays out the question from top to bottom, with a bold title, one label per line and the closing
 * paragraph, and maps its two buttons to the dialog's accepted and rejected results.
 */
#include "app/shell/ui/running_work_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* wrappedPlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Keeps Qt from detecting markup in the text: a job named "<b>x</b>" is shown with its tags,
    // not in bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

RunningWorkDialog::RunningWorkDialog(const RunningWorkQuestion& question, QWidget* parent) : QDialog(parent) {
    setWindowTitle(question.title);
    setMaximumSize(368, 756);
    auto* layout = new QVBoxLayout(this);
    auto* title = wrappedPlainLabel(question.title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    for (const QString& line : question.lines) layout->addWidget(wrappedPlainLabel(line, this));
    layout->addSpacing(12);
    layout->addWidget(wrappedPlainLabel(question.paragraph, this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* keep = buttons->addButton(QStringLiteral("Keep working"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Close anyway"), QDialogButtonBox::AcceptRole);
    // Enter chooses to keep working, and Escape rejects the dialog, which means the same; closing
    // anyway takes a deliberate choice.
    keep->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace vlx
