#include "app/storage_hub/ui/maintenance_status_page.h"

#include "app/core/clock.h"
#include "app/core/maintenance_status.h"
#include "app/storage_hub/maintenance_status_rows.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// A label in a fixed column beside its value.
QWidget* statusLine(const QString& label, const QString& value) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = toneLabel(label, 12, TextTone::Secondary);
    caption->setFixedWidth(90);
    row->addWidget(caption);
    QLabel* text = toneLabel(value, 12, TextTone::Primary);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget() != nullptr) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
}

}  // namespace

MaintenanceStatusPage::MaintenanceStatusPage(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                                             const Clock& clock, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler), settings_(settings), clock_(clock), rows_(new QVBoxLayout) {
    setObjectName(QStringLiteral("MaintenanceStatusPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Maintenance"), 24, TextTone::Primary, 700));
    summary_ = toneLabel(QString(), 12, TextTone::Muted);
    summary_->setObjectName(QStringLiteral("maintenance-summary"));
    column->addWidget(summary_);
    QLabel* intro = toneLabel(
        QStringLiteral("The jobs VLX runs on its own: what each is for, what it last did and when, and when it runs "
                       "next. Run now starts one straight away, and the Processing panel shows it while it runs. A job "
                       "whose last run failed is listed first, with what went wrong."),
        12, TextTone::Secondary);
    intro->setWordWrap(true);
    column->addWidget(intro);
    rows_->setSpacing(6);
    column->addLayout(rows_);
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));
    connect(&scheduler_, &BackgroundMaintenanceScheduler::revisionChanged, this, &MaintenanceStatusPage::refresh);
    refresh();
}

QWidget* MaintenanceStatusPage::runButton(const MaintenanceJobStatus& job) {
    QPushButton* button = secondaryButton(job.running                       ? QStringLiteral("Running…")
                                          : job.lastRun && !job.lastRun->ok ? QStringLiteral("Run again")
                                                                            : QStringLiteral("Run now"));
    button->setObjectName(QStringLiteral("run-") + job.id);
    button->setEnabled(!job.running);
    button->setToolTip(job.running ? QStringLiteral("Running now. The Processing panel shows its progress.")
                                   : QStringLiteral("Start ") + job.label +
                                         QStringLiteral(" now instead of waiting for its next scheduled run"));
    connect(button, &QPushButton::clicked, this, [this, id = job.id] { scheduler_.runJobNow(id); });
    return button;
}

QWidget* MaintenanceStatusPage::failingRow(const MaintenanceJobStatus& job) {
    const QDateTime now = clock_.now();
    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel;
    // The symbol follows the theme on its own: a redraw of the page would
    // restyle every row again.
    new RestyleHook(symbol, [symbol, running = job.running] {
        const AppPalette palette = paletteOf(symbol);
        symbol->setPixmap(running
                              ? tintedPixmap(appIcon(QStringLiteral("sync")), palette.cautionIconColor(), 16,
                                             symbol->devicePixelRatioF())
                              : glyphPixmap(Glyph::Error, palette.errorTextColor(), 16, symbol->devicePixelRatioF()));
    });
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        toneLabel(job.label + QStringLiteral(" · ") + maintenanceJobStatusText(job, now), 13, TextTone::Primary, 600));
    if (!job.running && job.lastRun && job.lastRun->error) {
        QLabel* error = toneLabel(*job.lastRun->error, 11, TextTone::Secondary);
        error->setWordWrap(true);
        texts->addWidget(error);
    }
    row->addLayout(texts, 1);
    row->addWidget(runButton(job), 0, Qt::AlignTop);
    return frame;
}

QWidget* MaintenanceStatusPage::jobRow(const MaintenanceJobStatus& job) {
    const QDateTime now = clock_.now();
    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(toneLabel(job.label, 12, TextTone::Primary, 600));
    if (const auto description = maintenanceJobDescription(job.id)) {
        QLabel* about = toneLabel(*description, 11, TextTone::Muted);
        about->setWordWrap(true);
        texts->addWidget(about);
    }
    texts->addWidget(toneLabel(maintenanceJobStatusText(job, now), 11, TextTone::Secondary));
    row->addLayout(texts, 3);
    QLabel* schedule = toneLabel(maintenanceJobScheduleText(job, now), 11, TextTone::Muted);
    schedule->setWordWrap(true);
    row->addWidget(schedule, 2);
    row->addWidget(runButton(job));
    return frame;
}

void MaintenanceStatusPage::refresh() {
    clear(rows_);
    const std::vector<MaintenanceJobStatus> jobs = readMaintenanceJobStatuses(scheduler_, settings_);
    // Without a registered job the page has nothing to sum up or list.
    summary_->setVisible(!jobs.empty());
    if (jobs.empty()) {
        rows_->addWidget(
            toneLabel(QStringLiteral("No scheduled jobs are registered on this build."), 13, TextTone::Secondary));
        return;
    }
    const MaintenanceStatus summary = readMaintenanceStatus(settings_, scheduler_.jobIds());
    summary_->setText(summary.text);
    const bool attention = summary.jobsNeedingAttention > 0;
    setLabelTone(summary_, attention ? TextTone::Error : TextTone::Muted, attention ? QFont::DemiBold : QFont::Normal);
    const QDateTime now = clock_.now();
    const std::vector<MaintenanceJobStatus> failing = failingJobs(jobs);
    for (const MaintenanceJobStatus& job : failing) rows_->addWidget(failingRow(job));
    const auto last = lastFinishedJob(jobs);
    rows_->addWidget(statusLine(QStringLiteral("Last run"),
                                last ? last->label + QStringLiteral(" · ") + maintenanceJobStatusText(*last, now)
                                     : QStringLiteral("Nothing has run yet")));
    if (const auto running = runningJobs(jobs); !running.empty()) {
        QStringList labels;
        for (const MaintenanceJobStatus& job : running) labels << job.label;
        rows_->addWidget(statusLine(QStringLiteral("Running now"), labels.join(QStringLiteral(", "))));
    }
    if (const auto next = nextScheduledJob(jobs)) {
        rows_->addWidget(
            statusLine(QStringLiteral("Next"), next->label + QStringLiteral(" · ") + nextRunText(*next, now)));
    }
    rows_->addSpacing(8);
    rows_->addWidget(toneLabel(QStringLiteral("All %1 jobs").arg(jobs.size()), 15, TextTone::Primary, 600));
    for (const MaintenanceJobStatus& job : jobs) rows_->addWidget(jobRow(job));
    qInfo().noquote()
        << QStringLiteral("MaintenanceStatusPage: %1 jobs, %2 failing").arg(jobs.size()).arg(failing.size());
}

}  // namespace vlx
