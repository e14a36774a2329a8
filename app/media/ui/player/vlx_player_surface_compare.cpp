// The surface's compare mode beyond playing both sides: the drift watch that
// keeps B with A while they play, and moving one side alone.
#include "app/media/player/player_time_text.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
void VlxPlayerSurface::startDriftWatch() {
    driftTimer_->start(kDriftWatchInterval, [this] { driftWatchTick(); });
}

CompareDriftView VlxPlayerSurface::driftView() const {
    CompareDriftView view;
    view.bothPlaying = player(0)->isPlaying() && player(1)->isPlaying();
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
    if (isVisible()) applyDriftStep(driftWatch_.tick(driftView()));
    // Pausing ends the watch; a nudge made while paused keeps it until measured.
    if (player(0)->isPlaying() || player(1)->isPlaying() || driftWatch_.awaitingReports()) startDriftWatch();
}

void VlxPlayerSurface::applyDriftStep(const CompareDriftStep& step) {
    if (step.kind == CompareDriftStep::Kind::none) return;
    qInfo().noquote() << step.logLine;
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
    return side.seekingTo.value_or(wholeMilliseconds(side.player->position()));
}

Result<void> VlxPlayerSurface::scrubCompareSide(bool sideA, qint64 deltaMs) {
    if (!isCompareMode() || !player(0) || !player(1)) {
        return tl::make_unexpected(QStringLiteral("Both players are needed to move one side."));
    }
    const int index = sideA ? 0 : 1;
    const qint64 length = wholeMilliseconds(sideDuration(index));
    qint64 target = std::max<qint64>(0, sidePositionMs(index) + deltaMs);
    if (length > 0) target = std::min(target, length);
    if (auto seeked = player(index)->seek(std::chrono::milliseconds(target)); !seeked) return seeked;
    sources_[static_cast<size_t>(index)].seekingTo = target;
    const qint64 offset = sideA ? sidePositionMs(1) - target : target - sidePositionMs(0);
    sources_[1].offsetMs = offset;
    if (controller_) controller_->setPublishedOffsetMs(offset);
    // What the players show once both have reported is measured again.
    driftWatch_.nudged(compareClockMs());
    if (!driftTimer_->isActive()) startDriftWatch();
    rebuild();
    return {};
}

}  // namespace vlx
