#pragma once

#include "app/base/result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vlx {

// What the manual alignment needs of the player that shows the video with
// its subtitle: the picture, play and pause, seeking, re-reading the
// subtitle file, a preview of an offset, and the playhead as it moves. Every
// operation fails while no player is bound.
class AlignPlayback : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QWidget* view() = 0;
    virtual bool isBound() const = 0;
    virtual double positionSeconds() const = 0;
    // 0 while the player does not know it.
    virtual double durationSeconds() const = 0;
    virtual bool isPlaying() const = 0;
    virtual Result<void> play() = 0;
    virtual Result<void> pause() = 0;
    virtual Result<void> seekTo(qint64 milliseconds) = 0;
    // Drops the subtitle track and loads the file again (it was rewritten).
    virtual Result<void> reloadSubtitle() = 0;
    // Shows the subtitle shifted by `seconds` without touching the file.
    virtual Result<void> previewOffset(double seconds) = 0;

Q_SIGNALS:
    void changed();
};

// Makes the playback of one video with its subtitle, previewed at a starting
// offset.
using AlignPlaybackFactory = std::function<std::unique_ptr<AlignPlayback>(
    const QString& videoPath, const QString& subtitlePath, double startingOffset, QWidget* parent)>;

// The playback on the application's player surface. A preview other than 0
// plays a shifted copy of the subtitle kept in a private temporary folder of
// the playback ("vlx_subalign_<n>.<ext>"); the file beside the video is
// never written.
AlignPlaybackFactory playerAlignPlayback();

}  // namespace vlx
