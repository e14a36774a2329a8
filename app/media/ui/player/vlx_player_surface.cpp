/*
 * Sets up one player, load tracker and, where possible, picture per source, then turns the
 * players' reports into shown state, controller calls and the background-work hold. Sources are
 * built first, signals connected next and the layout made after that; a file opens once its
 * picture output is ready or has failed, or at once without an output. A single source passes its
 * reports straight on, while a comparison counts as playing only when both sides do, with a short
 * grace for one that lags. Slow disk lookups run on the thread pool and come back to the surface's
 * thread. Changes reach the widgets through stateChanged().
 */
#include "app/media/ui/player/vlx_player_surface.h"

#include "app/core/background_work_gate.h"
#include "app/core/guarded_continuation.h"
#include "app/media/player/player_time_text.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/mpv_video_output.h"
#include "app/media/ui/player/player_surface_layout.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

namespace vlx {
namespace {

// A hold can outlive its player when the program was stopped in the
// background; coming back to the foreground with nothing playing clears it.
void watchForStaleHolds() {
    // One connection serves the whole process, however many surfaces are made. Without an
    // application object the flag stays false, so a later surface tries again.
    static bool installed = false;
    if (installed || !qGuiApp) return;
    installed = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) return;
        (void)BackgroundWorkGate::instance().releaseStalePlaybackHold(VlxPlayerSurface::anyPlayerPlaying());
    });
}

// Looks at the disk (folder listings, whether a file is there) run here,
// away from the GUI thread.
void runOnSharedPool(std::function<void(std::stop_token stop)> work) {
    // A default-made stop token has no source behind it and never asks to stop, so work started
    // here runs to its end.
    QThreadPool::globalInstance()->start([work = std::move(work)] { work(std::stop_token()); });
}

}  // namespace

// settings_ has to stay the first member declared: the parameter has been moved from, and the
// controller, gate and timers are all read out of the member. The gate is kept as a reference, so
// one passed in must outlive the surface.
VlxPlayerSurface::VlxPlayerSurface(VlxPlayerSurfaceSettings settings, QWidget* parent)
    : QWidget(parent),
      settings_(std::move(settings)),
      controller_(settings_.controller),
      gate_(settings_.gate ? *settings_.gate : BackgroundWorkGate::instance()),
      mismatchTimer_(settings_.timers()),
      driftTimer_(settings_.timers()), syncTimer_(settings_.timers()) {
    watchForStaleHolds();
    // The screen lets go of its controller when it is done with the player:
    // the players go with it, and the sound stops at once.
    if (controller_) {
        // By the time destroyed is emitted, Qt has already cleared controller_, so code reached
        // from here sees no controller. The destructor calls disposeSurface() again later.
        connect(controller_, &QObject::destroyed, this, [this] {
            disposeSurface();
            Q_EMIT stateChanged();  // what is left shows that nothing plays
        });
    }
    initSurface();
}

VlxPlayerSurface::~VlxPlayerSurface() {
    disposeSurface();
}

// Works in two passes because sources_ may move its elements while it grows; references and
// indexes are used for connections only once it is complete. Failures noted in the first pass emit
// no stateChanged(), since the trackers are not connected yet; the layout, built afterwards, can
// read them from the trackers.
void VlxPlayerSurface::initSurface() {
    for (size_t i = 0; i < settings_.sources.size(); ++i) {
        SourceState state;
        state.source = settings_.sources[i];
        // The offset says where B lies relative to A, so the first source stays at 0 whatever its
        // settings say.
        state.offsetMs = i == 0 ? 0 : state.source.offsetMs;
        state.tracker = std::make_unique<PlayerLoadTracker>(state.source, settings_.timers);
        auto player = MpvPlayer::create(settings_.playerOptions);
        if (player) {
            state.player = std::move(*player);
            if (MpvVideoOutput::canDraw()) {
                state.output = new MpvVideoOutput(*state.player);
            } else {
                state.tracker->onOpenFailed(
                    QStringLiteral("The video picture cannot be drawn here: OpenGL is "
                                   "not available."));
                (void)state.player->playWithoutPicture();  // a refusal shows when the file opens
            }
        } else {
            state.tracker->onOpenFailed(player.error());
        }
        // A source whose player could not be made is added too. This keeps indexes equal to those
        // in the settings and lets its tracker show the error, and it is why the code below tests
        // player for null.
        sources_.push_back(std::move(state));
    }
    for (int i = 0; i < sourceCount(); ++i) {
        SourceState& state = sources_[static_cast<size_t>(i)];
        connect(state.tracker.get(), &PlayerLoadTracker::changed, this, &VlxPlayerSurface::rebuild);
        if (!state.player) continue;
        // Set before the file opens, so that the first sound already has the right volume.
        applySourceVolume(i);
        subscriptions_.push_back(
            connect(state.player.get(), &MpvPlayer::openFailed, this,
                    [this, i](const QString& text) { sources_[static_cast<size_t>(i)].tracker->onOpenFailed(text); }));
        subscriptions_.push_back(
            connect(state.player.get(), &MpvPlayer::fileLoaded, this, [this, i] { loadSourceSubtitle(i); }));
        checkSourceExists(i);
        if (state.output) connectVideoOutput(i);
    }
    // Exactly two sources make a comparison. The other branch reads the first source, so the list
    // must not be empty.
    if (isCompareMode()) {
        listenComparePlayers();
    } else {
        listenSinglePlayer();
    }
    buildPlayerSurfaceLayout(*this);
    bindController();
    // Without a picture to wait for, the sound starts at once.
    for (int i = 0; i < sourceCount(); ++i) {
        if (!sources_[static_cast<size_t>(i)].output) openSource(i);
    }
}

