#pragma once

#include "app/shell/online_status.h"
#include "app/ui_kit/painted_panel.h"

class QLabel;

namespace vlx {

class AppController;

// The amber pill of the title bar that says the application is offline or
// that its look-ups are off; hidden otherwise. Follows the controller.
class OnlineStatusChip : public PaintedPanel {
    Q_OBJECT
public:
    explicit OnlineStatusChip(AppController& controller, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }

private:
    void refresh();
    void restyle();

    AppController& controller_;
    OnlineStatus status_ = OnlineStatus::hidden;
    QLabel* icon_;
    QLabel* label_;
};

}  // namespace vlx
