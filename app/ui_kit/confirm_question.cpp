#include "app/ui_kit/confirm_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace vlx {

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& cancel,
                  const QString& accept, Qt::TextFormat format) {
    // On the heap and watched: a parent deleted while the question is open
    // deletes the box with it, and a box on the stack would be deleted twice.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box->setTextFormat(format);
    QPushButton* no = box->addButton(cancel, QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(accept, QMessageBox::AcceptRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    box->exec();
    if (!box) return false;
    const bool confirmed = box->clickedButton() == yes;
    delete box;
    return confirmed;
}

bool pageStillShown(const QPointer<QWidget>& page) {
    return page && page->isVisible();
}

}  // namespace vlx
