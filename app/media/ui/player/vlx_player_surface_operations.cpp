// The operations of a player surface that its controls and its controller
// call, its playback hold and its disposal.
#include "app/core/background_work_gate.h"
#include "app/media/player/player_time_text.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/mpv_video_output.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QBuffer>
#include <QImage>

#include <set>

namespace vlx {
namespace {

// One set for all surfaces, created on first use. It holds plain pointers without owning them, so
// a surface has to be taken out before it is destroyed; disposeSurface does this through
// updatePlaybackHold.
std::set<const VlxPlayerSurface*>& surfacesHoldingTheGate() {
    static std::set<const VlxPlayerSurface*> surfaces;
    return surfaces;
}

// Runs `step` on every player in source order and stops at the first failure.
template <class Step>
Result<void> onEachPlayer(const VlxPlayerSurface& surface, Step step) {
    for (int i = 0; i < surface.sourceCount(); ++i) {
        MpvPlayer* player = surface.player(i);
        // A source without a player is passed over, so a surface with no players at all reports
        // success.
        if (!player) continue;
        // Players handled before the failure keep the change; nothing is rolled back.
        if (auto done = step(*player, i); !done) return done;
    }
    return {};
}

}  // namespace

bool VlxPlayerSurface::anyPlayerPlaying() {
    return !surfacesHoldingTheGate().empty();
}

void VlxPlayerSurface::updatePlaybackHold(bool playing) {
    // Only a change gets past here, so every hold taken is matched by one release. Reporting
    // "playing" twice takes a single hold.
    if (playing == holdsPlayback_) return;
    holdsPlayback_ = playing;
    if (playing) {
        surfacesHoldingTheGate().insert(this);
        gate_.takePlaybackHold();
    } else {
        surfacesHoldingTheGate().erase(this);
        gate_.releasePlaybackHold();
    }
}

Result<void> VlxPlayerSurface::checkSourceIndex(int index) const {
    // Valid indexes run from 0 to sourceCount() - 1; with two sources, 2 is refused. The callers
    // index sources_ without a check of their own after this.
    if (index >= 0 && index < sourceCount()) return {};
    return tl::make_unexpected(
        QStringLiteral("sourceIndex %1 is out of range: the surface has %2 source(s).").arg(index).arg(sourceCount()));
}

Result<void> VlxPlayerSurface::playSurface() {
    if (isCompareMode()) {
        // Success here means queued, not playing. The pair is aligned first and finishSync starts
        // it, where a failure to play is logged and does not reach this caller.
        queueCompareSync(std::nullopt, true);
        return {};
    }
    return onEachPlayer(*this, [](MpvPlayer& player, int) { return player.play(); });
}

Result<void> VlxPlayerSurface::pauseAllPlayers() {
    // Cancels the pending tick before the sides stop one after the other.
    driftTimer_->cancel();
    return onEachPlayer(*this, [](MpvPlayer& player, int) { return player.pause(); });
}

Result<void> VlxPlayerSurface::seekSurface(std::chrono::microseconds position) {
    const qint64 target = wholeMilliseconds(position);
    if (isCompareMode()) {
        // The seek is only queued, so a refusal by either player is logged in startNextSync and
        // not returned here.
        queueCompareSync(target, false);
        return {};
    }
    return onEachPlayer(*this, [this, target](MpvPlayer& player, int i) {
        // Each source is shifted by its own offset and kept from going below 0. A target of 1500
        // with an offset of -2000 would be -500 and becomes 0.
        return player.seek(std::chrono::milliseconds(std::max<qint64>(0, target + offsetMs(i))));
    });
}

Result<void> VlxPlayerSurface::stepFrame(int direction) {
    // In compare mode side A sets the pace for both the position and the length; otherwise the
    // surface's own values are used.
    const qint64 now = isCompareMode() ? wholeMilliseconds(sidePosition(0)) : positionMs_;
    const qint64 length = isCompareMode() ? wholeMilliseconds(sideDuration(0)) : durationMs_;
    // Raising the upper bound to at least 0 matters because std::clamp is undefined when the upper
    // bound lies below the lower one.
    const qint64 target = std::clamp<qint64>(now + direction * kFrameStepMs, 0, std::max<qint64>(0, length));
    return seekSurface(std::chrono::milliseconds(target));
}

Result<void> VlxPlayerSurface::setSourceVolume(int sourceIndex, double volume) {
    if (auto valid = checkSourceIndex(sourceIndex); !valid) return valid;
    // Volumes run from 0 to 100, so 130 is stored as 100. The value is stored first because
    // applySourceVolume is given only the index.
    sources_[static_cast<size_t>(sourceIndex)].volume = std::clamp(volume, 0.0, 100.0);
    rebuild();
    applySourceVolume(sourceIndex);
    return {};
}

Result<void> VlxPlayerSurface::setSourceMuted(int sourceIndex, bool muted) {
    if (auto valid = checkSourceIndex(sourceIndex); !valid) return valid;
    // Muting is kept apart from the volume, so the stored level is still there after unmuting.
    sources_[static_cast<size_t>(sourceIndex)].muted = muted;
    rebuild();
    applySourceVolume(sourceIndex);
    return {};
}

// An empty path means subtitles off. This only drives the player; the choice that the surface
// remembers is set by recordSelectedSubtitle.
Result<void> VlxPlayerSurface::selectSubtitleTrack(int sourceIndex, const std::optional<QString>& subtitlePath) {
    if (auto valid = checkSourceIndex(sourceIndex); !valid) return valid;
    MpvPlayer* player = sources_[static_cast<size_t>(sourceIndex)].player.get();
    if (!player) return tl::make_unexpected(QStringLiteral("This source has no player."));
    if (!subtitlePath) {
        // Turning subtitles off cannot make anything worse, so a refusal is let pass.
        (void)player->showNoSubtitle();
        return {};
    }
    return player->addSubtitle(*subtitlePath);
}

void VlxPlayerSurface::recordSelectedSubtitle(int sourceIndex, const std::optional<QString>& subtitlePath) {
    // There is no result to report through, so a bad index or a disposed surface is passed over
    // silently.
    if (disposed_ || !checkSourceIndex(sourceIndex)) return;
    sources_[static_cast<size_t>(sourceIndex)].selectedSubtitle = subtitlePath;
    rebuild();
}

// There are three outcomes: an error for a bad index or a failed save, an empty optional when
// there is no player or no picture, and otherwise the JPEG bytes.
Result<std::optional<QByteArray>> VlxPlayerSurface::screenshotSource(int sourceIndex) {
    if (auto valid = checkSourceIndex(sourceIndex); !valid) return tl::make_unexpected(valid.error());
    MpvPlayer* player = sources_[static_cast<size_t>(sourceIndex)].player.get();
    if (!player) return std::optional<QByteArray>();
    const std::optional<RawPicture> still = player->screenshot();
    if (!still) return std::optional<QByteArray>();
    // QImage does not copy these pixels, so `still` has to outlive `image`. The stride is passed
    // because a row in memory may be longer than its visible pixels.
    const QImage image(reinterpret_cast<const uchar*>(still->pixels.constData()), still->width, still->height,
                       static_cast<qsizetype>(still->stride), QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90)) {
        return tl::make_unexpected(QStringLiteral("The picture could not be saved as JPEG."));
    }
    return std::optional<QByteArray>(jpeg);
}

