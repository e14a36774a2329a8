/*
 * Limits how many steps of the two heavy kinds run at once, with one first-come queue per kind. A
 * request gets a slot at once or sleeps until a release, a higher limit, a cancel or `close` takes
 * it out of the queue. State changes happen under `mutex_`, while position callbacks and listeners
 * are called after it is let go, from notices gathered under it. The settings class at the end
 * reads and stores the limits and hands them to the lanes.
 */
#include "app/automation/pipelines/pipeline_lanes.h"

#include "app/core/settings_store.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>

namespace vlx {
namespace {

// The longest a waiting request sleeps before it looks at its `done` flag again, even without a
// wake-up.
constexpr std::chrono::milliseconds kTokenCheck{200};

}  // namespace

// At least 1, since a lane with limit 0 would never grant a slot. The value 9 becomes 2 for
// subtitle generation and 4 for any other kind.
int clampLaneLimit(const QString& kind, int value) {
    const int top = kind == QLatin1StringView(kSubtitleGenerateLane) ? 2 : 4;
    return std::clamp(value, 1, top);
}

int clampFilesAtOnce(int value) {
    return std::clamp(value, 1, 8);
}

// Shared by the sleeping thread, the queue and the cancel callback, so none of them can be left
// with a dead object. `token` is only borrowed.
struct PipelineLanes::Waiter {
    QString label;
    PipelineCancelToken* token = nullptr;
    PositionCallback position;
    bool done = false;  // granted or failed: it left the waiting list
    // Still empty when `done` is set means that the request was cancelled or the lanes were
    // closed.
    std::optional<LaneSlot> slot;
};

// `active` can be longer than `limit` for a while after the limit was lowered, because granted
// slots are not taken back.
struct PipelineLanes::Lane {
    QString kind;
    int limit = 1;
    std::vector<LaneSlot> active;
    std::deque<std::shared_ptr<Waiter>> waiting;
};

QString laneWaitCancelledMessage(const QString& kind) {
    if (kind == QLatin1StringView(kTranscodeLane)) return QStringLiteral("Stopped while waiting for a transcode slot.");
    if (kind == QLatin1StringView(kSubtitleGenerateLane))
        return QStringLiteral("Stopped while waiting for a subtitle generation slot.");
    return QStringLiteral("Stopped while waiting for a free slot.");
}

// The set of lanes is fixed here and never changes, so a `Lane` pointer stays valid for the life
// of the object.
PipelineLanes::PipelineLanes() {
    for (const char* kind : {kTranscodeLane, kSubtitleGenerateLane}) {
        auto lane = std::make_unique<Lane>();
        lane->kind = QString::fromLatin1(kind);
        lanes_.emplace(lane->kind, std::move(lane));
    }
}

PipelineLanes::~PipelineLanes() {
    close();
}

// The callers hold `mutex_` for as long as they use the lane they get.
PipelineLanes::Lane* PipelineLanes::laneOf(const QString& kind) {
    const auto found = lanes_.find(kind);
    return found == lanes_.end() ? nullptr : found->second.get();
}

const PipelineLanes::Lane* PipelineLanes::laneOf(const QString& kind) const {
    const auto found = lanes_.find(kind);
    return found == lanes_.end() ? nullptr : found->second.get();
}

// Places count from 0, so 0 is next in line.
PipelineLanes::Notices PipelineLanes::placesOf(const Lane& lane) {
    Notices notices;
    int place = 0;
    for (const auto& waiter : lane.waiting) notices.emplace_back(waiter->position, place++);
    return notices;
}

// Called without `mutex_`, because a callback may take long or call back into this object. An
// exception from one callback is logged and the rest are still told.
void PipelineLanes::tell(const Notices& notices) const {
    for (const auto& [callback, place] : notices) {
        if (!callback) continue;
        try {
            callback(place);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("PipelineLanes: a waiting callback threw: ") +
                                        QString::fromUtf8(error.what());
        }
    }
}

void PipelineLanes::notifyListeners() const {
    listeners_.notify();
}

// Hands free places to the front of the queue. Needs `mutex_` held; the caller sends the notices
// after letting it go.
void PipelineLanes::pump(Lane& lane, Notices& notices) {
    bool tookAny = false;
    while (!lane.waiting.empty() && static_cast<int>(lane.active.size()) < lane.limit) {
        std::shared_ptr<Waiter> waiter = lane.waiting.front();
        lane.waiting.pop_front();
        tookAny = true;
        waiter->done = true;
        // A cancelled request leaves the queue without using up the place. With one place free and
        // a cancelled request ahead of a live one, the live one gets the slot in the same pass.
        if (waiter->token->isCancelled()) continue;
        LaneSlot slot{nextSlotId_++, lane.kind, waiter->label};
        lane.active.push_back(slot);
        waiter->slot = slot;
    }
    if (tookAny) {
        notices = placesOf(lane);
        // Wakes all, because the waiting threads share one condition variable and each has to look
        // at its own `done`.
        granted_.notify_all();
    }
}

// Blocks until the request is granted or refused. A kind without a lane gives NoLane; a cancelled
// token and closed lanes both give Cancelled.
Result<LaneSlot, LaneError> PipelineLanes::acquireLaneSlot(const QString& kind, PipelineCancelToken& token,
                                                           const QString& label, const PositionCallback& position) {
    auto waiter = std::make_shared<Waiter>();
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        Lane* lane = laneOf(kind);
        if (!lane) return tl::make_unexpected(LaneError{LaneRefusal::NoLane, kind + QStringLiteral(": has no lane")});
        if (token.isCancelled() || closed_)
            return tl::make_unexpected(LaneError{LaneRefusal::Cancelled, laneWaitCancelledMessage(kind)});
        // The queue must be empty as well, or a newcomer could overtake those already waiting.
        if (lane->waiting.empty() && static_cast<int>(lane->active.size()) < lane->limit) {
            LaneSlot slot{nextSlotId_++, lane->kind, label};
            lane->active.push_back(slot);
            waiter->slot = slot;
        } else {
            waiter->label = label;
            waiter->token = &token;
            waiter->position = position;
            lane->waiting.push_back(waiter);
            notices = placesOf(*lane);
        }
    }
    if (waiter->slot) {
        notifyListeners();
        return *waiter->slot;
    }
    tell(notices);
    notifyListeners();
    {
        // Registered before `mutex_` is taken: if the token is already cancelled, `withdraw` runs
        // at once on this thread and locks that mutex itself. At the end of the block the lock
        // goes first, then the registration.
        CancelCallbackScope onCancel(token, [this, kind, waiter] { withdraw(kind, waiter); });
        std::unique_lock lock(mutex_);
        while (!waiter->done) granted_.wait_for(lock, kTokenCheck);
    }
    // A cancel can arrive just after the grant, when `withdraw` no longer finds the request in the
    // queue. The slot is then given back, which passes it to the next in line.
    if (waiter->slot && token.isCancelled()) {
        releaseLaneSlot(*waiter->slot);
        waiter->slot.reset();
    }
    if (!waiter->slot) return tl::make_unexpected(LaneError{LaneRefusal::Cancelled, laneWaitCancelledMessage(kind)});
    return *waiter->slot;
}

