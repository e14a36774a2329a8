#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/media/player/player_timer.h"
#include "app/media/player/player_source.h"

#include <memory>
#include <optional>

namespace vlx {

// How opening one source goes, for the status shown over its picture:
// whether a frame has shown, the file is missing or unplayable, the player
// reports errors or buffering, or nothing has shown for a long time. Every
// change is announced through changed(), and nothing is announced once the
// surface has gone.
class PlayerLoadTracker : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTimeout{20000};
    static constexpr std::chrono::milliseconds kErrorGrace{2000};
    // Short stalls are common after a seek; only a longer one shows the ring.
    static constexpr std::chrono::milliseconds kBufferingDelay{400};
    static constexpr int kMaxMessages = 5;

    // Starts the timeout at once.
    PlayerLoadTracker(const PlayerSource& source, const PlayerTimerFactory& timers, QObject* parent = nullptr);

    QString displayName() const { return displayName_; }
    QString path() const { return path_; }
    bool firstFrameShown() const { return firstFrameShown_; }
    bool audioOnly() const { return audioOnly_; }
    bool durationKnown() const { return durationKnown_; }
    bool fileMissing() const { return fileMissing_; }
    std::optional<QString> openError() const { return openError_; }
    bool erroring() const { return erroring_; }
    bool timedOut() const { return timedOut_; }
    bool buffering() const { return buffering_; }
    bool showBuffering() const { return showBuffering_; }
    bool disposed() const { return disposed_; }
    QStringList messages() const { return messages_; }

    void onPlayerMessage(const QString& text);
    void onDuration(double seconds);
    void setAudioOnly(bool hasAudio, bool hasVideo);
    void onBuffering(bool buffering);
    void markFileMissing();
    void onOpenFailed(const QString& error);
    void onFirstFrame();
    // The surface has gone: timers stop and listeners hear nothing more.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void notifyUnlessDisposed();
    void startBufferingTimer();

    QString displayName_;
    QString path_;
    bool firstFrameShown_ = false;
    bool audioOnly_ = false;
    bool durationKnown_ = false;
    bool fileMissing_ = false;
    std::optional<QString> openError_;
    bool erroring_ = false;
    bool timedOut_ = false;
    bool buffering_ = false;
    bool showBuffering_ = false;
    bool disposed_ = false;
    QStringList messages_;
    std::unique_ptr<PlayerTimer> timeout_;
    std::unique_ptr<PlayerTimer> grace_;
    std::unique_ptr<PlayerTimer> bufferingTimer_;
};

}  // namespace vlx
