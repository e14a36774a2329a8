#include "app/rename/ui/confirm_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace vlx {

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& cancel,
                  const QString& accept) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* no = box.addButton(cancel, QMessageBox::RejectRole);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool pageStillShown(const QPointer<QWidget>& page) {
    return page && page->isVisible();
}

}  // namespace vlx
