#pragma once

#include "app/ui_kit/painted_panel.h"

class QLabel;

namespace vlx {

class IndexingBannerState;
class ProgressRing;

// The information notice shown while library roots are being scanned: what
// is being indexed and how many items were found so far, with a spinner; a
// paused text and no spinner while a video plays. Takes no space while no
// scan runs.
class IndexingStatusBanner : public PaintedPanel {
    Q_OBJECT
public:
    explicit IndexingStatusBanner(IndexingBannerState& state, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* textLabel() const { return text_; }
    ProgressRing* spinner() const { return spinner_; }

private:
    void showBanner();
    void restyle();

    IndexingBannerState& state_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    ProgressRing* spinner_;
};

}  // namespace vlx
