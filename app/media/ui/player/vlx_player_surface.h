#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "app/base/result.h"
#include "app/media/player/compare_drift_watch.h"
#include "app/media/player/compare_sync.h"
#include "app/media/player/mpv_player.h"
#include "app/media/player/player_timer.h"
#include "app/media/player/player_load_tracker.h"
#include "app/media/player/player_source.h"
#include "app/media/player/subtitle_choices.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/player_position_notifier.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class MpvVideoOutput;

// What the screen that places a surface decides, fixed for the surface's life.
struct VlxPlayerSurfaceSettings {
    // One source, or two to compare (the first is side A, the second side B).
    std::vector<PlayerSource> sources;
    VlxPlayerController* controller = nullptr;  // bound while the surface exists
    bool showTransport = false;
    // Looks for subtitle files beside each source that names none.
    bool autoLoadSubtitles = false;
    // Starts playing once open; honoured with one source only.
    bool autoplay = false;
    // Every error text a player reports, with the source's index.
    std::function<void(const QString& text, int sourceIndex)> onPlayerError;
    MpvPlayerOptions playerOptions;
    PlayerTimerFactory timers = eventLoopTimers();
    BackgroundWorkGate* gate = nullptr;  // the process's gate when none is given
    // The library whose stored segments the timeline shows; none: no segments.
    std::shared_ptr<LibraryDatabase> database;
};

// The application's embedded video player: one file, or two side by side.
// Each source has its own player, picture and load tracker. A surface that
// plays holds the background-work gate so that heavy background jobs wait
// while the user watches. Everything a surface knows starts afresh when it is
// placed and goes with it; nothing is shared between surfaces.
class VlxPlayerSurface : public QWidget {
    Q_OBJECT

public:
    // A one-sided state that lasts this long is settled by pausing the side that plays.
    static constexpr std::chrono::milliseconds kPlayingMismatchGrace{200};
    static constexpr qint64 kFrameStepMs = 42;

    explicit VlxPlayerSurface(VlxPlayerSurfaceSettings settings, QWidget* parent = nullptr);
    ~VlxPlayerSurface() override;

    Result<void> playSurface();
    Result<void> pauseAllPlayers();
    Result<void> seekSurface(std::chrono::microseconds position);
    Result<void> stepFrame(int direction);
    Result<void> setSourceVolume(int sourceIndex, double volume);
    Result<void> setSourceMuted(int sourceIndex, bool muted);
    Result<void> selectSubtitleTrack(int sourceIndex, const std::optional<QString>& subtitlePath);
    // Records the subtitle the menu chose as the source's selection.
    void recordSelectedSubtitle(int sourceIndex, const std::optional<QString>& subtitlePath);
    Result<std::optional<QByteArray>> screenshotSource(int sourceIndex);
    Result<void> setSourceOffset(int sourceIndex, qint64 offsetMs);
    Result<void> captureCompareSyncPoint();
    // The B offset moved by `deltaMs`: a pair that plays has B alone sought
    // there (a light realign with the learned lead), a paused pair is aligned
    // as a step. Reset puts the offset back to 0 and aligns the pair.
    Result<void> nudgeCompareOffset(qint64 deltaMs);
    Result<void> resetCompareOffset();
    // Moves side A or B alone; the distance then shown becomes the offset
    // once both players have reported (the drift watch measures it).
    Result<void> scrubCompareSide(bool sideA, qint64 deltaMs);
    // Every 500 ms while a comparison plays: keeps B with A (`CompareDriftWatch`).
    static constexpr std::chrono::milliseconds kDriftWatchInterval{500};
    const CompareDriftWatch& driftWatch() const { return driftWatch_; }
    // Compare mode, one step after another: seeks A to `targetMs` (else where
    // it is) and B to match. A paused pair is then watched until it landed
    // (800 ms at most) and a distance it keeps becomes the offset; with
    // `resume` both play on. A step without target or resume asked while
    // such a step waits joins it.
    void queueCompareSync(std::optional<qint64> targetMs = std::nullopt, bool resume = false);
    bool syncRunning() const { return sync_.has_value(); }
    // Where B belongs for a position of A, and how far B is from there now.
    qint64 alignedPositionB(qint64 positionAMs) const;
    qint64 compareDriftMs() const;
    void updatePlaybackHold(bool playing);
    // Whether any surface of the process holds the gate.
    static bool anyPlayerPlaying();

