#pragma once

#include "app/views/dashboard/next_steps.h"

class QWidget;

namespace vlx {

struct DashboardSectionContext;

// "Next steps": what the figures say needs doing, each with a button to the
// screen where it is done, or an all-clear card when nothing does.
QWidget* buildNextStepsSection(DashboardSectionContext& context);

// The card for a list of steps.
QWidget* buildNextStepsCard(const std::vector<NextStepItem>& items);
// One step: its icon, title, description and button.
QWidget* nextStepRow(const NextStepItem& item);

}  // namespace vlx
