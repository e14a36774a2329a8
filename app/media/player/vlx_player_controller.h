#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

// What a player surface does when its controller is driven; the surface fills
// these in when it is placed and empties them when it goes.
struct VlxPlayerSurfaceActions {
    std::function<Result<void>()> play;
    std::function<Result<void>()> pause;
    std::function<Result<void>(std::chrono::microseconds)> seek;
    // A subtitle file to show on the first source, or nothing to show none.
    std::function<Result<void>(const std::optional<QString>&)> setSubtitleTrack;
    // The start offset of a source, in milliseconds (only the second one moves).
    std::function<Result<void>(int sourceIndex, qint64 offsetMs)> setOffset;
    // Compare mode only: takes B's distance from A as it stands as the offset.
    std::function<Result<void>()> captureSyncPoint;
    // Compare mode only: moves the B offset by a change in milliseconds (a
    // pair that plays has B alone sought there), or back to 0.
    std::function<Result<void>(qint64 deltaMs)> nudgeOffset;
    std::function<Result<void>()> resetOffset;
    // Compare mode only: moves side A (true) or B alone by a change in
    // milliseconds; the distance then shown becomes the offset.
    std::function<Result<void>(bool sideA, qint64 deltaMs)> scrubSide;
    // A JPEG of a source's current picture, or nothing without a picture.
    std::function<Result<std::optional<QByteArray>>(int sourceIndex)> screenshot;
};

// How a screen drives the player surface it places and follows what it plays.
// The screen makes the controller and hands it to the surface, which binds its
// actions while it exists. The published state (position, length, playing,
// side B's position and length, B's offset) announces changed() only when a
// value changes, and keeps its last values after the surface has gone.
class VlxPlayerController : public QObject {
    Q_OBJECT

public:
    explicit VlxPlayerController(QObject* parent = nullptr);

    std::chrono::microseconds position() const { return position_; }
    std::chrono::microseconds duration() const { return duration_; }
    bool isPlaying() const { return isPlaying_; }
    std::chrono::microseconds positionB() const { return positionB_; }
    std::chrono::microseconds durationB() const { return durationB_; }
    qint64 offsetMs() const { return offsetMs_; }
    bool isBound() const { return static_cast<bool>(actions_.play); }

    // Each fails with a sentence when no surface is bound.
    Result<void> play();
    Result<void> pause();
    Result<void> seek(std::chrono::microseconds position);
    // Nothing turns the player's own subtitle display off.
    Result<void> setSubtitleTrack(const std::optional<QString>& subtitlePath);
    Result<std::optional<QByteArray>> screenshot(int sourceIndex);
    Result<void> captureSyncPoint();
    Result<void> nudgeOffsetMs(qint64 deltaMs);
    Result<void> resetOffset();
    Result<void> scrubSide(bool sideA, qint64 deltaMs);
    Result<void> setOffsetMs(qint64 offsetMs);

    // Used by the bound surface only.
    void bindSurface(VlxPlayerSurfaceActions actions);
    void unbindSurface();
    void setPosition(std::chrono::microseconds value);
    void setDuration(std::chrono::microseconds value);
    void setPlaying(bool value);
    void setPositionB(std::chrono::microseconds value);
    void setDurationB(std::chrono::microseconds value);
    void setPublishedOffsetMs(qint64 value);

Q_SIGNALS:
    void changed();

private:
    Result<void> requireBound(const char* operation) const;

    VlxPlayerSurfaceActions actions_;
    std::chrono::microseconds position_{0};
    std::chrono::microseconds duration_{0};
    bool isPlaying_ = false;
    std::chrono::microseconds positionB_{0};
    std::chrono::microseconds durationB_{0};
    qint64 offsetMs_ = 0;
};

}  // namespace vlx
