#pragma once

#include <QWidget>

namespace vlx {

struct DashboardSectionContext;
class FfprobeStepState;

// What the first item of "Next steps" reads: whether FFprobe is there and how
// many files wait for their file data. Made on first use, it lives as long as
// the dashboard view and asks it to draw again when either changes.
FfprobeStepState& ffprobeStepState(DashboardSectionContext& context);

}  // namespace vlx
