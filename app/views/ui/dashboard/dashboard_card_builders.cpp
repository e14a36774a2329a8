#include "app/views/ui/dashboard/dashboard_card_builders.h"

#include "app/views/ui/dashboard/activity/file_activity_section.h"
#include "app/views/ui/dashboard/timeline/content_timeline_section.h"

#include <map>

namespace vlx {
namespace {

// One line per section whose body is built; a section's owner adds its line.
const std::map<QString, DashboardSectionBuilder>& sectionBuilders() {
    static const std::map<QString, DashboardSectionBuilder> builders = {
        {QStringLiteral("content_timeline"), buildContentTimelineSection},
        {QStringLiteral("file_activity"), buildFileActivitySection},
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