// Gives the place B should be at when A is at positionAMs. Without a second source there is no
// offset to apply and the position is only kept from going below 0.
qint64 VlxPlayerSurface::alignedPositionB(qint64 positionAMs) const {
    if (sourceCount() < 2) return std::max<qint64>(0, positionAMs);
    return alignedComparePositionB(positionAMs, offsetMs(1), wholeMilliseconds(sideDuration(1)));
}

qint64 VlxPlayerSurface::compareDriftMs() const {
    if (!isCompareMode() || !player(0) || !player(1)) return 0;
    // Positive means B is ahead: if B belongs at 12000 and shows 12150, the drift is 150, and at
    // 11900 it is -100. It reads what the players show and leaves pending seeks out, unlike
    // sidePositionMs.
    return wholeMilliseconds(player(1)->position()) - alignedPositionB(wholeMilliseconds(player(0)->position()));
}

void VlxPlayerSurface::realignSideB() {
    // Only B is moved, so A plays on without a break. A pending seek of A counts as its position.
    if (!isCompareMode() || !player(0) || !player(1)) return;
    (void)player(1)->seek(std::chrono::milliseconds(alignedPositionB(sidePositionMs(0))));
}

Result<void> VlxPlayerSurface::setSourceOffset(int sourceIndex, qint64 offsetMs) {
    if (auto valid = checkSourceIndex(sourceIndex); !valid) return valid;
    // Source 0 is the side that offsets are measured from, so a request for it succeeds and
    // changes nothing.
    if (sourceIndex == 0) return {};
    sources_[static_cast<size_t>(sourceIndex)].offsetMs = offsetMs;
    if (controller_) controller_->setPublishedOffsetMs(offsetMs);
    // A pair that plays has only B moved; a paused one is aligned as a step.
    if (isCompareMode() && player(0) && player(0)->isPlaying() && player(1) && player(1)->isPlaying())
        realignSideB();
    else
        queueCompareSync();
    rebuild();
    return {};
}

Result<void> VlxPlayerSurface::nudgeCompareOffset(qint64 deltaMs) {
    if (!isCompareMode() || !player(0) || !player(1)) {
        return tl::make_unexpected(QStringLiteral("Both players are needed to nudge the offset."));
    }
    // Nudges add up, so three of +100 give 300. The sum is stored before driftView is called
    // below, because that view carries the offset to align to.
    sources_[1].offsetMs += deltaMs;
    if (controller_) controller_->setPublishedOffsetMs(sources_[1].offsetMs);
    // While both sides play, the drift watch works out the correction; in any other state a full
    // alignment step is queued.
    if (player(0)->isPlaying() && player(1)->isPlaying()) {
        driftWatch_.resetRealigns();
        applyDriftStep(driftWatch_.lightRealign(driftView(), QStringLiteral("offset nudge %1 ms").arg(deltaMs)));
    } else {
        queueCompareSync();
    }
    rebuild();
    return {};
}

