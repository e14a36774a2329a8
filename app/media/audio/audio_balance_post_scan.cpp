#include "app/media/audio/audio_balance_post_scan.h"

#include "app/core/guarded_continuation.h"
#include "app/media/audio/audio_balance_batch.h"

#include <QDebug>
#include <QPointer>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vlx {
namespace {

// What the step's worker and the controller's thread share.
struct RunEnd {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool ended = false;
    AudioBalanceBatchState last;

    bool controllerGone = false;

    void end(const AudioBalanceBatchState& state, bool gone = false) {
        {
            std::lock_guard lock(mutex);
            if (ended) return;
            ended = true;
            last = state;
            controllerGone = gone;
        }
        changed.notify_all();
    }
};

// Held by the queued start: a controller deleted before its thread served
// the start drops it unrun, and the wait must not last until its limit.
struct StartPending {
    explicit StartPending(std::shared_ptr<RunEnd> runEnd) : end(std::move(runEnd)) {}
    StartPending(const StartPending&) = delete;
    StartPending& operator=(const StartPending&) = delete;
    ~StartPending() {
        if (!ran) end->end({}, true);
    }

    std::shared_ptr<RunEnd> end;
    bool ran = false;
};

}  // namespace

PostIndexJobBody audioBalancePostScanStep(AudioBalanceBatchController& controller, std::function<bool()> autoScanOn,
                                          std::chrono::milliseconds limit) {
    QPointer<AudioBalanceBatchController> batch(&controller);
    // The controller is only ever looked at on its own thread: a start posted
    // once it is gone, or still queued when it goes, is dropped unrun.
    const GuardedPost toController(&controller);
    return [batch, toController, autoScanOn = std::move(autoScanOn), limit](PostIndexJobRun& run) {
        if (autoScanOn && !autoScanOn()) return run.finishWithNote(QStringLiteral("off in Settings → Library"));
        if (!run.pass().setupComplete) return run.finishWithNote(QStringLiteral("waits for setup to finish"));
        auto end = std::make_shared<RunEnd>();
        const std::optional<QStringList> roots = run.pass().roots;
        toController(
            [batch, end, pending = std::make_shared<StartPending>(end), roots] {
                pending->ran = true;
                // A run the user started goes on; this step does not start another.
                if (batch->isRunning()) return end->end(batch->state());
                auto* watch = new QObject(batch.data());
                QObject::connect(batch.data(), &AudioBalanceBatchController::stateChanged, watch,
                                 [batch, end, watch] {
                                     if (batch->isRunning()) return;
                                     end->end(batch->state());
                                     watch->deleteLater();
                                 });
                QObject::connect(watch, &QObject::destroyed, [end] { end->end({}); });
                batch->start(true, roots);
                if (!batch->isRunning()) {
                    end->end(batch->state());
                    watch->deleteLater();
                }
            });
        std::unique_lock lock(end->mutex);
        if (!end->changed.wait_for(lock, run.stopToken(), limit, [&end] { return end->ended; })) {
            return run.finishWithNote(run.stopToken().stop_requested() ? QStringLiteral("stopped")
                                                                       : QStringLiteral("still measuring"));
        }
        if (end->controllerGone) return run.finishWithNote(QStringLiteral("stopped"));
        qInfo().noquote() << QStringLiteral("PostIndexJobs: audio balance measured %1 of %2 files, %3 flagged, %4 failed")
                                 .arg(end->last.done)
                                 .arg(end->last.total)
                                 .arg(end->last.flagged)
                                 .arg(end->last.failed);
    };
}

}  // namespace vlx
