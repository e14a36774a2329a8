#pragma once

#include "app/automation/notifications/notification_endpoints.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vlx {

// One endpoint of the list in a bordered box: its type icon, its name (the
// address as tooltip), the details line and the test, edit and remove
// buttons.
class EndpointRow : public QFrame {
    Q_OBJECT

public:
    struct Actions {
        // None: "Test" is shown disabled with the reason.
        std::function<void()> test;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    EndpointRow(const NotificationEndpoint& endpoint, Actions actions, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    QLabel* detailsLabel() const { return details_; }

private:
    QLabel* name_;
    QLabel* details_;
};

}  // namespace vlx
