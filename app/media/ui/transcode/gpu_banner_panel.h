#pragma once

#include "app/media/transcode/shrink_convert_texts.h"
#include "app/ui_kit/painted_panel.h"

class QLabel;

namespace vlx {

// The bar under the Shrink & Convert title that says what this computer's
// graphics card encodes: a success bar, or a warning bar without a usable one.
class GpuBannerPanel : public PaintedPanel {
    Q_OBJECT
public:
    explicit GpuBannerPanel(GpuBanner banner, QWidget* parent = nullptr);

private:
    void restyle();

    GpuBanner banner_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
};

}  // namespace vlx
