#include "app/views/ui/dashboard/activity/file_activity_section.h"

#include "app/core/clock.h"
#include "app/track_record/track_record_service.h"
#include "app/ui_kit/basic_controls.h"
#include "app/views/dashboard/activity/file_activity.h"
#include "app/views/dashboard/activity/file_activity_watch.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/activity/activity_rows.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QWidget* heading(std::size_t total) {
    QLabel* count = toneLabel(fileActivityTotalText(total), 12, TextTone::Muted, 400, nullptr, false);
    count->setObjectName(QStringLiteral("fileActivityTotal"));
    return new SectionHeading(QStringLiteral("File activity"), appIcon(QStringLiteral("rename")),
                              QStringLiteral("Rename and relocation history (last 30 days)"), {count});
}

dashboard::StatTile* counterTile(const QString& label, qint64 value, const QString& caption) {
    auto* tile = new dashboard::StatTile({label, QString::number(value), caption});
    tile->setObjectName(QStringLiteral("fileActivityTile ") + label);
    return tile;
}

}  // namespace

QWidget* buildFileActivitySection(DashboardSectionContext& context) {
    auto& watch = context.states.get<FileActivityWatch>(QStringLiteral("file_activity"), context.view);
    watch.watch(context.services.trackRecord, context.redraw);
    const std::shared_ptr<const std::vector<TrackRecordEntry>> entries = watch.newestFirstEntries();
    const QDateTime now = context.services.clock ? context.services.clock->now() : QDateTime::currentDateTime();
    const FileActivity activity = countActivity(*entries, now);

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("file_activity"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(heading(entries->size()));

    column->addWidget(dashboard::statTileRow({
        counterTile(QStringLiteral("Renames"), activity.renames, QStringLiteral("last 30 days")),
        counterTile(QStringLiteral("Moves detected"), activity.moves, QStringLiteral("files relocated on disk")),
        counterTile(QStringLiteral("Undone"), activity.undone, QStringLiteral("changes put back")),
        counterTile(QStringLiteral("Total (30d)"), activity.windowTotal, QStringLiteral("file operations")),
    }));
    if (entries->empty()) return section;

    auto* recentLine = new QHBoxLayout;
    recentLine->addWidget(toneLabel(QStringLiteral("Recent activity"), 13, TextTone::Primary, 700, nullptr, false));
    recentLine->addStretch();
    if (entries->size() > kRecentActivityRows) {
        QPushButton* viewAll = secondaryButton(fileActivityViewAllText(entries->size()));
        viewAll->setObjectName(QStringLiteral("fileActivityViewAll"));
        QObject::connect(viewAll, &QPushButton::clicked, viewAll, [view = QPointer<QWidget>(context.view), entries] {
            if (view) openFileActivityDialog(view, *entries);
        });
        recentLine->addWidget(viewAll);
    }
    column->addLayout(recentLine);
    const std::size_t shown = std::min(entries->size(), kRecentActivityRows);
    for (std::size_t i = 0; i < shown; ++i) column->addWidget(recentActivityRow((*entries)[i]));
    return section;
}

}  // namespace vlx
