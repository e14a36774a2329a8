#pragma once

#include "app/automation/pipelines/pipeline_cancel_token.h"
#include "app/core/listener_set.h"
#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vlx {

class SettingsStore;

inline constexpr const char* kTranscodeLane = "transcode";
inline constexpr const char* kSubtitleGenerateLane = "subtitle_generate";

// A granted place in a lane; give it back with `releaseLaneSlot`.
struct LaneSlot {
    qint64 id = 0;
    QString kind;
    QString label;
};

// Why a request got no slot.
enum class LaneRefusal : quint8 {
    Cancelled,  // its token was cancelled, or the lanes were closed, before the grant
    NoLane,     // the kind has no lane
};
struct LaneError {
    LaneRefusal reason = LaneRefusal::Cancelled;
    QString message;
};
// "Stopped while waiting for a transcode slot." and its kin.
QString laneWaitCancelledMessage(const QString& kind);

// The ranges the limits are kept in: 1..4 transcodes, 1..2 subtitle
// generations, 1..8 files at once.
int clampLaneLimit(const QString& kind, int value);
int clampFilesAtOnce(int value);

// Limits how many heavy steps (transcode, subtitle generation) run at once
// across every pipeline run, first come first served, and how many files the
// run queue works on at once. Safe from any thread: `acquireLaneSlot` blocks
// its caller (a run's worker) until a slot is free, its token is cancelled
// or the lanes close. Position callbacks and listeners are called outside
// the lock, on whichever thread changed the lanes.
class PipelineLanes {
public:
    using PositionCallback = std::function<void(int place)>;

    PipelineLanes();
    ~PipelineLanes();
    PipelineLanes(const PipelineLanes&) = delete;
    PipelineLanes& operator=(const PipelineLanes&) = delete;

    Result<LaneSlot, LaneError> acquireLaneSlot(const QString& kind, PipelineCancelToken& token, const QString& label,
                                                const PositionCallback& position);
    // A second release of the same slot does nothing.
    void releaseLaneSlot(const LaneSlot& slot);

    // Both clamped to their ranges.
    void setLaneLimit(const QString& kind, int value);
    void setFilesAtOnce(int value);
    int laneLimit(const QString& kind) const;
    int filesAtOnce() const;
    QStringList activeLabels(const QString& kind) const;
    QStringList waitingLabels(const QString& kind) const;

    // Called after every change of a slot, a queue or a limit. Returns an id for `unlisten`.
    int listen(std::function<void()> listener);
    void unlisten(int id);

    // Every waiting request fails as cancelled and no new one waits; used
    // when the program closes, so no worker stays blocked here.
    void close();

private:
    struct Waiter;
    struct Lane;
    using Notices = std::vector<std::pair<PositionCallback, int>>;
    Lane* laneOf(const QString& kind);
    const Lane* laneOf(const QString& kind) const;
    static Notices placesOf(const Lane& lane);
    void pump(Lane& lane, Notices& notices);
    void withdraw(const QString& kind, const std::shared_ptr<Waiter>& waiter);
    void tell(const Notices& notices) const;
    void notifyListeners() const;

    mutable std::mutex mutex_;
    std::condition_variable granted_;
    std::map<QString, std::unique_ptr<Lane>> lanes_;
    int filesAtOnce_ = 3;
    qint64 nextSlotId_ = 1;
    bool closed_ = false;
    ListenerSet<> listeners_;
};

// The three limits in the settings store, clamped on every read and write.
class PipelineLaneSettings {
public:
    explicit PipelineLaneSettings(SettingsStore& settings) : settings_(settings) {}
    int workflowConcurrencyCap() const;
    int transcodesAtOnce() const;
    int subtitleGenerationsAtOnce() const;
    bool setWorkflowConcurrencyCap(int value);
    bool setTranscodesAtOnce(int value);
    bool setSubtitleGenerationsAtOnce(int value);
    // Files at once, then the transcode lane, then the subtitle lane.
    void applyTo(PipelineLanes& lanes) const;

private:
    SettingsStore& settings_;
};

}  // namespace vlx