void VlxPlayerSurface::connectVideoOutput(int index) {
    MpvVideoOutput* output = sources_[static_cast<size_t>(index)].output;
    PlayerLoadTracker* tracker = sources_[static_cast<size_t>(index)].tracker.get();
    // The picture can be drawn only once its output has an OpenGL context,
    // and a file opened before then would stay without picture.
    subscriptions_.push_back(connect(output, &MpvVideoOutput::ready, this, [this, index] { openSource(index); }));
    subscriptions_.push_back(
        connect(output, &MpvVideoOutput::failed, this, [this, tracker, index](const QString& text) {
            tracker->onOpenFailed(text);
            // The sound can still play.
            (void)sources_[static_cast<size_t>(index)].player->playWithoutPicture();
            // If the output failed after it had been ready, the source is open already and this
            // call does nothing.
            openSource(index);
        }));
    subscriptions_.push_back(connect(output, &MpvVideoOutput::firstFrame, tracker, &PlayerLoadTracker::onFirstFrame));
}

void VlxPlayerSurface::openSource(int index) {
    SourceState& state = sources_[static_cast<size_t>(index)];
    if (disposed_ || state.opened || !state.player) return;
    // Set before the attempt, so a failed open is reported once and not tried again by a later
    // ready or failed signal.
    state.opened = true;
    // Both sides of a comparison open paused, even with autoplay set.
    const bool play = settings_.autoplay && sourceCount() == 1;
    // B starts where the offset puts it against A's start.
    const qint64 start = index > 0 ? std::max<qint64>(0, state.offsetMs) : 0;
    // An offset of 1500 opens B at 1500 ms; one of -800 opens it at 0, since a file has nothing
    // before its start.
    auto opened = state.player->open(state.source.path, play, std::chrono::milliseconds(start));
    if (!opened) state.tracker->onOpenFailed(opened.error());
}

void VlxPlayerSurface::checkSourceExists(int index) {
    SourceState& state = sources_[static_cast<size_t>(index)];
    if (isStreamAddress(state.source.path)) return;
    // The pool thread works on its own copy of the path and does not touch sources_, which belongs
    // to the GUI thread.
    const QString path = state.source.path;
    const QFuture<bool> looked = resultOnRunner<bool>(runOnSharedPool, [path](std::stop_token) {
        const QFileInfo entry(path);
        // exists() follows links and is false for a link whose target is gone. The second test
        // keeps such a link from being reported as a missing file.
        return !entry.exists() && !entry.isSymLink();
    });
    PlayerLoadTracker* tracker = state.tracker.get();
    continueOnThreadOf(this, looked, [tracker](bool missing) {
        if (missing) tracker->markFileMissing();
    });
}

