#pragma once

#include "app/naming/compliance/compliance_result.h"
#include "app/views/dashboard/compliance/compliance_run.h"
#include "app/views/dashboard/integrity/integrity_run.h"
#include "app/views/ui/dashboard/compliance/scan_widgets.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <functional>
#include <memory>
#include <optional>

namespace vlx {

// The checks the dashboard starts, one of each per view: made, restored from
// the settings and wired to the view's notices and redraws on first use, and
// told the library's current file count on every draw.
ComplianceRun& complianceRunOf(DashboardSectionContext& context);
IntegrityRun& integrityRunOf(DashboardSectionContext& context);

// The naming result the program shares now, or none.
std::shared_ptr<const ComplianceResult> currentComplianceResult(const DashboardSectionContext& context);
// Its overview, or the cached result's while only that is read; none without either.
std::optional<ComplianceOverview> currentComplianceOverview(const DashboardSectionContext& context);
enum class ComplianceListStatus { held, reading, unreadable };
struct ComplianceList {
    ComplianceListStatus status = ComplianceListStatus::reading;
    std::shared_ptr<const ComplianceResult> result;  // only when held
};
// The result for a section that shows its list: while only the overview is
// held, the cache is read once for this view (the section draws again when the
// result is in, or when the cache turned out to hold none).
ComplianceList complianceResultForList(DashboardSectionContext& context);
// Calls `use` with the whole result: at once when it is held, else once the
// cache has been read; a notice on `view` when the cache holds none.
void withComplianceResult(QWidget* view, const DashboardServices& services,
                          std::function<void(const std::shared_ptr<const ComplianceResult>&)> use);

// The run controls of each check, for a button or a header.
ScanRunSpec complianceRunSpec(DashboardSectionContext& context, const QString& label);
ScanRunSpec integrityRunSpec(DashboardSectionContext& context, const QString& label);

// The colour of a compliance state.
HealthTone complianceTone(const std::optional<ComplianceOverview>& result);

}  // namespace vlx
