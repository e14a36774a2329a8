#pragma once

#include "app/rename/compliance/compliance_result.h"
#include "app/views/dashboard/compliance/compliance_run.h"
#include "app/views/dashboard/integrity/integrity_run.h"
#include "app/views/ui/dashboard/compliance/scan_widgets.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <memory>

namespace vlx {

// The checks the dashboard starts, one of each per view: made, restored from
// the settings and wired to the view's notices and redraws on first use, and
// told the library's current file count on every draw.
ComplianceRun& complianceRunOf(DashboardSectionContext& context);
IntegrityRun& integrityRunOf(DashboardSectionContext& context);

// The naming result the program shares now, or none.
std::shared_ptr<const ComplianceResult> currentComplianceResult(const DashboardSectionContext& context);

// The run controls of each check, for a button or a header.
ScanRunSpec complianceRunSpec(DashboardSectionContext& context, const QString& label);
ScanRunSpec integrityRunSpec(DashboardSectionContext& context, const QString& label);

// The colour of a compliance state.
HealthTone complianceTone(const ComplianceResult* result);

}  // namespace vlx
