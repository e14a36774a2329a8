#pragma once

#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/shrink_estimate.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>
#include <optional>

class QToolButton;

namespace vlx {

// The estimate line of a card: "Reading the file…" without a projection, the
// note (or "No saving") below 1 %, else "About 1.20 GB (−35%), an estimate".
QString projectionLine(const std::optional<ShrinkProjection>& projection);
// Whether the profile encodes on the graphics card here.
bool encodesOnGraphicsCard(const TranscodeProfile& profile, const GpuCapabilityReport& report);

// One profile in the one-file Shrink & Convert dialog: what it does, where it
// encodes, about how big the file comes out, and a star for the default.
class ProfileEstimateCard : public PaintedPanel {
    Q_OBJECT
public:
    ProfileEstimateCard(const TranscodeProfile& profile, bool selected, bool isDefault,
                        const std::optional<ShrinkProjection>& projection, const GpuCapabilityReport& report,
                        std::function<void()> onSelect, std::function<void()> onToggleDefault,
                        QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void restyle();

    bool selected_;
    bool isDefault_;
    std::function<void()> onSelect_;
    QToolButton* star_;
};

}  // namespace vlx
