#include "app/media/player/vlx_player_controller.h"

namespace vlx {
namespace {

template <class T>
void publish(VlxPlayerController& controller, T& field, T value) {
    if (field == value) return;
    field = value;
    Q_EMIT controller.changed();
}

QString notAvailableHere(const char* operation) {
    return QStringLiteral("VlxPlayerController.%1 is only available while two files are compared.")
        .arg(QLatin1String(operation));
}

}  // namespace

VlxPlayerController::VlxPlayerController(QObject* parent) : QObject(parent) {}

Result<void> VlxPlayerController::requireBound(const char* operation) const {
    if (isBound()) return {};
    return tl::make_unexpected(QStringLiteral("VlxPlayerController.%1 called but no surface is currently bound. "
                                              "The player surface binds its actions when it starts and unbinds "
                                              "them when it goes, so calls outside that window fail.")
                                   .arg(QLatin1String(operation)));
}

Result<void> VlxPlayerController::play() {
    if (auto bound = requireBound("play"); !bound) return bound;
    return actions_.play();
}

Result<void> VlxPlayerController::pause() {
    if (auto bound = requireBound("pause"); !bound) return bound;
    return actions_.pause();
}

Result<void> VlxPlayerController::seek(std::chrono::microseconds position) {
    if (auto bound = requireBound("seek"); !bound) return bound;
    return actions_.seek(position);
}

Result<void> VlxPlayerController::setSubtitleTrack(const std::optional<QString>& subtitlePath) {
    if (auto bound = requireBound("setSubtitleTrack"); !bound) return bound;
    return actions_.setSubtitleTrack(subtitlePath);
}

Result<std::optional<QByteArray>> VlxPlayerController::screenshot(int sourceIndex) {
    if (auto bound = requireBound("screenshot"); !bound) return tl::make_unexpected(bound.error());
    return actions_.screenshot(sourceIndex);
}

Result<void> VlxPlayerController::scrubSide(bool sideA, qint64 deltaMs) {
    if (auto bound = requireBound("scrubSide"); !bound) return bound;
    if (!actions_.scrubSide) return tl::make_unexpected(notAvailableHere("scrubSide"));
    return actions_.scrubSide(sideA, deltaMs);
}

Result<void> VlxPlayerController::captureSyncPoint() {
    if (auto bound = requireBound("captureSyncPoint"); !bound) return bound;
    if (!actions_.captureSyncPoint) return tl::make_unexpected(notAvailableHere("captureSyncPoint"));
    return actions_.captureSyncPoint();
}

Result<void> VlxPlayerController::nudgeOffsetMs(qint64 deltaMs) {
    if (auto bound = requireBound("nudgeOffsetMs"); !bound) return bound;
    if (!actions_.nudgeOffset) return tl::make_unexpected(notAvailableHere("nudgeOffsetMs"));
    return actions_.nudgeOffset(deltaMs);
}

Result<void> VlxPlayerController::resetOffset() {
    if (auto bound = requireBound("resetOffset"); !bound) return bound;
    if (!actions_.resetOffset) return tl::make_unexpected(notAvailableHere("resetOffset"));
    return actions_.resetOffset();
}

Result<void> VlxPlayerController::setOffsetMs(qint64 offsetMs) {
    if (!actions_.setOffset) {
        return tl::make_unexpected(
            QStringLiteral("VlxPlayerController.setOffsetMs called before the surface bound. "
                           "Wait until the player surface is in place before driving the "
                           "controller."));
    }
    return actions_.setOffset(1, offsetMs);
}

void VlxPlayerController::bindSurface(VlxPlayerSurfaceActions actions) {
    actions_ = std::move(actions);
}

void VlxPlayerController::unbindSurface() {
    actions_ = {};
}

void VlxPlayerController::setPosition(std::chrono::microseconds value) {
    publish(*this, position_, value);
}
void VlxPlayerController::setDuration(std::chrono::microseconds value) {
    publish(*this, duration_, value);
}
void VlxPlayerController::setPlaying(bool value) {
    publish(*this, isPlaying_, value);
}
void VlxPlayerController::setPositionB(std::chrono::microseconds value) {
    publish(*this, positionB_, value);
}
void VlxPlayerController::setDurationB(std::chrono::microseconds value) {
    publish(*this, durationB_, value);
}
void VlxPlayerController::setPublishedOffsetMs(qint64 value) {
    publish(*this, offsetMs_, value);
}

}  // namespace vlx
