/*
 * Builds a small modal form around one text box, whose accept and reject results tell the caller
 * whether to go on.
 */
#include "app/views/ui/dashboard/explorer/explorer_name_dialog.h"

#include "app/home_media/explorer/explorer_views.h"
#include "app/ui_kit/basic_controls.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

ExplorerNameDialog::ExplorerNameDialog(const QString& title, const QString& confirm, const QString& name,
                                       QWidget* parent)
    : QDialog(parent), box_(new QLineEdit(name, this)) {
    setObjectName(QStringLiteral("explorerNameDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(title, 15, TextTone::Primary, 600, this));
    box_->setPlaceholderText(QStringLiteral("Name this view"));
    // The limit cuts the starting name too: QLineEdit shortens text that is already in the box
    // when it is longer than the limit.
    box_->setMaxLength(kExplorerViewNameLimit);
    layout->addWidget(box_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* ok = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box_, &QLineEdit::returnPressed, this, &QDialog::accept);
    layout->addWidget(buttons);
    // With the focus here from the start, the user can type a name and press Enter without
    // touching the mouse.
    box_->setFocus();
}

// Gives the text as typed, spaces and all. The card's save and rename trim it and stop when
// nothing is left.
QString ExplorerNameDialog::name() const {
    return box_->text();
}

}  // namespace vlx
