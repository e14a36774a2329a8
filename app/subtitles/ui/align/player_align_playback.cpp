/*
 * Plays a video with its subtitle shifted by an offset that has not been written yet. For a
 * preview, the subtitle file is read, shifted and written as a numbered copy into a temporary
 * folder, and the player's subtitle track is switched to that copy. Offsets too small to matter
 * use the user's own file. At most one copy is remembered as shown, and it is deleted after the
 * player has been moved to another track.
 */
#include "app/subtitles/ui/align/align_playback.h"

#include "app/core/file_name_split.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/sync/align/manual_align_rules.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class PlayerAlignPlayback final : public AlignPlayback {
public:
    PlayerAlignPlayback(const QString& videoPath, const QString& subtitlePath, double startingOffset,
                        QWidget* parent)
        : subtitlePath_(subtitlePath) {
        PlayerSource source{videoPath, QFileInfo(videoPath).fileName()};
        source.subtitlePath = subtitlePath;
        // The starting offset is put into the source itself, because previewOffset does nothing
        // until the player is bound. If the copy cannot be made, the video opens with the
        // unshifted file.
        if (std::abs(startingOffset) >= kManualAlignNoPreviewOffset) {
            if (Result<QString> copy = shiftedCopy(startingOffset)) {
                source.subtitlePath = *copy;
                shown_ = *copy;
            }
        }
        VlxPlayerSurfaceSettings settings;
        settings.sources = {source};
        settings.controller = &controller_;
        settings.showTransport = true;
        surface_ = new VlxPlayerSurface(std::move(settings), parent);
        surface_->setObjectName(u"manual-align-player"_s);
        connect(&controller_, &VlxPlayerController::changed, this, &AlignPlayback::changed);
    }
    ~PlayerAlignPlayback() override {
        // The surface lets go of the controller as it goes, so it goes first.
        disconnect(&controller_, nullptr, this, nullptr);
        delete surface_.data();
    }

    QWidget* view() override { return surface_; }
    bool isBound() const override { return controller_.isBound(); }
    double positionSeconds() const override {
        // Cut to whole milliseconds first, then turned into seconds: 12345 ms becomes 12.345.
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(controller_.position()).count()) /
               1000.0;
    }
    double durationSeconds() const override {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(controller_.duration()).count()) /
               1000.0;
    }
    bool isPlaying() const override { return controller_.isPlaying(); }
    Result<void> play() override { return controller_.play(); }
    Result<void> pause() override { return controller_.pause(); }
    Result<void> seekTo(qint64 milliseconds) override {
        return controller_.seek(std::chrono::milliseconds(milliseconds));
    }
    Result<void> reloadSubtitle() override {
        // The path can be the one already selected, with new contents on disk, so the track is
        // switched off before it is set again. If switching off fails, the copy is kept, as the
        // player may still be using it.
        if (Result<void> off = controller_.setSubtitleTrack(std::nullopt); !off) return off;
        Result<void> loaded = controller_.setSubtitleTrack(subtitlePath_);
        dropCopy();
        return loaded;
    }
    Result<void> previewOffset(double seconds) override {
        // Without a bound player there is no track to change, and this counts as success.
        if (!isBound()) return {};
        if (std::abs(seconds) < kManualAlignNoPreviewOffset) {
            Result<void> selected = controller_.setSubtitleTrack(subtitlePath_);
            dropCopy();
            return selected;
        }
        Result<QString> copy = shiftedCopy(seconds);
        if (!copy) return tl::make_unexpected(copy.error());
        Result<void> selected = controller_.setSubtitleTrack(*copy);
        // Comes after the switch, so the player is not left on a file that has just been deleted.
        // Until the next line, shown_ still names the previous copy.
        dropCopy();
        shown_ = *copy;
        return selected;
    }

private:
    // Starts from the user's file each time, so offsets do not add up: a preview at 1.0 followed
    // by one at 1.5 is shifted by 1.5, not 2.5. The counter gives every copy a new path, which
    // lets the old and the new one exist side by side during the switch.
    Result<QString> shiftedCopy(double seconds) {
        if (!folder_.isValid()) return tl::make_unexpected(u"No temporary folder for the preview."_s);
        const Result<DecodedSubtitleText> text = readSubtitleFile(subtitlePath_);
        if (!text) return tl::make_unexpected(text.error());
        const AlignPreviewText preview = alignPreviewText(text->text, pathExtensionOf(subtitlePath_), seconds);
        const QString path = folder_.filePath(u"vlx_subalign_%1.%2"_s.arg(++copies_).arg(preview.extension));
        QFile file(path);
        // Only a negative count is a failed write; an empty text writes 0 bytes and passes.
        if (!file.open(QIODevice::WriteOnly) || file.write(preview.text.toUtf8()) < 0) {
            return tl::make_unexpected(u"Could not write the preview copy: %1"_s.arg(file.errorString()));
        }
        return path;
    }
    // The previous copy is ours, in our own folder; the user's file is never one.
    void dropCopy() {
        if (shown_ && !QFile::remove(*shown_)) {
            qWarning().noquote() << u"[VlxPlayerSurface] could not delete previous subtitle-offset temp: %1"_s.arg(*shown_);
        }
        shown_.reset();
    }

    QString subtitlePath_;
    // Removes itself and any copy left in it when destroyed. It is declared before the controller,
    // so it is destroyed after it, once the player no longer needs the files.
    QTemporaryDir folder_;
    int copies_ = 0;
    std::optional<QString> shown_;
    VlxPlayerController controller_;
    // Guarded because the parent widget may delete the surface first; the destructor then deletes
    // a null pointer, which does nothing.
    QPointer<VlxPlayerSurface> surface_;
};

}  // namespace

AlignPlaybackFactory playerAlignPlayback() {
    return [](const QString& videoPath, const QString& subtitlePath, double startingOffset,
              QWidget* parent) -> std::unique_ptr<AlignPlayback> {
        return std::make_unique<PlayerAlignPlayback>(videoPath, subtitlePath, startingOffset, parent);
    };
}

}  // namespace vlx
