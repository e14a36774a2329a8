#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace vlx {

// The centred panel of a screen with nothing to show at all: an icon (48), a
// title (14, semibold), a message below it (12, secondary) and an optional
// action below that, at most 480 wide.
class EmptyStatePanel : public QWidget {
    Q_OBJECT
public:
    EmptyStatePanel(const QIcon& icon, const QString& title, const QString& message, QWidget* parent = nullptr);
    // Places the action (a button, usually) under the message; the panel takes it.
    void setAction(QWidget* action);

private:
    QWidget* column_ = nullptr;
};

}  // namespace vlx
