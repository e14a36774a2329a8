#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

// The custom cards a page can hold, each in the common card frame. They read
// the summary, the row lists and the last naming-check result the view holds
// and store nothing of their own in the card.

QWidget* buildStatCard(const DashboardCard& card, DashboardSectionContext& context);
QWidget* buildTopListCard(const DashboardCard& card, DashboardSectionContext& context);
QWidget* buildChartCard(const DashboardCard& card, DashboardSectionContext& context);
QWidget* buildChipCloudCard(const DashboardCard& card, DashboardSectionContext& context);
// A card of a type this build does not know: it says so and stays on its
// page unchanged, for a later build that knows it.
QWidget* buildUnsupportedCard(const DashboardCard& card);

// The card of `card.cardType` (exact, case included), else the unsupported card.
QWidget* buildCustomCardOfType(const DashboardCard& card, DashboardSectionContext& context);

}  // namespace vlx
