#include "app/views/ui/dashboard/dashboard_card_builders.h"

#include "app/views/ui/dashboard/compliance/compliance_detail_section.h"
#include "app/views/ui/dashboard/issues/library_health_section.h"

#include <map>

namespace vlx {
namespace {

// One line per section whose body is built; a section's owner adds its line.
const std::map<QString, DashboardSectionBuilder>& sectionBuilders() {
    static const std::map<QString, DashboardSectionBuilder> builders = {
        {QStringLiteral("compliance_detail"), buildComplianceDetailSection},
        {QStringLiteral("library_health"), buildLibraryHealthSection},
    };
    return builders;
}

}  // namespace

DashboardSectionBuilder dashboardSectionBuilder(const QString& sectionId) {
    const auto found = sectionBuilders().find(sectionId);
    return found == sectionBuilders().end() ? DashboardSectionBuilder{} : found->second;
}

QWidget* buildCustomCard(const DashboardCard&, DashboardSectionContext&) {
    return nullptr;
}

}  // namespace vlx
