#pragma once

#include "app/ui_kit/painted_panel.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace vlx {
class ProgressRing;
}

namespace vlx::tools {

class ToolUpdateChecks;
struct ToolUpdateNotice;

// The Switching Yard's banner of the tool updates: that components were
// updated (information), or that a security update waits, with "Update now"
// (warning). "Dismiss for this session" hides it until the next notice.
// Takes no space while there is nothing to tell.
class ToolUpdateBanner : public PaintedPanel {
    Q_OBJECT
public:
    explicit ToolUpdateBanner(ToolUpdateChecks& checks, QWidget* parent = nullptr);

private:
    void showNotice(const ToolUpdateNotice& notice);
    void updateNow();
    void restyle();

    ToolUpdateChecks& checks_;
    QLabel* text_;
    ProgressRing* ring_;  // beside "Updating…" while busy
    QPushButton* update_;
    QToolButton* dismiss_;
    bool busy_ = false;
    bool warning_ = false;
};

}  // namespace vlx::tools
