#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

// The body of the registered section of this id (exact, case-sensitive), or
// none for an id nothing is registered under.
DashboardSectionBuilder dashboardSectionBuilder(const QString& sectionId);

// The widget of a custom card (any type other than "sectionWidget"), or
// nothing.
QWidget* buildCustomCard(const DashboardCard& card, DashboardSectionContext& context);

}  // namespace vlx
