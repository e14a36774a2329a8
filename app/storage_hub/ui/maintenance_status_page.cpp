#include "app/storage_hub/ui/maintenance_status_page.h"

#include "app/core/clock.h"
#include "app/storage_hub/maintenance_status_rows.h"
#include "app/storage_hub/ui/maintenance_job_widgets.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/maintenance_page_frame.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget() != nullptr) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
}

TextTone statusToneOf(JobLook look) {
    switch (look) {
        case JobLook::running:
            return TextTone::Warning;
        case JobLook::neverRan:
            return TextTone::Muted;
        case JobLook::failed:
            return TextTone::Error;
        case JobLook::ranFine:
            break;
    }
    return TextTone::Secondary;
}

}  // namespace

MaintenanceStatusPage::MaintenanceStatusPage(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                                             const Clock& clock, QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      settings_(settings),
      clock_(clock),
      rows_(new QVBoxLayout),
      poll_(new QTimer(this)) {
    setObjectName(QStringLiteral("MaintenanceStatusPage"));
    auto* jobList = new QWidget;
    jobList->setLayout(rows_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(10);
    auto* frame = new MaintenancePageFrame(scheduler_, settings_, jobList, this);
    frame->statusLabel()->setObjectName(QStringLiteral("maintenance-summary"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // While a job runs its row is read again every few seconds, so the
    // times beside the other rows move on too.
    poll_->setInterval(std::chrono::seconds(5));
    connect(poll_, &QTimer::timeout, this, &MaintenanceStatusPage::refresh);
    connect(&scheduler_, &BackgroundMaintenanceScheduler::revisionChanged, this, &MaintenanceStatusPage::refresh);
    refresh();
}

QWidget* MaintenanceStatusPage::jobRow(const MaintenanceJobStatus& job) {
    const QDateTime now = clock_.now();
    const JobLook look = lookOf(job);
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("job-") + job.id);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(maintenanceStatusSymbol(look), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(toneLabel(job.label, 12, TextTone::Primary, 600));
    if (const auto description = maintenanceJobDescription(job.id)) {
        QLabel* about = toneLabel(*description, 11, TextTone::Muted);
        about->setWordWrap(true);
        texts->addWidget(about);
    }
    texts->addWidget(toneLabel(maintenanceJobStatusText(job, now), 11, statusToneOf(look)));
    if (look == JobLook::failed && job.lastRun->error) texts->addWidget(new ErrorDetailsRow(*job.lastRun->error, 10));
    row->addLayout(texts, 3);
    QLabel* schedule = toneLabel(maintenanceJobScheduleText(job, now), 11, TextTone::Muted);
    schedule->setWordWrap(true);
    row->addWidget(schedule, 2, Qt::AlignTop);
    row->addWidget(maintenanceRunButton(scheduler_, job), 0, Qt::AlignTop);
    return frame;
}

void MaintenanceStatusPage::refresh() {
    clear(rows_);
    const std::vector<MaintenanceJobStatus> jobs = readMaintenanceJobStatuses(scheduler_, settings_);
    if (jobs.empty()) {
        rows_->addWidget(
            toneLabel(QStringLiteral("No scheduled jobs are registered on this build."), 12, TextTone::Secondary));
    }
    const std::vector<MaintenanceJobStatus> failing = failingJobs(jobs);
    for (const MaintenanceJobStatus& job : failing) rows_->addWidget(jobRow(job));
    for (const MaintenanceJobStatus& job : jobs) {
        if (!job.lastRun || job.lastRun->ok) rows_->addWidget(jobRow(job));
    }
    const bool anyRunning = std::any_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.running; });
    if (anyRunning && !poll_->isActive()) poll_->start();
    if (!anyRunning) poll_->stop();
    qInfo().noquote()
        << QStringLiteral("MaintenanceStatusPage: %1 jobs, %2 failing").arg(jobs.size()).arg(failing.size());
}

}  // namespace vlx
