#include "app/core/background_work_gate.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

BackgroundWorkGate::RunSlot::RunSlot(RunSlot&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}

BackgroundWorkGate::RunSlot& BackgroundWorkGate::RunSlot::operator=(RunSlot&& other) noexcept {
    if (this != &other) {
        release();
        gate_ = std::exchange(other.gate_, nullptr);
    }
    return *this;
}

BackgroundWorkGate::RunSlot::~RunSlot() {
    release();
}

void BackgroundWorkGate::RunSlot::release() {
    if (BackgroundWorkGate* gate = std::exchange(gate_, nullptr)) gate->releaseSlot();
}

BackgroundWorkGate::JobPass::JobPass(BackgroundWorkGate& gate, QString label, std::stop_token stop)
    : gate_(gate), label_(std::move(label)) {
    {
        std::lock_guard lock(gate_.mutex_);
        gate_.waitingLabels_.append(label_);
    }
    Q_EMIT gate_.changed();
    // The pause is looked at only here: a job already in line for a slot goes on.
    if (gate_.waitIfPaused(stop)) slot_ = gate_.acquireRunSlot(stop);
    if (!slot_.held()) {
        {
            std::lock_guard lock(gate_.mutex_);
            gate_.waitingLabels_.removeOne(label_);
        }
        Q_EMIT gate_.changed();
        throw BackgroundJobCancelled();
    }
    {
        std::lock_guard lock(gate_.mutex_);
        gate_.waitingLabels_.removeOne(label_);
        gate_.runningLabels_.append(label_);
    }
    Q_EMIT gate_.changed();
}

BackgroundWorkGate::JobPass::~JobPass() {
    {
        std::lock_guard lock(gate_.mutex_);
        gate_.runningLabels_.removeOne(label_);
    }
    slot_.release();
    Q_EMIT gate_.changed();
}

BackgroundWorkGate::BackgroundWorkGate() = default;

BackgroundWorkGate::~BackgroundWorkGate() = default;

BackgroundWorkGate& BackgroundWorkGate::instance() {
    static BackgroundWorkGate gate;
    return gate;
}

bool BackgroundWorkGate::waitIfPaused(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    if (!blockedLocked()) return true;
    const quint64 seen = pauseRelease_;
    ++pauseWaiters_;
    const bool released = wakeUp_.wait(lock, stop, [&] { return pauseRelease_ != seen || closed_; });
    --pauseWaiters_;
    return released && !closed_;
}

BackgroundWorkGate::RunSlot BackgroundWorkGate::acquireRunSlot(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (closed_) return RunSlot();
    if (runningCount_ < kRunSlots) {
        ++runningCount_;
        return RunSlot(this);
    }
    auto waiter = std::make_shared<SlotWaiter>();
    slotWaiters_.push_back(waiter);
    // A slot handed over by releaseSlot keeps runningCount_ as it is; close()
    // empties the line, so a waiter it sent away is no longer in it.
    if (wakeUp_.wait(lock, stop, [&] { return waiter->granted || closed_; }) && waiter->granted) return RunSlot(this);
    if (const auto found = std::find(slotWaiters_.begin(), slotWaiters_.end(), waiter); found != slotWaiters_.end()) {
        slotWaiters_.erase(found);
    }
    return RunSlot();
}

bool BackgroundWorkGate::yieldRunSlot(RunSlot& slot, std::stop_token stop) {
    if (slot.gate_ != this) return slot.held();
    {
        std::lock_guard lock(mutex_);
        if (slotWaiters_.empty()) return true;
    }
    slot.release();
    Q_EMIT changed();
    slot = acquireRunSlot(std::move(stop));
    Q_EMIT changed();
    return slot.held();
}

void BackgroundWorkGate::releaseSlot() {
    std::lock_guard lock(mutex_);
    if (slotWaiters_.empty()) {
        --runningCount_;
        return;
    }
    slotWaiters_.front()->granted = true;
    slotWaiters_.pop_front();
    wakeUp_.notify_all();
}

void BackgroundWorkGate::releasePauseWaitersLocked() {
    if (blockedLocked()) return;
    ++pauseRelease_;
    wakeUp_.notify_all();
}

void BackgroundWorkGate::close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        slotWaiters_.clear();
        wakeUp_.notify_all();
    }
    Q_EMIT changed();
}

void BackgroundWorkGate::setPaused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        if (paused_ == paused) return;
        paused_ = paused;
        releasePauseWaitersLocked();
    }
    Q_EMIT changed();
}

void BackgroundWorkGate::togglePause() {
    {
        std::lock_guard lock(mutex_);
        paused_ = !paused_;
        releasePauseWaitersLocked();
    }
    Q_EMIT changed();
}

bool BackgroundWorkGate::isPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void BackgroundWorkGate::takePlaybackHold() {
    {
        std::lock_guard lock(mutex_);
        ++holdCount_;
    }
    Q_EMIT changed();
}

void BackgroundWorkGate::releasePlaybackHold() {
    {
        std::lock_guard lock(mutex_);
        if (holdCount_ == 0) return;
        --holdCount_;
        releasePauseWaitersLocked();
    }
    Q_EMIT changed();
}

void BackgroundWorkGate::clearPlaybackHold() {
    {
        std::lock_guard lock(mutex_);
        if (holdCount_ == 0) return;
        holdCount_ = 0;
        releasePauseWaitersLocked();
    }
    Q_EMIT changed();
}

int BackgroundWorkGate::playbackHoldCount() const {
    std::lock_guard lock(mutex_);
    return holdCount_;
}

bool BackgroundWorkGate::releaseStalePlaybackHold(bool anyPlayerPlaying) {
    if (anyPlayerPlaying || playbackHoldCount() == 0) return false;
    qInfo().noquote() << QStringLiteral(
        "Releasing a stale playback hold on the background-work gate — no player reports playing.");
    clearPlaybackHold();
    return true;
}

QStringList BackgroundWorkGate::waitingJobLabels() const {
    std::lock_guard lock(mutex_);
    return waitingLabels_;
}

QStringList BackgroundWorkGate::runningJobLabels() const {
    std::lock_guard lock(mutex_);
    return runningLabels_;
}

int BackgroundWorkGate::runSlotsInUse() const {
    std::lock_guard lock(mutex_);
    return runningCount_;
}

int BackgroundWorkGate::slotWaiterCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(slotWaiters_.size());
}

int BackgroundWorkGate::pauseWaiterCount() const {
    std::lock_guard lock(mutex_);
    return pauseWaiters_;
}

}  // namespace vlx
