#include "app/views/dashboard/dashboard_sections.h"

namespace vlx {

const std::vector<DashboardSection>& dashboardSections() {
    static const std::vector<DashboardSection> sections = {
        {QStringLiteral("next_actions"), QStringLiteral("Next steps")},
        {QStringLiteral("maintenance"), QStringLiteral("Maintenance")},
        {QStringLiteral("library_stats"), QStringLiteral("Library stats")},
        {QStringLiteral("library_diff"), QStringLiteral("Library changes")},
        {QStringLiteral("library_health"), QStringLiteral("Issues & compliance")},
        {QStringLiteral("audio_issues"), QStringLiteral("Audio issues")},
        {QStringLiteral("media_quality"), QStringLiteral("Media quality")},
        {QStringLiteral("metadata_servers"), QStringLiteral("Metadata & servers")},
        {QStringLiteral("library_growth"), QStringLiteral("Library growth")},
        {QStringLiteral("content_timeline"), QStringLiteral("Content timeline")},
        {QStringLiteral("file_activity"), QStringLiteral("File activity")},
        {QStringLiteral("library_explorer"), QStringLiteral("Library Explorer")},
        {QStringLiteral("compliance_detail"), QStringLiteral("Compliance details")},
    };
    return sections;
}

std::optional<DashboardSection> dashboardSection(const QString& id) {
    for (const DashboardSection& section : dashboardSections()) {
        if (section.id == id) return section;
    }
    return std::nullopt;
}

}  // namespace vlx