// `kind` has been checked by `acquireLaneSlot`, so the lane exists. No slot is freed here, so the
// others only move up and nothing is granted.
void PipelineLanes::withdraw(const QString& kind, const std::shared_ptr<Waiter>& waiter) {
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        Lane* lane = laneOf(kind);
        const auto found = std::find(lane->waiting.begin(), lane->waiting.end(), waiter);
        // Already granted, or dropped by `close`.
        if (found == lane->waiting.end()) return;
        lane->waiting.erase(found);
        waiter->done = true;
        notices = placesOf(*lane);
        granted_.notify_all();
    }
    tell(notices);
    notifyListeners();
}

// Slots are matched by id, and ids are not reused, so giving one back a second time does nothing.
void PipelineLanes::releaseLaneSlot(const LaneSlot& slot) {
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        Lane* lane = laneOf(slot.kind);
        if (!lane) return;
        const auto found = std::find_if(lane->active.begin(), lane->active.end(),
                                        [&slot](const LaneSlot& active) { return active.id == slot.id; });
        if (found == lane->active.end()) return;
        lane->active.erase(found);
        // Done under the same lock as the removal, so the freed place goes to the queue before a
        // new request can see it.
        pump(*lane, notices);
    }
    tell(notices);
    notifyListeners();
}

// A higher limit lets waiting requests in at once. A lower one waits for slots to come back: going
// from 3 to 1 with three active, the next grant comes after all three are released.
void PipelineLanes::setLaneLimit(const QString& kind, int value) {
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        Lane* lane = laneOf(kind);
        if (!lane) return;
        const int limit = clampLaneLimit(kind, value);
        if (limit == lane->limit) return;
        lane->limit = limit;
        pump(*lane, notices);
    }
    tell(notices);
    notifyListeners();
}