Result<void> VlxPlayerSurface::resetCompareOffset() {
    if (!isCompareMode() || !player(0) || !player(1)) {
        return tl::make_unexpected(QStringLiteral("Both players are needed to reset the offset."));
    }
    // Unlike a nudge, a reset queues a full alignment step even while both sides play.
    sources_[1].offsetMs = 0;
    if (controller_) controller_->setPublishedOffsetMs(0);
    queueCompareSync();
    rebuild();
    return {};
}

Result<void> VlxPlayerSurface::captureCompareSyncPoint() {
    if (!isCompareMode() || !player(0) || !player(1)) {
        return tl::make_unexpected(QStringLiteral("Both players are needed to capture a sync point."));
    }
    // Declares the present picture pair to be aligned, so nothing seeks. With A at 10000 and B at
    // 12300 the offset becomes 2300; it is negative when B is behind A.
    const qint64 offset = wholeMilliseconds(player(1)->position()) - wholeMilliseconds(player(0)->position());
    sources_[1].offsetMs = offset;
    if (controller_) controller_->setPublishedOffsetMs(offset);
    rebuild();
    return {};
}

void VlxPlayerSurface::showDraggedPosition(qint64 positionMs) {
    // Changes only the position on show; no player seeks until seekSurface is called.
    positionMs_ = positionMs;
    positionNotifier_.setValue(positionMs);
}

void VlxPlayerSurface::bindController() {
    VlxPlayerController* controller = controller_;
    if (!controller) return;
    VlxPlayerSurfaceActions actions;
    // The actions capture this surface by plain pointer, so they must not be called once it is
    // gone; disposeSurface calls unbindSurface for that reason.
    actions.play = [this] { return playSurface(); };
    actions.pause = [this] { return pauseAllPlayers(); };
    actions.seek = [this](std::chrono::microseconds position) { return seekSurface(position); };
    // The controller's subtitle action reaches source 0 only, also in compare mode.
    actions.setSubtitleTrack = [this](const std::optional<QString>& path) { return selectSubtitleTrack(0, path); };
    actions.setOffset = [this](int index, qint64 offset) { return setSourceOffset(index, offset); };
    actions.screenshot = [this](int index) { return screenshotSource(index); };
    // Outside compare mode these four actions stay unset.
    if (isCompareMode()) {
        actions.captureSyncPoint = [this] { return captureCompareSyncPoint(); };
        actions.nudgeOffset = [this](qint64 delta) { return nudgeCompareOffset(delta); };
        actions.resetOffset = [this] { return resetCompareOffset(); };
        actions.scrubSide = [this](bool sideA, qint64 delta) { return scrubCompareSide(sideA, delta); };
    }
    controller->bindSurface(std::move(actions));
    // The controller may have followed an earlier surface: what it tells
    // from now on is this surface's own state, which starts afresh.
    controller->setPosition({});
    controller->setDuration({});
    controller->setPlaying(false);
    controller->setPositionB({});
    controller->setDurationB({});
    // Unlike the values above, the offset is carried over from the surface, since it can be set
    // before a controller is bound.
    controller->setPublishedOffsetMs(isCompareMode() ? offsetMs(1) : 0);
}

void VlxPlayerSurface::disposeSurface() {
    // Makes a second call harmless; the steps below run once.
    if (disposed_) return;
    positionNotifier_.dispose();
    // Gives the hold back and removes this surface from the shared set, which would otherwise keep
    // a pointer to it and report playback for good.
    updatePlaybackHold(false);
    isPlaying_ = false;
    // The callbacks of the drift and sync timers capture this surface, so the timers are stopped
    // before its players are destroyed.
    mismatchTimer_->cancel();
    driftTimer_->cancel();
    syncTimer_->cancel();
    syncQueue_.clear();
    sync_.reset();
    if (controller_) controller_->unbindSurface();
    // Cut before the players go, so no signal sent while they are torn down is handled here.
    for (const QMetaObject::Connection& subscription : subscriptions_) disconnect(subscription);
    subscriptions_.clear();
    // Set before anything is deleted, so the methods that check it return early if they are
    // reached during the teardown.
    disposed_ = true;
    // The pictures let go of their players first, then the players go.
    for (SourceState& state : sources_) {
        delete state.output;
        state.output = nullptr;
        state.player.reset();
    }
    // A separate loop, so each tracker is disposed only after every player is gone.
    for (SourceState& state : sources_) state.tracker->dispose();
}

}  // namespace vlx
