// The surface's compare mode beyond playing both sides: the alignment steps
// that seek and start the pair, the drift watch that keeps B with A while
// they play, and moving one side alone.
#include "app/media/player/player_time_text.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>

namespace vlx {
// Arms the watch for one tick. driftWatchTick calls this again while there is still something to
// watch, so the watch ends by a tick not renewing it.
void VlxPlayerSurface::startDriftWatch() {
    driftTimer_->start(kDriftWatchInterval, [this] { driftWatchTick(); });
}

CompareDriftView VlxPlayerSurface::driftView() const {
    CompareDriftView view;
    view.bothPlaying = player(0)->isPlaying() && player(1)->isPlaying();
    // These go through sidePositionMs, so a side with a seek still under way is entered at the
    // place it is going to.
    view.positionA = sidePositionMs(0);
    view.positionB = sidePositionMs(1);
    view.offsetB = offsetMs(1);
    view.lengthB = wholeMilliseconds(sideDuration(1));
    view.lastReportA = sources_[0].lastReportAt;
    view.lastReportB = sources_[1].lastReportAt;
    view.now = compareClockMs();
    return view;
}

void VlxPlayerSurface::driftWatchTick() {
    if (disposed_ || !isCompareMode() || !player(0) || !player(1)) return;
    // A hidden surface or a running alignment step skips the measurement only; the check below
    // still renews the watch, so it carries on once the surface shows or the step ends.
    if (isVisible() && !sync_) applyDriftStep(driftWatch_.tick(driftView()));
    // Pausing ends the watch; a nudge made while paused keeps it until measured.
    if (player(0)->isPlaying() || player(1)->isPlaying() || driftWatch_.awaitingReports()) startDriftWatch();
}

void VlxPlayerSurface::applyDriftStep(const CompareDriftStep& step) {
    if (step.kind == CompareDriftStep::Kind::none) return;
    qInfo().noquote() << step.logLine;
    // The meaning of step.value depends on the kind: here it is a position in B in milliseconds,
    // while below it is a new offset for B.
    if (step.kind == CompareDriftStep::Kind::seekB) {
        (void)player(1)->seek(std::chrono::milliseconds(step.value));
        return;
    }
    sources_[1].offsetMs = step.value;
    if (controller_) controller_->setPublishedOffsetMs(step.value);
    rebuild();
}

qint64 VlxPlayerSurface::sidePositionMs(int index) const {
    const SourceState& side = sources_[static_cast<size_t>(index)];
    // A pending seek target stands in for the reported position, so quick moves add up. Two scrubs
    // of +500 from 10000 before the player reports aim at 10500 and then 11000, not twice at
    // 10500.
    return side.seekingTo.value_or(wholeMilliseconds(side.player->position()));
}

Result<void> VlxPlayerSurface::scrubCompareSide(bool sideA, qint64 deltaMs) {
    if (!isCompareMode() || !player(0) || !player(1)) {
        return tl::make_unexpected(QStringLiteral("Both players are needed to move one side."));
    }
    const int index = sideA ? 0 : 1;
    const qint64 length = wholeMilliseconds(sideDuration(index));
    qint64 target = std::max<qint64>(0, sidePositionMs(index) + deltaMs);
    // A length of 0 sets no upper limit; the target is then only kept from going below 0.
    if (length > 0) target = std::min(target, length);
    // A refused seek returns before any state changes, so the offset still matches where the sides
    // are.
    if (auto seeked = player(index)->seek(std::chrono::milliseconds(target)); !seeked) return seeked;
    sources_[static_cast<size_t>(index)].seekingTo = target;
    // The offset is B minus A, whichever side moves. With A at 10000 and B at 12000, moving A by
    // +500 gives 1500, and moving B by +500 gives 2500.
    const qint64 offset = sideA ? sidePositionMs(1) - target : target - sidePositionMs(0);
    sources_[1].offsetMs = offset;
    if (controller_) controller_->setPublishedOffsetMs(offset);
    // What the players show once both have reported is measured again.
    driftWatch_.nudged(compareClockMs());
    // The watch may have ended while the pair was paused, and the nudge noted above is measured by
    // a tick.
    if (!driftTimer_->isActive()) startDriftWatch();
    rebuild();
    return {};
}

void VlxPlayerSurface::queueCompareSync(std::optional<qint64> targetMs, bool resume) {
    if (disposed_ || !isCompareMode()) return;
    const bool mergeable = !targetMs && !resume;
    // A plain realign adds nothing to another one waiting last in the queue. Requests with a
    // target or a resume are kept, since each asks for something of its own.
    if (mergeable && !syncQueue_.empty() && !syncQueue_.back().target && !syncQueue_.back().resume) return;
    syncQueue_.push_back({targetMs, resume});
    startNextSync();
}

void VlxPlayerSurface::startNextSync() {
    // One step runs at a time. A request that finds sync_ set stays queued until finishSync calls
    // here again.
    if (disposed_ || sync_ || syncQueue_.empty() || !player(0) || !player(1)) return;
    const SyncRequest request = syncQueue_.front();
    syncQueue_.pop_front();
    RunningSync sync;
    sync.resume = request.resume;
    // Read before the seeks, because pollSync later uses it to choose how the step ends.
    sync.wasPlaying = player(0)->isPlaying() || player(1)->isPlaying();
    sync.targets = compareSyncTargets(request.target, sidePositionMs(0), wholeMilliseconds(sideDuration(0)),
                                      offsetMs(1), wholeMilliseconds(sideDuration(1)));
    // A seek that never reports landing is not waited for longer than this.
    sync.deadline = compareClockMs() + 5000;
    for (int i = 0; i < 2; ++i) {
        const qint64 target = i == 0 ? sync.targets.a : sync.targets.b;
        if (auto sought = player(i)->seek(std::chrono::milliseconds(target)); !sought) {
            qWarning().noquote() << u"compare: a side could not seek: " + sought.error();
            // The refused side gets no new seekingTo, so pollSync does not wait for a seek that
            // never began. The other side is still moved.
            continue;
        }
        sources_[static_cast<size_t>(i)].seekingTo = target;
    }
    sync_ = sync;
    syncTimer_->start(std::chrono::milliseconds(kCompareLandingPollMs), [this] { pollSync(); });
}

void VlxPlayerSurface::pollSync() {
    if (disposed_ || !sync_) return;
    // This refers into sync_, which finishSync resets, so nothing may use it after that call.
    RunningSync& sync = *sync_;
    const qint64 now = compareClockMs();
    // The step waits in two phases: first until neither side has a seek pending, then, for a
    // paused pair, until the positions shown match the targets. Each phase has its own deadline.
    if (!sync.seeksLanded) {
        const bool landed = !sources_[0].seekingTo && !sources_[1].seekingTo;
        if (!landed && now < sync.deadline) {
            syncTimer_->start(std::chrono::milliseconds(kCompareLandingPollMs), [this] { pollSync(); });
            return;
        }
        sync.seeksLanded = true;
        // A pair that was playing runs on past its targets, so comparing positions with them would
        // tell nothing and the second phase is left out.
        if (sync.wasPlaying) {
            driftWatch_.resetRealigns();
            finishSync();
            return;
        }
        // Counted from now, so a slow first phase does not use up the time for the second.
        sync.deadline = now + kCompareLandingLimitMs;
    }
    const bool landed = compareSyncLanded(wholeMilliseconds(player(0)->position()),
                                          wholeMilliseconds(player(1)->position()), sync.targets);
    if (!landed && now < sync.deadline) {
        syncTimer_->start(std::chrono::milliseconds(kCompareLandingPollMs), [this] { pollSync(); });
        return;
    }
    // The size of the remaining drift decides, with the landing and the resume flag, whether the
    // offset is taken from what the players show instead of seeking again.
    const qint64 residual = std::abs(compareDriftMs());
    if (compareSyncAdoptsResidual(landed, sync.resume, residual))
        applyDriftStep(driftWatch_.adoptMeasuredOffset(
            driftView(), QStringLiteral("realign residual %1 ms (paused, landed)").arg(residual)));
    else
        driftWatch_.resetRealigns();
    finishSync();
}

void VlxPlayerSurface::finishSync() {
    // Read before the reset, which has to come first because startNextSync does nothing while
    // sync_ is set.
    const bool resume = sync_ && sync_->resume;
    sync_.reset();
    if (resume) {
        // A side that fails to start is logged and the other is still started.
        for (int i = 0; i < 2; ++i) {
            if (auto started = player(i)->play(); !started)
                qWarning().noquote() << u"compare: a side could not play: " + started.error();
        }
        startDriftWatch();
    }
    // This may set sync_ again for a queued request; the rebuild below is then left to the last
    // step.
    startNextSync();
    // Screens waiting for the pair to settle hear that no step runs now.
    if (!sync_) rebuild();
}

}  // namespace vlx
