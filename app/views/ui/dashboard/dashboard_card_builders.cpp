#include "app/views/ui/dashboard/dashboard_card_builders.h"

#include "app/views/ui/dashboard/quality/media_quality_section.h"
#include "app/views/ui/dashboard/servers/metadata_servers_section.h"

#include <map>

namespace vlx {
namespace {

// One line per section whose body is built; a section's owner adds its line.
const std::map<QString, DashboardSectionBuilder>& sectionBuilders() {
    static const std::map<QString, DashboardSectionBuilder> builders = {
        {QStringLiteral("media_quality"), &buildMediaQualitySection},
        {QStringLiteral("metadata_servers"), &buildMetadataServersSection},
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
