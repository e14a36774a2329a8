#pragma once

#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

// The "library_health" section, "Issues & compliance": missing files, the
// naming state and the files' integrity in one place, with both checks' runs,
// the drill-downs of the files behind the figures, sending changed files to
// the Switching Yard and the way to the "Unreadable files" tab of Cleanup.
QWidget* buildLibraryHealthSection(DashboardSectionContext& context);

}  // namespace vlx
