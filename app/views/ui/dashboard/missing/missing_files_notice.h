#pragma once

#include "app/views/dashboard/missing/smart_purge_run.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

// The view's Smart Purge run, wired to its notices and redraws on first use.
SmartPurgeRun& smartPurgeRunOf(DashboardSectionContext& context);

// The box over library rows whose files are missing on disk, with "Run Smart
// Purge" while some still need review; an empty, zero-size widget when no
// file is missing.
QWidget* buildMissingFilesNotice(DashboardSectionContext& context);

}  // namespace vlx
