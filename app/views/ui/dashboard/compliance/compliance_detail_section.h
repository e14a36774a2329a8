#pragma once

#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

// The "compliance_detail" section: how well the file names follow the naming
// rules, the deviating files with their expected names, the naming check's
// run and sending every deviating file to the Switching Yard.
QWidget* buildComplianceDetailSection(DashboardSectionContext& context);

}  // namespace vlx
