#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vlx {

// What the Edit & align editor needs of the player that shows the video:
// its picture, seeking, turning the player's own subtitles off, and the
// playhead as it moves.
class EditorPlayback : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The picture; the editor places it in its layout.
    virtual QWidget* view() = 0;
    virtual void seekTo(qint64 milliseconds) = 0;
    // Only meaningful once a player is attached; failures are the player's.
    virtual bool hasPlayer() const = 0;
    virtual void hideOwnSubtitles() = 0;

Q_SIGNALS:
    void positionChanged(qint64 microseconds);
    void firstFrameShown();
};

// Makes the playback of one video (its path and its label) for an editor.
using EditorPlaybackFactory =
    std::function<std::unique_ptr<EditorPlayback>(const QString& videoPath, const QString& label, QWidget* parent)>;

}  // namespace vlx
