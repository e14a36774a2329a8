#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

struct mpv_handle;

namespace vlx {

// How a player is made; everything else is the library's default.
struct MpvPlayerOptions {
    // The audio output by name ("null" plays silently); empty: PipeWire,
    // PulseAudio or ALSA, whichever opens first, else no sound.
    QString audioOutput;
};

// A still of the player's current picture, as the library hands it over:
// 32-bit pixels in blue, green, red, unused order.
struct RawPicture {
    int width = 0;
    int height = 0;
    qint64 stride = 0;
    QByteArray pixels;
};

// One player of the playback library (libmpv), for one source. Its picture is
// drawn by a video output that attaches to handle(); without one the player
// plays sound only. What the player reports arrives as signals on the thread
// that made it. Commands return once the library has taken them; a seek has
// landed when seekLanded() follows.
class MpvPlayer : public QObject {
    Q_OBJECT

public:
    static Result<std::unique_ptr<MpvPlayer>> create(const MpvPlayerOptions& options);
    ~MpvPlayer() override;

    mpv_handle* handle() const { return handle_; }

    // Opens a file path or a stream address at `start`; `play` starts it once open.
    Result<void> open(const QString& path, bool play, std::chrono::milliseconds start = {});
    // Where no video output can attach, files play with sound only (the
    // library would refuse to open them otherwise). Call before open().
    Result<void> playWithoutPicture();
    Result<void> play();
    Result<void> pause();
    Result<void> seek(std::chrono::milliseconds position);
    Result<void> setVolume(double volume);
    // Adds a subtitle file and shows it.
    Result<void> addSubtitle(const QString& path);
    Result<void> showNoSubtitle();
    std::optional<RawPicture> screenshot() const;

    // The state the player reports now, read from the library.
    bool isPlaying() const;
    std::chrono::microseconds position() const;
    std::chrono::microseconds duration() const;
    double volume() const;
    // Whether the video output has been set up for a picture of the file.
    bool pictureConfigured() const;
    // How many frames the video output let go of unrendered since the file opened.
    qint64 framesDroppedByOutput() const;
    // The id of the subtitle track shown, or nothing while none is.
    std::optional<qint64> shownSubtitleTrack() const;

Q_SIGNALS:
    void positionChanged(std::chrono::microseconds position);
    void durationChanged(std::chrono::microseconds duration);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void tracksChanged(bool hasAudio, bool hasVideo);
    void errorText(const QString& text);
    // Opening ended in failure, before the file was ever shown.
    void openFailed(const QString& text);
    void seekLanded();
    // The file is open: its tracks can be chosen from now on.
    void fileLoaded();
    // Sent first thing when the player goes, so that a video output can let
    // go of it before the library's core is destroyed.
    void closing();

private:
    explicit MpvPlayer(mpv_handle* handle);
    static void wakeUp(void* player);
    void drainEvents();
    void updatePlaying();
    Result<void> command(const QStringList& arguments);

    mpv_handle* handle_;
    std::atomic<bool> drainQueued_{false};
    bool paused_ = true;
    bool idle_ = true;
    bool playing_ = false;
    bool loaded_ = false;     // the current file is open
    bool shownOnce_ = false;  // the current file was open at some point
    std::optional<std::chrono::milliseconds> pendingSeek_;
};

}  // namespace vlx