void VlxPlayerSurface::loadSourceSubtitle(int index) {
    SourceState& state = sources_[static_cast<size_t>(index)];
    if (disposed_ || state.subtitleLoaded) return;
    // Only the first fileLoaded counts; a later one would add the same subtitle again.
    state.subtitleLoaded = true;
    // Subtitles are a comfort: a file that cannot be shown leaves the video playing.
    if (state.source.subtitlePath && !state.source.subtitlePath->isEmpty()) {
        if (state.player->addSubtitle(*state.source.subtitlePath)) {
            state.selectedSubtitle = state.source.subtitlePath;
            rebuild();
        }
        // A subtitle named by the source rules out the search beside the video, even when the
        // player refused it.
        return;
    }
    if (!settings_.autoLoadSubtitles || isStreamAddress(state.source.path)) return;
    const QString videoPath = state.source.path;
    const QFuture<std::vector<SubtitleChoice>> listed = resultOnRunner<std::vector<SubtitleChoice>>(
        runOnSharedPool, [videoPath](std::stop_token) { return subtitleChoicesBeside(videoPath); });
    continueOnThreadOf(this, listed,
                       [this, index](const std::vector<SubtitleChoice>& choices) { takeSubtitleChoices(index, choices); });
}

// Arrives some time after the listing began, so the surface may have been disposed meanwhile and
// is checked again.
void VlxPlayerSurface::takeSubtitleChoices(int index, const std::vector<SubtitleChoice>& choices) {
    if (disposed_) return;
    SourceState& state = sources_[static_cast<size_t>(index)];
    if (!state.player) return;
    state.subtitleChoices = choices;
    // Announces the choices before one is picked, so they can be shown even if none is preferred
    // or the player refuses it.
    rebuild();
    const SubtitleChoice* chosen = preferredSubtitleChoice(state.subtitleChoices);
    if (!chosen) return;
    const QString path = chosen->path;
    if (state.player->addSubtitle(path)) {
        state.selectedSubtitle = path;
        rebuild();
    }
}

// Muting sends 0 to the player and leaves the stored volume alone: a source at 70 goes to 0 when
// muted and back to 70 when unmuted.
void VlxPlayerSurface::applySourceVolume(int index) {
    SourceState& state = sources_[static_cast<size_t>(index)];
    if (!state.player) return;
    (void)state.player->setVolume(state.muted ? 0 : state.volume);  // a player that refuses keeps its volume
}

void VlxPlayerSurface::reportPlayerError(int index, const QString& text) {
    sources_[static_cast<size_t>(index)].tracker->onPlayerMessage(text);
    if (settings_.onPlayerError) settings_.onPlayerError(text, index);
}

void VlxPlayerSurface::listenSinglePlayer() {
    SourceState& state = sources_.front();
    MpvPlayer* player = state.player.get();
    if (!player) return;
    subscriptions_.push_back(connect(player, &MpvPlayer::positionChanged, this, [this](auto position) {
        // While the slider is dragged, the user's position must not be overwritten by the
        // player's; the controller still gets the real one. Position reports go through the
        // notifier and not rebuild(), so they do not refresh every part of the surface.
        if (!dragging_ && !disposed_) {
            positionMs_ = wholeMilliseconds(position);
            positionNotifier_.setValue(positionMs_);
        }
        if (controller_) controller_->setPosition(position);
    }));
    subscriptions_.push_back(connect(player, &MpvPlayer::durationChanged, this, [this](auto duration) {
        // Microseconds become seconds for the tracker: 90000000 gives 90.0.
        sources_.front().tracker->onDuration(static_cast<double>(duration.count()) / 1e6);
        durationMs_ = wholeMilliseconds(duration);
        rebuild();
        if (controller_) controller_->setDuration(duration);
    }));
    subscriptions_.push_back(connect(player, &MpvPlayer::playingChanged, this, [this](bool playing) {
        updatePlaybackHold(playing);
        isPlaying_ = playing;
        rebuild();
        if (controller_) controller_->setPlaying(playing);
    }));
    subscriptions_.push_back(
        connect(player, &MpvPlayer::bufferingChanged, state.tracker.get(), &PlayerLoadTracker::onBuffering));
    subscriptions_.push_back(
        connect(player, &MpvPlayer::tracksChanged, state.tracker.get(), &PlayerLoadTracker::setAudioOnly));
    subscriptions_.push_back(
        connect(player, &MpvPlayer::errorText, this, [this](const QString& text) { reportPlayerError(0, text); }));
}

