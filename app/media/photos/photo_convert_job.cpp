/*
 * Runs PhotoConvertService on a single worker thread and mirrors its course into a state object
 * and the Processing Center. startPhotoConversion checks the recipe, publishes a running state and
 * queues the work. The worker never touches the state itself: it posts progress and finish to this
 * object's thread through queued calls, which arrive in the order they were posted. finish closes
 * the run by publishing the final state, ending the Processing Center entry and raising the
 * notification.
 */
#include "app/media/photos/photo_convert_job.h"

#include "app/core/notification_hook.h"
#include "app/core/processing_center.h"
#include "app/media/photos/photo_convert_service.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include <exception>

namespace vlx {
namespace {

const QString kJobId = QStringLiteral("photo_convert");

}  // namespace

PhotoConvertJob::PhotoConvertJob(LibraryDatabase& database, ProcessingCenter& center, QObject* parent)
    : QObject(parent), database_(database), center_(center),
      service_(std::make_unique<PhotoConvertService>(database)) {
    worker_.setMaxThreadCount(1);
}

PhotoConvertJob::~PhotoConvertJob() {
    stop_.request_stop();
    // The stop ends the converter and any wait at the gate; the worker only
    // posts to this object, so it ends without the UI thread.
    if (!worker_.waitForDone(30000)) qWarning().noquote() << "PhotoConvertJob: the conversion did not stop in time";
}

// Listeners read the state through state(), so it is stored before the signal goes out.
void PhotoConvertJob::setState(PhotoConvertState state) {
    state_ = std::move(state);
    Q_EMIT changed();
}

bool PhotoConvertJob::waitForIdle(int timeoutMs) { return worker_.waitForDone(timeoutMs); }

void PhotoConvertJob::startPhotoConversion(const QStringList& paths, const PhotoConvertSpec& spec) {
    if (state_.running) return;
    if (const Result<void> checked = checkPhotoSpec(spec); !checked) {
        PhotoConvertState refused;
        // A refused start must not lose the results of the run before it, so they are carried into
        // the new state.
        refused.lastRun = state_.lastRun;
        refused.error = checked.error();
        setState(std::move(refused));
        return;
    }
    // The list keeps the order of first appearance, which a set alone would not: a, b, a becomes
    // a, b.
    QStringList unique;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            unique << path;
        }
    }
    if (unique.isEmpty()) return;
    PhotoConvertState running;
    running.running = true;
    running.total = int(unique.size());
    running.currentName = QFileInfo(unique.front()).fileName();
    running.spec = spec;
    running.lastRun = state_.lastRun;
    running.startedAt = QDateTime::currentDateTime();
    setState(std::move(running));
    center_.startProcessingJob(kJobId, QStringLiteral("Converting photos"),
                               QStringLiteral("1 of %1").arg(unique.size()));
    // A stop source cannot be reset once a stop was requested, so each run gets a new one. The
    // worker holds its own copy of the token.
    stop_ = std::stop_source();
    const std::stop_token stop = stop_.get_token();
    worker_.start([this, unique, spec, stop] {
        std::optional<PhotoConvertRun> run;
        std::optional<QString> error;
        // An exception must not leave a pool thread. The catch also leaves `run` empty and `error`
        // set, and finish relies on one of the two being present.
        try {
            run = service_->convertPhotos(unique, spec, stop, [this](int done, int total, const QString& path) {
                // The service's last call has done equal to total and an empty path. It is skipped
                // here, since "4 of 3" would be shown otherwise; finish closes the entry.
                if (done < total) {
                    center_.updateProcessingJob(
                        kJobId, QStringLiteral("%1 of %2: %3").arg(done + 1).arg(total).arg(QFileInfo(path).fileName()),
                        done, total);
                }
                QMetaObject::invokeMethod(this, [this, done, total, path] { progress(done, total, path); },
                                          Qt::QueuedConnection);
            });
        } catch (const std::exception& thrown) {
            qWarning().noquote() << QStringLiteral("PhotoConvertJob: ") + QString::fromLocal8Bit(thrown.what());
            error = QStringLiteral("The conversion stopped because of an unexpected error.");
        }
        QMetaObject::invokeMethod(this, [this, run, error] { finish(run, error); }, Qt::QueuedConnection);
    });
}

void PhotoConvertJob::progress(int done, int total, const QString& path) {
    if (!state_.running) return;
    PhotoConvertState next = state_;
    next.done = done;
    next.total = total;
    next.currentName = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    setState(std::move(next));
}

void PhotoConvertJob::finish(std::optional<PhotoConvertRun> run, std::optional<QString> error) {
    const PhotoConvertSpec spec = state_.spec.value_or(PhotoConvertSpec{});
    const QString summary = error ? *error : photoConvertSummary(*run, spec);
    // True when nothing was converted and at least one picture failed: two left as they are and
    // one failed counts, three left as they are do not.
    const bool allFailed = run && !run->results.empty() &&
                           std::none_of(run->results.begin(), run->results.end(),
                                        [](const PhotoConvertResult& r) { return r.converted(); }) &&
                           std::any_of(run->results.begin(), run->results.end(),
                                       [](const PhotoConvertResult& r) { return r.failed(); });
    const bool stopped = run && run->stopped;
    qInfo().noquote() << QStringLiteral("PhotoConvertJob: %1").arg(summary);
    PhotoConvertState ended = state_;
    ended.running = false;
    // After a stop this is the number of pictures with a result. When the run threw, the last
    // reported progress and the earlier lastRun stay.
    if (run) ended.done = int(run->results.size());
    ended.currentName.clear();
    if (run) ended.lastRun = run;
    ended.finishedAt = QDateTime::currentDateTime();
    ended.error = error;
    setState(std::move(ended));
    center_.finishProcessingJob(kJobId, error ? error : (allFailed ? std::optional(summary) : std::nullopt), stopped,
                                summary);
    // A stopped run ends without a notification. Otherwise the error field is added only for an
    // exception or when allFailed holds.
    if (!stopped) {
        nlohmann::ordered_json details{{"title", "Photo conversion finished"}, {"summary", summary.toStdString()}};
        if (error || allFailed) details["error"] = summary.toStdString();
        raiseNotification(QStringLiteral("backgroundJobFinished"), details);
    }
}

}  // namespace vlx
