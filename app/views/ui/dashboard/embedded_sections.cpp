#include "app/views/ui/dashboard/embedded_sections.h"

#include "app/core/clock.h"
#include "app/rename/ui/library_diff/library_diff_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

QWidget* buildLibraryDiffSection(DashboardSectionContext& context) {
    if (!context.services.database || context.services.clock == nullptr) return nullptr;
    return new LibraryDiffCard(context.services.database, *context.services.clock);
}

QWidget* buildLibraryExplorerSection(DashboardSectionContext&) {
    return new SectionHeading(QStringLiteral("Library Explorer"), appIcon(QStringLiteral("folder-list")),
                              QStringLiteral("The Library Explorer is not part of this version."));
}

QWidget* buildAudioIssuesSection(DashboardSectionContext&) {
    auto* placeholder = new QWidget;
    placeholder->setFixedSize(0, 0);
    return placeholder;
}

}  // namespace vlx
