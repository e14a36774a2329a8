/*
 * Turns a breakdown entry into a tap action that captures the opener, the rows and the filter by
 * value, so it needs nothing from the context later. The request is built only on tap.
 */
#include "app/views/ui/dashboard/blocks/breakdown_drill_down.h"

#include "app/views/dashboard/breakdown_filter.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

std::function<void()> breakdownDrillDownAction(const DashboardSectionContext& context, const QString& title,
                                               const QString& field, const QString& value) {
    return [open = context.openDrillDown, episodes = context.figures.episodes, films = context.figures.films, title,
            field, value] {
        // With an empty opener the tap does nothing.
        if (open) open(breakdownDrillDownRequest(title, field, value, episodes, films));
    };
}

}  // namespace vlx
