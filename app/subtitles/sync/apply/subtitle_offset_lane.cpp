/*
 * Hands queued offsets to the runner one at a time and settles each before the next gets its turn.
 * The queue, the flags and the serials have no lock: they are touched on the lane's thread, and
 * the runner receives copies of the apply function and the request. A serial that grows with each
 * applied shift tells whether an offset was based on an older state of its file.
 */
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"

#include <QFileInfo>

namespace vlx {
namespace {

// Exact paths: two names that differ in case are two files here.
QString laneKey(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

SubtitleOffsetLane::SubtitleOffsetLane(BackgroundRunner runner, Apply apply, QObject* parent)
    : QObject(parent), runner_(std::move(runner)), apply_(std::move(apply)) {}

QFuture<QueuedOffsetResult> SubtitleOffsetLane::enqueue(QueuedOffset offset) {
    auto promise = std::make_shared<QPromise<QueuedOffsetResult>>();
    promise->start();
    QFuture<QueuedOffsetResult> future = promise->future();
    waiting_.push_back({std::move(offset), std::move(promise)});
    reportBusy();
    // A caller's `settled` may queue more while the lane is handing out
    // turns; the running loop takes it then.
    startNext();
    return future;
}

void SubtitleOffsetLane::reportBusy() {
    if (busy() == reportedBusy_) return;
    // Stored before the signal, so a slot that queues another offset doesn't set off the same
    // report again.
    reportedBusy_ = busy();
    Q_EMIT busyChanged(reportedBusy_);
}

void SubtitleOffsetLane::startNext() {
    // `running_` covers an apply on the runner, `handingOut_` the callbacks made from this loop;
    // either one keeps a nested call from starting a second turn.
    if (running_ || handingOut_) return;
    handingOut_ = true;
    while (!waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.offset.starting) next.offset.starting();
        const QString key = laneKey(next.offset.subtitlePath);
        // An offset based on stamp 4 is stale once its file was shifted as serial 5. A file
        // without a shift counts as 0 and passes.
        const bool shiftedSince = lastShifted_.value(key, 0) > next.offset.basedOn;
        std::optional<SubtitleOffsetRequest> request;
        if (!shiftedSince && next.offset.current) request = next.offset.current();
        // A request that now names another file is dropped as well, because the staleness test was
        // made for the queued path.
        if (!request || laneKey(request->subtitlePath) != key) {
            finish(std::move(next), key, std::optional<SubtitleOffsetOutcome>{});
            continue;
        }
        running_ = true;
        auto waiting = std::make_shared<Waiting>(std::move(next));
        const QFuture<Result<SubtitleOffsetOutcome>> applied = resultOnRunner<Result<SubtitleOffsetOutcome>>(
            runner_, [apply = apply_, request = *request](std::stop_token) { return apply(request); });
        continueOnThreadOf(this, applied, [this, waiting, key](const Result<SubtitleOffsetOutcome>& outcome) {
            // Still running while `settled` runs, so what it queues waits
            // for the turn below.
            if (outcome) {
                finish(std::move(*waiting), key, std::optional<SubtitleOffsetOutcome>{*outcome});
            } else {
                finish(std::move(*waiting), key, tl::make_unexpected(outcome.error()));
            }
            running_ = false;
            startNext();
        });
        break;
    }
    handingOut_ = false;
    reportBusy();
}

void SubtitleOffsetLane::finish(Waiting waiting, const QString& key, const QueuedOffsetResult& result) {
    // Raised before `settled` runs, so a stamp read there already includes this shift. Other
    // outcomes left the file alone and don't make later offsets stale.
    if (result && *result == SubtitleOffsetOutcome::applied) lastShifted_.insert(key, ++serial_);
    if (waiting.offset.settled) waiting.offset.settled(result);
    waiting.promise->addResult(result);
    waiting.promise->finish();
}

}  // namespace vlx
