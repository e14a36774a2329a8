#include "app/storage_hub/ui/maintenance_status_body.h"

#include "app/storage_hub/ui/maintenance_job_widgets.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString labelAndStatus(const MaintenanceJobStatus& job, const QDateTime& now) {
    return job.label + QStringLiteral(" · ") + maintenanceJobStatusText(job, now);
}

QWidget* failingJobRow(BackgroundMaintenanceScheduler& scheduler, const MaintenanceJobStatus& job,
                       const QDateTime& now) {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("job-") + job.id);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(maintenanceStatusSymbol(lookOf(job)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(toneLabel(labelAndStatus(job, now), 12, TextTone::Primary, 600));
    if (!job.running && job.lastRun->error) texts->addWidget(new ErrorDetailsRow(*job.lastRun->error, 10));
    row->addLayout(texts, 1);
    row->addWidget(maintenanceRunButton(scheduler, job), 0, Qt::AlignTop);
    return frame;
}

QWidget* openMaintenanceFooter(std::size_t jobCount, std::function<void()> openMaintenance) {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 4, 0, 0);
    QPushButton* open = secondaryButton(QStringLiteral("Open Maintenance"));
    open->setObjectName(QStringLiteral("open-maintenance"));
    open->setToolTip(QStringLiteral("The Maintenance section in the Corvanta rail"));
    new RestyleHook(open,
                    [open] { open->setIcon(glyphIcon(Glyph::ArrowRight, paletteOf(open).textPrimaryColor(), 12)); });
    QObject::connect(open, &QPushButton::clicked, open, [go = std::move(openMaintenance)] {
        if (go) go();
    });
    row->addWidget(open);
    QLabel* about = toneLabel(QStringLiteral("All %1 jobs, what each last did, and Run now").arg(jobCount), 11,
                              TextTone::Secondary);
    row->addWidget(about, 1);
    return footer;
}

}  // namespace

QWidget* statusLine(const QString& label, const QString& value) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("status-line"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* name = toneLabel(label, 12, TextTone::Secondary, 400, nullptr, false);
    name->setObjectName(QStringLiteral("status-line-label"));
    new RestyleHook(name, [name] { name->setFixedWidth(px(90 * scaleFactorOf(name))); });
    row->addWidget(name, 0, Qt::AlignTop);
    QLabel* shown = toneLabel(value, 12, TextTone::Primary);
    shown->setObjectName(QStringLiteral("status-line-value"));
    row->addWidget(shown, 1);
    return line;
}

QWidget* maintenanceStatusBody(BackgroundMaintenanceScheduler& scheduler, const std::vector<MaintenanceJobStatus>& jobs,
                               const QDateTime& now, std::function<void()> openMaintenance) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("maintenance-status-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const MaintenanceJobStatus& job : failingJobs(jobs)) {
        column->addWidget(failingJobRow(scheduler, job, now));
        column->addSpacing(4);
    }
    const std::optional<MaintenanceJobStatus> last = lastFinishedJob(jobs);
    column->addWidget(statusLine(QStringLiteral("Last run"),
                                 last ? labelAndStatus(*last, now) : QStringLiteral("Nothing has run yet")));
    if (const std::vector<MaintenanceJobStatus> running = runningJobs(jobs); !running.empty()) {
        QStringList labels;
        for (const MaintenanceJobStatus& job : running) labels << job.label;
        column->addWidget(statusLine(QStringLiteral("Running now"), labels.join(QStringLiteral(", "))));
    }
    if (const std::optional<MaintenanceJobStatus> next = nextScheduledJob(jobs)) {
        column->addWidget(
            statusLine(QStringLiteral("Next"), next->label + QStringLiteral(" · ") + nextRunText(*next, now)));
    }
    column->addWidget(openMaintenanceFooter(jobs.size(), std::move(openMaintenance)));
    return body;
}

}  // namespace vlx
