#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <type_traits>

namespace vlx {

// Raised by runBackgroundJob when its stop token fires before the job got a
// run slot; the job has not run.
class BackgroundJobCancelled : public std::runtime_error {
public:
    BackgroundJobCancelled() : std::runtime_error("background job cancelled before it started") {}
};

// The one process-wide throttle for background work. Heavy jobs take one of
// two run slots while they run; everything that works in the background can be
// paused by the user and is held while a video plays; the labels of the jobs
// that wait and run are kept for the Processing Center and the stall watchdog.
//
// Thread-safe. The waiting calls (runBackgroundJob, waitIfPaused,
// acquireRunSlot, yieldRunSlot) block the calling thread: call them on worker
// threads only, never on the UI thread. Run slots are handed over strictly in
// arrival order. changed() is emitted after every visible change, on whichever
// thread made it: listeners on the UI thread get it queued.
class BackgroundWorkGate : public QObject {
    Q_OBJECT

public:
    static constexpr int kRunSlots = 2;

    // A held run slot. Move-only; gives the slot back when destroyed.
    class RunSlot {
    public:
        RunSlot() = default;
        RunSlot(RunSlot&& other) noexcept;
        RunSlot& operator=(RunSlot&& other) noexcept;
        RunSlot(const RunSlot&) = delete;
        RunSlot& operator=(const RunSlot&) = delete;
        ~RunSlot();

        bool held() const { return gate_ != nullptr; }
        // Gives the slot back now (nothing when none is held).
        void release();

    private:
        friend class BackgroundWorkGate;
        explicit RunSlot(BackgroundWorkGate* gate) : gate_(gate) {}
        BackgroundWorkGate* gate_ = nullptr;
    };

    BackgroundWorkGate();
    ~BackgroundWorkGate() override;

    // The gate of the process, created on first use.
    static BackgroundWorkGate& instance();

    // Runs `job` on the calling thread behind the gate: waits while the gate is
    // paused or held, then for a run slot, runs the job and frees the slot
    // whether it returned or threw. Yields the job's value or rethrows its
    // exception. The job may take the held RunSlot& to yield it between
    // batches. Throws BackgroundJobCancelled when `stop` fires while waiting.
    template <typename Job>
    auto runBackgroundJob(Job&& job, const QString& label = defaultJobLabel(), std::stop_token stop = {});

    // Returns at once when the gate is open; otherwise waits until it opens.
    // Yields false when `stop` fired first.
    bool waitIfPaused(std::stop_token stop = {});

    // Takes a run slot, waiting in line while both are taken. The slot is not
    // held when `stop` fired first.
    RunSlot acquireRunSlot(std::stop_token stop = {});

    // Lets a waiting job run: when `slot` is held and someone waits, hands the
    // slot to the first waiter and queues for one again; returns at once when
    // nobody waits. Only a held slot can be given away, so a caller without one
    // changes nothing. Yields whether `slot` is held afterwards: false when it
    // was not held, or when `stop` fired while queueing again.
    bool yieldRunSlot(RunSlot& slot, std::stop_token stop = {});

    // For the application's close: every wait at the gate, under way or to
    // come, ends as if its stop had fired (no run slot is handed out any
    // more), so no job waits for a gate that nobody opens again. Jobs already
    // running go on. There is no opening a closed gate.
    void close();

    void setPaused(bool paused);
    void togglePause();
    bool isPaused() const;

    void takePlaybackHold();
    void releasePlaybackHold();
    void clearPlaybackHold();
    int playbackHoldCount() const;

    // The playback side calls this when the application returns to the
    // foreground: a hold left while no player plays is logged and cleared.
    // Yields whether a hold was cleared.
    bool releaseStalePlaybackHold(bool anyPlayerPlaying);

    QStringList waitingJobLabels() const;
    QStringList runningJobLabels() const;
    int runSlotsInUse() const;
    int slotWaiterCount() const;   // callers in line for a run slot
    int pauseWaiterCount() const;  // callers held in waitIfPaused

    static QString defaultJobLabel() { return QStringLiteral("background job"); }

Q_SIGNALS:
    void changed();

private:
    struct SlotWaiter {
        bool granted = false;
    };

    // Labels a job through its time at the gate; leaves the gate when destroyed.
    class JobPass {
    public:
        JobPass(BackgroundWorkGate& gate, QString label, std::stop_token stop);
        JobPass(const JobPass&) = delete;
        JobPass& operator=(const JobPass&) = delete;
        ~JobPass();
        RunSlot& slot() { return slot_; }

    private:
        BackgroundWorkGate& gate_;
        QString label_;
        RunSlot slot_;
    };

    void releaseSlot();
    void releasePauseWaitersLocked();
    bool blockedLocked() const { return paused_ || holdCount_ > 0; }

    mutable std::mutex mutex_;
    std::condition_variable_any wakeUp_;
    int runningCount_ = 0;
    std::deque<std::shared_ptr<SlotWaiter>> slotWaiters_;
    QStringList runningLabels_;
    QStringList waitingLabels_;
    int holdCount_ = 0;
    int pauseWaiters_ = 0;
    bool paused_ = false;
    bool closed_ = false;
    // Raised whenever the pause waiters are released: a waiter that saw it
    // change goes on even if the gate closed again before it woke up.
    quint64 pauseRelease_ = 0;
};

template <typename Job>
auto BackgroundWorkGate::runBackgroundJob(Job&& job, const QString& label, std::stop_token stop) {
    JobPass pass(*this, label, std::move(stop));
    if constexpr (std::is_invocable_v<Job&, RunSlot&>) {
        return std::invoke(job, pass.slot());
    } else {
        return std::invoke(job);
    }
}

}  // namespace vlx
