#pragma once

#include <QString>

#include <functional>

namespace vlx {

struct DashboardSectionContext;

// The tap action that opens the drill-down list over the rows the section
// was built with that belong to one breakdown entry (`matchesBreakdownFilter`
// of `field` and `value`), headed "<title> (<N> files)". It outlives the
// redraw that made it: it keeps the rows and the opener of the moment it was
// made.
std::function<void()> breakdownDrillDownAction(const DashboardSectionContext& context, const QString& title,
                                               const QString& field, const QString& value);

}  // namespace vlx