// Only keeps the number and tells the listeners; no request in this class waits on it.
void PipelineLanes::setFilesAtOnce(int value) {
    {
        std::lock_guard lock(mutex_);
        const int clamped = clampFilesAtOnce(value);
        if (clamped == filesAtOnce_) return;
        filesAtOnce_ = clamped;
    }
    notifyListeners();
}

int PipelineLanes::laneLimit(const QString& kind) const {
    std::lock_guard lock(mutex_);
    const Lane* lane = laneOf(kind);
    // 0 stands for an unknown kind and can't be mistaken for a limit, which is at least 1.
    return lane ? lane->limit : 0;
}

int PipelineLanes::filesAtOnce() const {
    std::lock_guard lock(mutex_);
    return filesAtOnce_;
}

QStringList PipelineLanes::activeLabels(const QString& kind) const {
    std::lock_guard lock(mutex_);
    QStringList labels;
    if (const Lane* lane = laneOf(kind)) {
        for (const LaneSlot& slot : lane->active) labels << slot.label;
    }
    return labels;
}

QStringList PipelineLanes::waitingLabels(const QString& kind) const {
    std::lock_guard lock(mutex_);
    QStringList labels;
    if (const Lane* lane = laneOf(kind)) {
        for (const auto& waiter : lane->waiting) labels << waiter->label;
    }
    return labels;
}

int PipelineLanes::listen(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
}

void PipelineLanes::unlisten(int id) {
    listeners_.remove(id);
}

// Sleeping requests wake without a slot and return Cancelled, and later requests are refused.
// Slots already granted stay valid and can still be given back.
void PipelineLanes::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (auto& [kind, lane] : lanes_) {
            for (const auto& waiter : lane->waiting) waiter->done = true;
            lane->waiting.clear();
        }
    }
    granted_.notify_all();
}

namespace {
constexpr const char* kCapKey = "workflow_concurrency_cap";
constexpr const char* kTranscodesKey = "workflow_transcodes_at_once";
constexpr const char* kSubtitlesKey = "workflow_subtitle_generations_at_once";

// Narrows the 64-bit value by clamping, so a stored 5000000000 becomes the largest int instead of
// wrapping to some other number. The callers then clamp it to their own range.
int storedLimit(const SettingsStore& settings, const char* key, int fallback) {
    const qint64 value = settings.getInt(QString::fromLatin1(key)).value_or(fallback);
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// Clamped on reading as well as on writing, so a stored 20 gives 8. Without a stored value the cap
// is 3.
int PipelineLaneSettings::workflowConcurrencyCap() const {
    return clampFilesAtOnce(storedLimit(settings_, kCapKey, 3));
}
int PipelineLaneSettings::transcodesAtOnce() const {
    return clampLaneLimit(QString::fromLatin1(kTranscodeLane), storedLimit(settings_, kTranscodesKey, 1));
}
int PipelineLaneSettings::subtitleGenerationsAtOnce() const {
    return clampLaneLimit(QString::fromLatin1(kSubtitleGenerateLane), storedLimit(settings_, kSubtitlesKey, 1));
}
// Like the two setters below, this only stores the value; lanes in use change when `applyTo` is
// called.
bool PipelineLaneSettings::setWorkflowConcurrencyCap(int value) {
    return settings_.setInt(QString::fromLatin1(kCapKey), clampFilesAtOnce(value));
}
bool PipelineLaneSettings::setTranscodesAtOnce(int value) {
    return settings_.setInt(QString::fromLatin1(kTranscodesKey), clampLaneLimit(QString::fromLatin1(kTranscodeLane), value));
}
bool PipelineLaneSettings::setSubtitleGenerationsAtOnce(int value) {
    return settings_.setInt(QString::fromLatin1(kSubtitlesKey),
                            clampLaneLimit(QString::fromLatin1(kSubtitleGenerateLane), value));
}

// Each call locks and notifies on its own, so a listener may see some of the new values before the
// others. Values that haven't changed cause no notice.
void PipelineLaneSettings::applyTo(PipelineLanes& lanes) const {
    lanes.setFilesAtOnce(workflowConcurrencyCap());
    lanes.setLaneLimit(QString::fromLatin1(kTranscodeLane), transcodesAtOnce());
    lanes.setLaneLimit(QString::fromLatin1(kSubtitleGenerateLane), subtitleGenerationsAtOnce());
}

}  // namespace vlx
