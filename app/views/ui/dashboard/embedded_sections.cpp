#include "app/views/ui/dashboard/embedded_sections.h"

#include "app/core/clock.h"
#include "app/media/audio/audio_balance_lists.h"
#include "app/rename/ui/library_diff/library_diff_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QPushButton>

namespace vlx {

QWidget* buildLibraryDiffSection(DashboardSectionContext& context) {
    if (!context.services.database || context.services.clock == nullptr) return nullptr;
    return new LibraryDiffCard(context.services.database, *context.services.clock);
}

QWidget* buildLibraryExplorerSection(DashboardSectionContext&) {
    return new SectionHeading(QStringLiteral("Library Explorer"), appIcon(QStringLiteral("folder-list")),
                              QStringLiteral("The Library Explorer is not part of this version."));
}

QWidget* buildAudioIssuesSection(DashboardSectionContext& context) {
    if (!context.services.database) return nullptr;
    std::vector<QWidget*> trailing;
    QPushButton* open = nullptr;
    if (context.services.goToPage) {
        open = new QPushButton(QStringLiteral("Open Audio quality"));
        open->setObjectName(QStringLiteral("audioIssuesOpen"));
        QObject::connect(open, &QPushButton::clicked, open,
                         [go = context.services.goToPage] { go(QStringLiteral("Audio quality")); });
        trailing.push_back(open);
    }
    auto* heading = new SectionHeading(QStringLiteral("Audio issues"), appIcon(QStringLiteral("media")),
                                       QStringLiteral("Reading the measurements…"), trailing);
    heading->setObjectName(QStringLiteral("audioIssuesCard"));
    auto* flagged =
        new AudioBalanceReportList(context.services.database, AudioBalanceReportList::Kind::flagged, heading);
    QObject::connect(flagged, &AudioBalanceReportList::changed, heading, [heading, flagged] {
        const int count = flagged->count();
        heading->subtitleLabel()->setText(
            count == 0 ? QStringLiteral("No file is flagged for buried dialogue or loudness swings.")
                       : QStringLiteral("%1 %2 flagged for buried dialogue or loudness swings.")
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("file is") : QStringLiteral("files are")));
    });
    return heading;
}

}  // namespace vlx
