#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/audio/speech_boost.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>

class QTemporaryDir;

namespace vlx {

// A rendered 30 s window: the file and where in the source it starts.
struct AudioPreview {
    QString path;
    qint64 windowStartSeconds = 0;
};

// Why a render gave no preview: stopped (or the renderer went), or FFmpeg
// failed with a message for the user and its last lines as detail.
struct AudioPreviewFailure {
    bool cancelled = false;
    QString message;
    std::optional<QString> detail;
};

using AudioPreviewResult = std::variant<AudioPreview, AudioPreviewFailure>;

// Renders 30 s windows of a file, plain or with a Speech Boost recipe, into
// Matroska files of a private temporary folder (made on first use, readable by
// this user only, deleted with the renderer), so that the Tune audio dialog
// can switch between them. One render at a time. `render` and
// `probeDuration` block: call them on a worker; `stop` and `dispose` come from
// any thread.
class AudioPreviewRenderer {
public:
    static constexpr std::chrono::minutes kRenderTimeLimit{5};
    static constexpr int kWindowSeconds = 30;

    explicit AudioPreviewRenderer(FfmpegLocator locator = FfmpegLocator(), ProcessRunner runner = ProcessRunner());
    ~AudioPreviewRenderer();

    AudioPreviewResult render(const QString& sourcePath, qint64 windowStartSeconds,
                              const std::optional<SpeechBoostSettings>& recipe);
    void stop();
    // Stops a render under way, and from now on every render is cancelled;
    // the folder goes with the rendered files.
    void dispose();
    // The file's length in whole milliseconds, from ffprobe; none when unknown.
    std::optional<qint64> probeDuration(const QString& path) const;

    // The folder the previews are in, once one was rendered.
    std::optional<QString> previewFolder() const;

private:
    // Whether a rendered file holds sound to play.
    bool hasSound(const QString& path) const;
    std::optional<QString> attempt(const QString& ffmpeg, const QStringList& arguments, std::stop_token stop);

    FfmpegLocator locator_;
    ProcessRunner runner_;
    mutable std::mutex mutex_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::stop_source stop_;
    bool rendering_ = false;
    bool disposed_ = false;
};

QStringList audioPreviewArguments(const QString& sourcePath, qint64 windowStartSeconds, bool copyVideo,
                                  const std::optional<SpeechBoostSettings>& recipe, const QString& outputPath);

}  // namespace vlx
