/*
 * Shows a count of maintenance jobs needing attention and hides itself at zero. Each
 * revisionChanged from the scheduler leads to refresh, which reads the status anew instead of
 * keeping a tally. The scheduler and settings are held by reference and must outlive the badge.
 */
#include "app/naming/ui/small/failed_jobs_badge.h"

#include "app/core/maintenance_scheduler.h"
#include "app/core/maintenance_status.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

namespace vlx {

FailedJobsBadge::FailedJobsBadge(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                                 QWidget* parent)
    : QLabel(parent), scheduler_(scheduler), settings_(settings) {
    setObjectName(QStringLiteral("failedJobsBadge"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    connect(&scheduler_, &BackgroundMaintenanceScheduler::revisionChanged, this, [this] { refresh(); });
    new RestyleHook(this, [this] { restyle(); });
    // The signal reports later changes, so the first count has to be read here.
    refresh();
}

void FailedJobsBadge::refresh() {
    const int failed = readMaintenanceStatus(settings_, scheduler_.jobIds()).jobsNeedingAttention;
    setText(QString::number(failed));
    setVisible(failed > 0);
}

void FailedJobsBadge::restyle() {
    const QColor fill = paletteOf(this).isDark() ? QColor(0xFF, 0xB0, 0xA6) : QColor(0x96, 0x12, 0x12);
    setFont(fontOfSize(10, QFont::DemiBold));
    // The text colour is derived from the fill, so changing either red needs no second edit.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 7px; padding: 0px 5px; }")
                      .arg(cssColor(fill), cssColor(textColorOn(fill))));
}

}  // namespace vlx
