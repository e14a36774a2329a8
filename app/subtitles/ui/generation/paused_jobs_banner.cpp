/*
 * Lists unfinished jobs that nothing is running and lets the user resume or cancel them.
 * `reload()` reads the database on the background runner and posts the result to the application's
 * thread, where `showJobs()` replaces the rows. Cancelling takes the same road: the store is
 * changed in the background, then a reload is posted. The queue and its service are shared with
 * the rest of the program, and the queue must outlive the banner.
 */
#include "app/subtitles/ui/generation/paused_jobs_banner.h"

#include "app/db/library_database.h"
#include "app/ui_kit/confirm_question.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/ui/generation/generation_progress_dialog.h"
#include "app/ui_kit/basic_controls.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

QString pausedJobRowText(const SubtitleGenJob& job) {
    return QStringLiteral("%1  ·  %2 chunks planned · %3")
        .arg(QFileInfo(job.audioPath).fileName())
        .arg(job.totalSuperChunks)
        .arg(job.status.text());
}

QString pausedJobsTitle(std::size_t count) {
    if (count == 1) return QStringLiteral("One subtitle generation job is paused");
    return QStringLiteral("%1 subtitle generation jobs are paused").arg(count);
}

PausedJobsBanner::PausedJobsBanner(SubtitleGenerationQueue& queue, Runner runInBackground, QWidget* parent)
    : QFrame(parent), queue_(queue), runInBackground_(std::move(runInBackground)) {
    setObjectName(QStringLiteral("paused-generation-banner"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    title_ = toneLabel(QString(), 13, TextTone::Primary, 600, this);
    top->addWidget(title_, 1);
    QPushButton* all = secondaryButton(QStringLiteral("Dismiss all"), this);
    connect(all, &QPushButton::clicked, this, &PausedJobsBanner::dismissAll);
    top->addWidget(all);
    layout->addLayout(top);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    // Nothing is known until the first read returns, so the banner starts hidden and `showJobs()`
    // reveals it when there is something to list.
    QFrame::setVisible(false);
    connect(&queue_, &SubtitleGenerationQueue::rowsChanged, this, &PausedJobsBanner::reload);
    // Jobs also begin, end and change outside the queue: a pipeline step's
    // road, a dismissal, a job a road closes.
    connect(queue_.service()->database().changes(), &DatabaseChangeFeed::tablesChanged, this,
            [this](const QStringList& tables) {
                // The feed reports changes to other tables too; the filter keeps those from
                // causing a read.
                if (tables.contains(QStringLiteral("subtitle_gen_jobs"))) reload();
            });
    reload();
}

void PausedJobsBanner::reload() {
    // Without a runner no read ever happens, and the banner stays hidden.
    if (!runInBackground_) return;
    QPointer<PausedJobsBanner> self(this);
    // The service and the active ids are fetched here, before the work is handed over, so the
    // worker does not touch the queue object. The worker only carries `self`; it is tested in the
    // posted call, on the thread where the widget lives.
    runInBackground_([self, service = queue_.service(), active = queue_.activeJobIds()] {
        auto jobs = service->database().run([](DbSession& session) { return unfinishedSubtitleJobs(session); });
        std::vector<SubtitleGenJob> paused;
        if (jobs) {
            // A job is paused if it is unfinished in the database, was not active in the queue
            // when the reload began and is not running in the service now. With unfinished jobs 3,
            // 5 and 8, job 5 active and job 8 running, only job 3 is listed.
            for (SubtitleGenJob& job : *jobs)
                if (!active.contains(job.id) && !service->isRunning(job.id)) paused.push_back(std::move(job));
        } else {
            // A failed read leaves `paused` empty and is still posted, so the banner hides until a
            // later reload succeeds.
            qWarning().noquote() << QStringLiteral("[subtitle-queue] paused jobs could not be read: %1")
                                        .arg(jobs.error().message);
        }
        // The application object is the target, so the call can be queued even if the banner has
        // been destroyed meanwhile; the test of `self` then skips it.
        QMetaObject::invokeMethod(
            qApp, [self, paused = std::move(paused)]() mutable { if (self) self->showJobs(std::move(paused)); },
            Qt::QueuedConnection);
    });
}

void PausedJobsBanner::showJobs(std::vector<SubtitleGenJob> jobs) {
    // Kept beyond this call because `dismissAll()` takes its count and ids from here.
    jobs_ = std::move(jobs);
    // The old rows are removed before the early return below, so an empty result also clears them.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    setVisible(!jobs_.empty());
    if (jobs_.empty()) return;
    title_->setText(pausedJobsTitle(jobs_.size()));
    for (const SubtitleGenJob& job : jobs_) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* text = toneLabel(pausedJobRowText(job), 12, TextTone::Secondary, 400, row);
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text, 1);
        QPushButton* resume = secondaryButton(QStringLiteral("Resume"), row);
        resume->setToolTip(QStringLiteral("Resume — re-runs the job, skipping completed chunks"));
        // The handler keeps its own copy of the job, because the loop variable refers into
        // `jobs_`, which the next reload replaces.
        connect(resume, &QPushButton::clicked, this, [this, job] {
            queue_.resumeSubtitleJobs(std::vector{job});
            auto* dialog = new GenerationProgressDialog(queue_, window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        QPushButton* dismiss = secondaryButton(QStringLiteral("Dismiss"), row);
        dismiss->setToolTip(QStringLiteral("Dismiss this row — marks the job as cancelled"));
        // A single dismissal asks no question, unlike "Dismiss all", and goes through the same
        // function with a list of one id.
        connect(dismiss, &QPushButton::clicked, this, [this, id = job.id] { cancelJobs({id}); });
        line->addWidget(resume);
        line->addWidget(dismiss);
        rows_->addWidget(row);
    }
    qInfo().noquote() << QStringLiteral("SubtitleManagerPage: \"%1\"").arg(title_->text());
}

void PausedJobsBanner::cancelJobs(std::vector<qint64> ids) {
    if (!runInBackground_) return;
    QPointer<PausedJobsBanner> self(this);
    runInBackground_([self, service = queue_.service(), ids = std::move(ids)] {
        // A failure is logged and the loop goes on, so one job that cannot be cancelled does not
        // hold up the others.
        for (const qint64 id : ids) {
            if (auto cancelled = service->store().cancelGenerationJob(id); !cancelled) {
                qWarning().noquote() << QStringLiteral("[subtitle-queue] could not mark job %1 cancelled: %2")
                                            .arg(id)
                                            .arg(cancelled.error().message);
            }
        }
        // Rows are not taken away directly. The reload runs once after the whole list, so the
        // banner shows what the database says, including any job whose cancellation failed.
        QMetaObject::invokeMethod(qApp, [self] { if (self) self->reload(); }, Qt::QueuedConnection);
    });
}

void PausedJobsBanner::dismissAll() {
    const std::size_t count = jobs_.size();
    const QString text = QStringLiteral("This marks %1 active subtitle generation %2 as cancelled. Any partial progress "
                                        "is preserved on disk; the rows are simply removed from the resume queue. You "
                                        "can start a new job at any time.")
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("job") : QStringLiteral("jobs"));
    // "Keep" leaves here before any job is touched.
    if (!askToConfirm(this, QStringLiteral("Cancel paused subtitle jobs?"), text, QStringLiteral("Keep"),
                      QStringLiteral("Cancel jobs")))
        return;
    std::vector<qint64> ids;
    for (const SubtitleGenJob& job : jobs_) ids.push_back(job.id);
    cancelJobs(std::move(ids));
}

}  // namespace vlx
