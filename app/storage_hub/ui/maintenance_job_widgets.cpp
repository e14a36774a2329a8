#include "app/storage_hub/ui/maintenance_job_widgets.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QPushButton>

namespace vlx {

JobLook lookOf(const MaintenanceJobStatus& job) {
    if (job.running) return JobLook::running;
    if (!job.lastRun) return JobLook::neverRan;
    return job.lastRun->ok ? JobLook::ranFine : JobLook::failed;
}

QLabel* maintenanceStatusSymbol(JobLook look) {
    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("maintenance-status-symbol"));
    // The symbol follows the theme on its own: a redraw of the page would
    // restyle every row again.
    new RestyleHook(symbol, [symbol, look] {
        const AppPalette palette = paletteOf(symbol);
        const qreal ratio = symbol->devicePixelRatioF();
        switch (look) {
            case JobLook::running:
                symbol->setPixmap(tintedPixmap(appIcon(QStringLiteral("sync")), palette.cautionIconColor(), 13, ratio));
                return;
            case JobLook::neverRan:
                symbol->setPixmap(glyphPixmap(Glyph::Success, palette.textMutedColor(), 13, ratio));
                return;
            case JobLook::failed:
                symbol->setPixmap(glyphPixmap(Glyph::Error, palette.errorTextColor(), 13, ratio));
                return;
            case JobLook::ranFine:
                symbol->setPixmap(glyphPixmap(Glyph::Success, palette.successColor(), 13, ratio));
                return;
        }
    });
    return symbol;
}

QPushButton* maintenanceRunButton(BackgroundMaintenanceScheduler& scheduler, const MaintenanceJobStatus& job) {
    QPushButton* button = secondaryButton(job.running                       ? QStringLiteral("Running…")
                                          : job.lastRun && !job.lastRun->ok ? QStringLiteral("Run again")
                                                                            : QStringLiteral("Run now"));
    button->setObjectName(QStringLiteral("run-") + job.id);
    button->setEnabled(!job.running);
    button->setToolTip(job.running ? QStringLiteral("Running now. The Processing panel shows its progress.")
                                   : QStringLiteral("Start ") + job.label +
                                         QStringLiteral(" now instead of waiting for its next scheduled run"));
    QObject::connect(button, &QPushButton::clicked, button, [&scheduler, id = job.id] { scheduler.runJobNow(id); });
    return button;
}

}  // namespace vlx
