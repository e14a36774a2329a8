#pragma once

#include <QPointer>
#include <QString>
#include <Qt>

class QWidget;

namespace vlx {

// A question the user answers with one of two buttons; "cancel" is the
// default, and closing the dialog any other way answers it too. True only for
// "accept", and never when the parent went away while the question was open.
bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& cancel,
                  const QString& accept, Qt::TextFormat format = Qt::PlainText);

// Whether the page that asked is still there and shown, so that an answer
// that arrives later is worth acting on.
bool pageStillShown(const QPointer<QWidget>& page);

}  // namespace vlx
