#include "app/views/ui/dashboard/activity/activity_rows.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* kindMark(ActivityKind kind) {
    auto* mark = new QLabel(activityKindMark(kind));
    mark->setObjectName(QStringLiteral("activityKindMark"));
    mark->setFixedWidth(22);
    mark->setAlignment(Qt::AlignCenter);
    new RestyleHook(mark, [mark, kind] {
        mark->setStyleSheet(
            QStringLiteral("color: %1; font-size: 15px;").arg(activityKindColor(kind, paletteOf(mark)).name()));
    });
    return mark;
}

ElidedLabel* elided(const QString& text, QWidget* parent) {
    return new ElidedLabel(text, 1, parent);
}

}  // namespace

QString activityKindMark(ActivityKind kind) {
    switch (kind) {
        case ActivityKind::Move:
            return QStringLiteral("\u21C4");
        case ActivityKind::Rename:
            return QStringLiteral("Aa");
        case ActivityKind::Other:
            break;
    }
    return QStringLiteral("\u270E");
}

QColor activityKindColor(ActivityKind kind, const AppPalette& palette) {
    const bool dark = palette.isDark();
    switch (kind) {
        case ActivityKind::Move:
            return QColor(dark ? 0x93C5FD : 0x1E40AF);
        case ActivityKind::Rename:
            return QColor(dark ? 0x5EEAD4 : 0x115E59);
        case ActivityKind::Other:
            break;
    }
    return palette.textSecondaryColor();
}

QWidget* recentActivityRow(const TrackRecordEntry& entry) {
    PaintedPanel* row = surfaceTile(6);
    row->setObjectName(QStringLiteral("recentActivityRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(8);
    line->addWidget(kindMark(activityKindOf(entry.changeType)));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    ElidedLabel* title = elided(activityTitle(entry), row);
    title->setObjectName(QStringLiteral("activityTitle"));
    texts->addWidget(title);
    if (const auto folders = activityFolderLine(entry)) {
        ElidedLabel* folderLine = elided(*folders, row);
        folderLine->setObjectName(QStringLiteral("activityFolders"));
        new RestyleHook(folderLine, [folderLine] {
            folderLine->setStyleSheet(
                QStringLiteral("color: %1; font-size: 11px;").arg(paletteOf(folderLine).textMutedColor().name()));
        });
        texts->addWidget(folderLine);
    }
    line->addLayout(texts, 1);

    QLabel* date = toneLabel(activityDate(entry.changedAt), 11, TextTone::Muted, 400, nullptr, false);
    date->setObjectName(QStringLiteral("activityDate"));
    line->addWidget(date);
    if (entry.revertedAt) {
        QLabel* undone = toneLabel(QStringLiteral("\u21B6"), 13, TextTone::Muted, 400, nullptr, false);
        undone->setObjectName(QStringLiteral("activityUndoneMark"));
        undone->setToolTip(QStringLiteral("Undone"));
        line->addWidget(undone);
    }
    return row;
}

}  // namespace vlx
