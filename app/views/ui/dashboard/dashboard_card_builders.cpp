#include "app/views/ui/dashboard/dashboard_card_builders.h"

#include "app/views/ui/dashboard/activity/file_activity_section.h"
#include "app/views/ui/dashboard/cards/custom_cards.h"
#include "app/views/ui/dashboard/compliance/compliance_detail_section.h"
#include "app/views/ui/dashboard/embedded_sections.h"
#include "app/views/ui/dashboard/growth/library_growth_section.h"
#include "app/views/ui/dashboard/issues/library_health_section.h"
#include "app/views/ui/dashboard/quality/media_quality_section.h"
#include "app/views/ui/dashboard/sections/library_stats_section.h"
#include "app/views/ui/dashboard/sections/maintenance_section.h"
#include "app/views/ui/dashboard/sections/next_steps_section.h"
#include "app/views/ui/dashboard/servers/metadata_servers_section.h"
#include "app/views/ui/dashboard/timeline/content_timeline_section.h"

#include <map>

namespace vlx {
namespace {

// One line per section whose body is built; a section's owner adds its line.
const std::map<QString, DashboardSectionBuilder>& sectionBuilders() {
    static const std::map<QString, DashboardSectionBuilder> builders = {
        {QStringLiteral("next_actions"), &buildNextStepsSection},
        {QStringLiteral("maintenance"), &buildMaintenanceSection},
        {QStringLiteral("library_stats"), &buildLibraryStatsSection},
        {QStringLiteral("library_diff"), &buildLibraryDiffSection},
        {QStringLiteral("library_explorer"), &buildLibraryExplorerSection},
        {QStringLiteral("audio_issues"), &buildAudioIssuesSection},
        {QStringLiteral("media_quality"), &buildMediaQualitySection},
        {QStringLiteral("metadata_servers"), &buildMetadataServersSection},
        {QStringLiteral("content_timeline"), buildContentTimelineSection},
        {QStringLiteral("file_activity"), buildFileActivitySection},
        {QStringLiteral("library_growth"), buildLibraryGrowthSection},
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

QWidget* buildCustomCard(const DashboardCard& card, DashboardSectionContext& context) {
    return buildCustomCardOfType(card, context);
}

}  // namespace vlx
