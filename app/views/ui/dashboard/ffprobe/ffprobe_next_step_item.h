#pragma once

#include <QWidget>

namespace vlx {

struct DashboardSectionContext;
class FfprobeStepState;

// The first item of "Next steps" when FFprobe is missing or files wait for
// their file data; nothing otherwise (also while the presence check has not
// answered). The state behind it lives as long as the dashboard view and
// asks it to draw again when the answer or the pending count changes.
QWidget* buildFfprobeNextStep(DashboardSectionContext& context);

// The state the item reads, made on first use; the next steps card may read
// `nextStep()` from it to draw the item in its own style.
FfprobeStepState& ffprobeStepState(DashboardSectionContext& context);

}  // namespace vlx
