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

using In = DashboardInput;

struct RegisteredSection {
    DashboardSectionBuilder build;
    DashboardInputs reads;
};

// One line per section whose body is built, with what it is drawn from; a
// section's owner adds its line. A section that follows its own source
// (maintenance, the library diff) reads none of the view's inputs.
const std::map<QString, RegisteredSection>& sectionBuilders() {
    constexpr DashboardInputs lists = DashboardInputs(In::episodes) | In::films;
    static const std::map<QString, RegisteredSection> builders = {
        {QStringLiteral("next_actions"), {&buildNextStepsSection, lists | In::summary | In::naming | In::sectionState}},
        {QStringLiteral("maintenance"), {&buildMaintenanceSection, {}}},
        {QStringLiteral("library_stats"), {&buildLibraryStatsSection, lists | In::summary | In::snapshots}},
        {QStringLiteral("library_diff"), {&buildLibraryDiffSection, {}}},
        {QStringLiteral("library_explorer"), {&buildLibraryExplorerSection, lists}},
        {QStringLiteral("audio_issues"), {&buildAudioIssuesSection, {}}},
        {QStringLiteral("media_quality"), {&buildMediaQualitySection, lists | In::summary | In::sectionState}},
        {QStringLiteral("metadata_servers"),
         {&buildMetadataServersSection, DashboardInputs(In::summary) | In::sectionState}},
        {QStringLiteral("content_timeline"), {buildContentTimelineSection, lists | In::sectionState}},
        {QStringLiteral("file_activity"), {buildFileActivitySection, In::sectionState}},
        {QStringLiteral("library_growth"),
         {buildLibraryGrowthSection, DashboardInputs(In::summary) | In::snapshots | In::sectionState}},
        {QStringLiteral("compliance_detail"), {buildComplianceDetailSection, kEveryDashboardInput}},
        {QStringLiteral("library_health"),
         {buildLibraryHealthSection, lists | In::summary | In::naming | In::sectionState}},
    };
    return builders;
}

}  // namespace

DashboardSectionBuilder dashboardSectionBuilder(const QString& sectionId) {
    const auto found = sectionBuilders().find(sectionId);
    return found == sectionBuilders().end() ? DashboardSectionBuilder{} : found->second.build;
}

DashboardInputs dashboardSectionReads(const QString& sectionId) {
    const auto found = sectionBuilders().find(sectionId);
    return found == sectionBuilders().end() ? DashboardInputs{} : found->second.reads;
}

QWidget* buildCustomCard(const DashboardCard& card, DashboardSectionContext& context) {
    return buildCustomCardOfType(card, context);
}

}  // namespace vlx
