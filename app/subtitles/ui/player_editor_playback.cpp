/*
 * Adapts the application's player surface and its controller to the editor's playback interface.
 * Commands from the editor go to the controller, while changes of the controller and the surface
 * come back as position and first-frame signals. The controller must outlive the surface, which
 * sets the order of destruction.
 */
#include "app/subtitles/ui/player_editor_playback.h"

#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QPointer>

namespace vlx {
namespace {

class PlayerEditorPlayback final : public EditorPlayback {
public:
    PlayerEditorPlayback(const QString& videoPath, const QString& label, QWidget* parent) {
        VlxPlayerSurfaceSettings settings;
        settings.sources = {PlayerSource{videoPath, label}};
        settings.controller = &controller_;
        settings.showTransport = true;
        surface_ = new VlxPlayerSurface(std::move(settings), parent);
        surface_->setObjectName(QStringLiteral("editor-player"));
        connect(&controller_, &VlxPlayerController::changed, this, [this] {
            // The controller's signal covers more than movement, so an unchanged position is
            // dropped here.
            if (controller_.position() == lastPosition_) return;
            lastPosition_ = controller_.position();
            // The value sent is in microseconds, whereas seekTo() takes milliseconds: 1.5 s goes
            // out as 1500000 but is sought as 1500.
            Q_EMIT positionChanged(lastPosition_.count());
        });
        connect(surface_, &VlxPlayerSurface::stateChanged, this, [this] {
            // The first frame is reported once in this object's life, and the tracker is asked
            // only when source 0 exists.
            if (firstFrameTold_ || !surface_ || surface_->sourceCount() == 0) return;
            if (!surface_->tracker(0).firstFrameShown()) return;
            firstFrameTold_ = true;
            Q_EMIT firstFrameShown();
        });
    }
    ~PlayerEditorPlayback() override {
        // The surface lets go of the controller as it goes, so it goes first.
        disconnect(&controller_, nullptr, this, nullptr);
        // The parent widget may already have deleted the surface; the pointer is then null and
        // this does nothing.
        delete surface_.data();
    }

    QWidget* view() override { return surface_; }
    void seekTo(qint64 milliseconds) override { (void)controller_.seek(std::chrono::milliseconds(milliseconds)); }
    bool hasPlayer() const override { return controller_.isBound(); }
    void hideOwnSubtitles() override { (void)controller_.setSubtitleTrack(std::nullopt); }

private:
    VlxPlayerController controller_;
    QPointer<VlxPlayerSurface> surface_;
    std::chrono::microseconds lastPosition_{0};
    bool firstFrameTold_ = false;
};

}  // namespace

EditorPlaybackFactory playerEditorPlayback() {
    return [](const QString& videoPath, const QString& label, QWidget* parent) -> std::unique_ptr<EditorPlayback> {
        return std::make_unique<PlayerEditorPlayback>(videoPath, label, parent);
    };
}

}  // namespace vlx
