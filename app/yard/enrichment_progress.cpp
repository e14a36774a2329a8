/*
 * Collects reports from several threads and offers them as one copyable snapshot. Entry changes go
 * into a working list first and are copied to the published state by a delayed timer, while errors
 * and the running flag are written to the published state directly. Both paths end in the same
 * change signal, after which a listener calls for the snapshot. One mutex covers both states, and
 * it is released before every signal.
 */
#include "app/yard/enrichment_progress.h"

#include "app/core/guarded_continuation.h"

#include <QTimer>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kPublishDelayMs = 100;
constexpr qsizetype kMaxErrors = 8;

}  // namespace

EnrichmentProgress::EnrichmentProgress(QObject* parent) : QObject(parent) {}

void EnrichmentProgress::beginItemProgress(qint64 id, const QString& fileName, const QString& stage) {
    {
        std::lock_guard lock(mutex_);
        const auto known = std::find_if(entries_.begin(), entries_.end(),
                                        [id](const auto& entry) { return std::get<0>(entry) == id; });
        if (known != entries_.end()) {
            *known = {id, fileName, stage};
        } else {
            entries_.emplace_back(id, fileName, stage);
        }
    }
    // Called after the lock is released, because it takes the same non-recursive mutex.
    scheduleEntriesPublish();
}

void EnrichmentProgress::finishItemProgress(qint64 id) {
    {
        std::lock_guard lock(mutex_);
        // An id without an entry removes nothing; the publish is still scheduled.
        std::erase_if(entries_, [id](const auto& entry) { return std::get<0>(entry) == id; });
    }
    scheduleEntriesPublish();
}

void EnrichmentProgress::addProgressError(const QString& text) {
    {
        std::lock_guard lock(mutex_);
        published_.errors.prepend(text);
        while (published_.errors.size() > kMaxErrors) published_.errors.removeLast();
    }
    // Emitted outside the lock: a directly connected slot may call snapshot(), which would
    // otherwise deadlock.
    Q_EMIT changed();
}

void EnrichmentProgress::setProgressRunning(bool on) {
    {
        std::lock_guard lock(mutex_);
        published_.running = on;
        if (!on) {
            // Entries of look-ups that never reported their end go too, and a
            // publish still waiting then has nothing left to bring back.
            entries_.clear();
            // Cleared as well as the working list, so that the signal below already shows no items
            // without waiting for the timer. The errors stay.
            published_.items.clear();
        }
    }
    Q_EMIT changed();
}

EnrichmentProgress::Snapshot EnrichmentProgress::snapshot() const {
    std::lock_guard lock(mutex_);
    return published_;
}

void EnrichmentProgress::scheduleEntriesPublish() {
    {
        std::lock_guard lock(mutex_);
        // The first change arms the timer and later ones ride along: changes at 0, 30 and 90 ms
        // lead to one publish about 100 ms after the first.
        if (publishArmed_) return;
        publishArmed_ = true;
    }
    // The timer must start on this object's thread; a worker's call is posted there.
    callOnThreadOf(this, [this] { QTimer::singleShot(kPublishDelayMs, this, &EnrichmentProgress::publishEntries); });
}

void EnrichmentProgress::publishEntries() {
    {
        std::lock_guard lock(mutex_);
        // Reset under the same lock as the copy. A change made before it is in this publish, and
        // one made after it arms a new timer, so none is lost.
        publishArmed_ = false;
        published_.items = entries_;
    }
    Q_EMIT changed();
}

}  // namespace vlx