    bool isCompareMode() const { return sources_.size() == 2; }
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    const PlayerSource& source(int index) const { return sources_[static_cast<size_t>(index)].source; }
    const PlayerLoadTracker& tracker(int index) const { return *sources_[static_cast<size_t>(index)].tracker; }
    MpvPlayer* player(int index) const { return sources_[static_cast<size_t>(index)].player.get(); }
    MpvVideoOutput* videoOutput(int index) const { return sources_[static_cast<size_t>(index)].output; }
    double volume(int index) const { return sources_[static_cast<size_t>(index)].volume; }
    bool muted(int index) const { return sources_[static_cast<size_t>(index)].muted; }
    const std::vector<SubtitleChoice>& subtitleChoices(int index) const {
        return sources_[static_cast<size_t>(index)].subtitleChoices;
    }
    std::optional<QString> selectedSubtitlePath(int index) const {
        return sources_[static_cast<size_t>(index)].selectedSubtitle;
    }
    qint64 offsetMs(int index) const { return sources_[static_cast<size_t>(index)].offsetMs; }
    bool isPlaying() const { return isPlaying_; }
    bool holdsPlayback() const { return holdsPlayback_; }
    bool showsTransport() const { return settings_.showTransport && !isCompareMode(); }
    const std::shared_ptr<LibraryDatabase>& database() const { return settings_.database; }
    // One source: the position and length in whole milliseconds.
    qint64 positionMs() const { return positionMs_; }
    qint64 durationMs() const { return durationMs_; }
    PlayerPositionNotifier& positionNotifier() { return positionNotifier_; }
    void setDragging(bool dragging) { dragging_ = dragging; }
    // Moves the shown position while the slider is dragged.
    void showDraggedPosition(qint64 positionMs);
    // Compare mode: a side's reported position and length.
    std::chrono::microseconds sidePosition(int index) const { return sources_[static_cast<size_t>(index)].position; }
    std::chrono::microseconds sideDuration(int index) const { return sources_[static_cast<size_t>(index)].duration; }
    bool sideBuffering(int index) const { return sources_[static_cast<size_t>(index)].buffering; }

Q_SIGNALS:
    // The shown state changed; the surface's parts refresh from it.
    void stateChanged();

private:
    struct SourceState {
        PlayerSource source;
        std::unique_ptr<MpvPlayer> player;
        MpvVideoOutput* output = nullptr;
        std::unique_ptr<PlayerLoadTracker> tracker;
        double volume = 100;
        bool muted = false;
        std::vector<SubtitleChoice> subtitleChoices;
        std::optional<QString> selectedSubtitle;
        qint64 offsetMs = 0;
        bool opened = false;
        bool subtitleLoaded = false;
        // Compare mode.
        std::chrono::microseconds position{0};
        std::chrono::microseconds duration{0};
        bool buffering = false;
        std::optional<qint64> lastReportAt;  // monotonic ms of its last position report
        std::optional<qint64> seekingTo;     // a side moved alone, until its seek lands
    };

    void initSurface();
    void connectVideoOutput(int index);
    void openSource(int index);
    void loadSourceSubtitle(int index);
    void checkSourceExists(int index);
    void applySourceVolume(int index);
    void listenSinglePlayer();
    void listenComparePlayers();
    void coordinateComparePlayback();
    void settleMismatch();
    void bindController();
    void disposeSurface();
    // The subtitle files found beside a source, listed off the GUI thread.
    void takeSubtitleChoices(int index, const std::vector<SubtitleChoice>& choices);
    Result<void> checkSourceIndex(int index) const;
    void reportPlayerError(int index, const QString& text);
    void realignSideB();
    void startDriftWatch();
    void driftWatchTick();
    CompareDriftView driftView() const;
    // Where a side is, or goes while its seek has not landed, in whole ms.
    qint64 sidePositionMs(int index) const;
    void applyDriftStep(const CompareDriftStep& step);
    void startNextSync();
    void pollSync();
    void finishSync();
    void rebuild();

    VlxPlayerSurfaceSettings settings_;
    // The screen owns the controller and may let it go first.
    QPointer<VlxPlayerController> controller_;
    BackgroundWorkGate& gate_;
    std::vector<SourceState> sources_;
    std::vector<QMetaObject::Connection> subscriptions_;
    std::unique_ptr<PlayerTimer> mismatchTimer_;
    std::unique_ptr<PlayerTimer> driftTimer_;
    CompareDriftWatch driftWatch_;
    struct SyncRequest {
        std::optional<qint64> target;
        bool resume = false;
    };
    struct RunningSync {
        CompareSyncTargets targets;
        bool resume = false;
        bool wasPlaying = false;
        bool seeksLanded = false;
        qint64 deadline = 0;  // compareClockMs() by which the current wait ends
    };
    std::deque<SyncRequest> syncQueue_;
    std::optional<RunningSync> sync_;
    std::unique_ptr<PlayerTimer> syncTimer_;
    PlayerPositionNotifier positionNotifier_;
    bool isPlaying_ = false;
    bool holdsPlayback_ = false;
    bool dragging_ = false;
    bool disposed_ = false;
    qint64 positionMs_ = 0;
    qint64 durationMs_ = 0;
};

}  // namespace vlx