void VlxPlayerSurface::listenComparePlayers() {
    for (int i = 0; i < 2; ++i) {
        SourceState& state = sources_[static_cast<size_t>(i)];
        MpvPlayer* player = state.player.get();
        if (!player) continue;
        subscriptions_.push_back(connect(player, &MpvPlayer::positionChanged, this, [this, i](auto position) {
            sources_[static_cast<size_t>(i)].position = position;
            // The time of the report is kept beside the position, because a position is only as
            // good as its age while the side plays on.
            sources_[static_cast<size_t>(i)].lastReportAt = compareClockMs();
            rebuild();
            if (!controller_) return;
            if (i == 0)
                controller_->setPosition(position);
            else
                controller_->setPositionB(position);
        }));
        subscriptions_.push_back(connect(player, &MpvPlayer::durationChanged, this, [this, i](auto duration) {
            SourceState& side = sources_[static_cast<size_t>(i)];
            side.tracker->onDuration(static_cast<double>(duration.count()) / 1e6);
            side.duration = duration;
            rebuild();
            if (!controller_) return;
            if (i == 0)
                controller_->setDuration(duration);
            else
                controller_->setDurationB(duration);
        }));
        // The reported value is ignored: the pair's state depends on both sides, so both players
        // are asked afresh.
        subscriptions_.push_back(
            connect(player, &MpvPlayer::playingChanged, this, [this] { coordinateComparePlayback(); }));
        subscriptions_.push_back(connect(player, &MpvPlayer::seekLanded, this,
                                         [this, i] { sources_[static_cast<size_t>(i)].seekingTo.reset(); }));
        // In compare mode the sides' buffering decides the pairing, not the ring.
        subscriptions_.push_back(connect(player, &MpvPlayer::bufferingChanged, this, [this, i](bool buffering) {
            sources_[static_cast<size_t>(i)].buffering = buffering;
        }));
        subscriptions_.push_back(
            connect(player, &MpvPlayer::tracksChanged, state.tracker.get(), &PlayerLoadTracker::setAudioOnly));
        subscriptions_.push_back(connect(player, &MpvPlayer::errorText, this,
                                         [this, i](const QString& text) { reportPlayerError(i, text); }));
    }
}

// Either side playing is enough to hold back background work, but isPlaying_ turns true only with
// both. The tests on isPlaying_ keep the second side's report from announcing the same change
// twice.
void VlxPlayerSurface::coordinateComparePlayback() {
    if (disposed_ || !sources_[0].player || !sources_[1].player) return;
    const bool playingA = sources_[0].player->isPlaying();
    const bool playingB = sources_[1].player->isPlaying();
    updatePlaybackHold(playingA || playingB);
    if (playingA && playingB) {
        mismatchTimer_->cancel();
        if (!isPlaying_) {
            isPlaying_ = true;
            rebuild();
            if (controller_) controller_->setPlaying(true);
        }
    } else if (playingA != playingB) {
        // A side that waits for its data is waited for.
        if ((playingA && sources_[1].buffering) || (playingB && sources_[0].buffering)) {
            mismatchTimer_->cancel();
            return;
        }
        // Two players rarely start or stop at the same instant. If B follows A after 50 ms, its
        // report cancels this timer and the pair changes state once; if it has not followed after
        // 200 ms, settleMismatch() pauses A. Until then isPlaying_ keeps its old value.
        mismatchTimer_->start(kPlayingMismatchGrace, [this] { settleMismatch(); });
    } else {
        mismatchTimer_->cancel();
        if (isPlaying_) {
            isPlaying_ = false;
            rebuild();
            if (controller_) controller_->setPlaying(false);
        }
    }
}

// Asks both players again, since either may have changed or begun buffering during the grace time.
// The players need no null test here because the timer is started only after
// coordinateComparePlayback() has found both.
void VlxPlayerSurface::settleMismatch() {
    if (disposed_) return;
    const bool playingA = sources_[0].player->isPlaying();
    const bool playingB = sources_[1].player->isPlaying();
    if (playingA == playingB) return;
    if ((playingA && sources_[1].buffering) || (playingB && sources_[0].buffering)) return;
    (void)sources_[playingA ? 0 : 1].player->pause();  // the next playing report settles the rest
    // Already false when a paused pair failed to start together; then only the lone player is
    // paused and nothing is announced. The hold is left to coordinateComparePlayback(), which runs
    // when the pause is reported.
    if (isPlaying_) {
        isPlaying_ = false;
        rebuild();
        if (controller_) controller_->setPlaying(false);
    }
}

// Goes quiet once the surface is disposed, which is why the handler for a destroyed controller
// emits stateChanged() itself.
void VlxPlayerSurface::rebuild() {
    if (!disposed_) Q_EMIT stateChanged();
}

}  // namespace vlx
