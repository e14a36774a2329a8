/*
 * Cuts a short window out of a media file with FFmpeg, first copying the video and, if that fails,
 * encoding it anew. render claims the single slot under mutex_, runs FFmpeg with the lock released
 * so that stop and dispose can get in, and hands the slot back through its finish step. Disposal
 * is final, and the folder is removed by dispose when idle or by the running render when it ends.
 * The ffprobe helpers take no lock and leave the render state alone.
 */
#include "app/media/audio/audio_preview_renderer.h"

#include "app/core/media_tool_input.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace vlx {
namespace {

constexpr int kKeptErrorLines = 12;

QString lastLines(const QByteArray& output) {
    QStringList lines = QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
    // FFmpeg tends to name the cause of a failure near the end, so the tail is kept: of 30
    // non-empty lines, mid(18) leaves the last 12.
    if (lines.size() > kKeptErrorLines) lines = lines.mid(lines.size() - kKeptErrorLines);
    return lines.join(u'\n');
}

AudioPreviewFailure cancelledPreview() {
    return {true, {}, std::nullopt};
}

}  // namespace

QStringList audioPreviewArguments(const QString& sourcePath, qint64 windowStartSeconds, bool copyVideo,
                                  const std::optional<SpeechBoostSettings>& recipe, const QString& outputPath) {
    // -ss and -t come before the input and so apply to it: FFmpeg seeks to the window instead of
    // decoding all that precedes it. -nostdin keeps it from waiting for keys, and -y lets a second
    // attempt overwrite what the first left at the same path.
    QStringList arguments{QStringLiteral("-hide_banner"),
                          QStringLiteral("-nostdin"),
                          QStringLiteral("-y"),
                          QStringLiteral("-ss"),
                          QString::number(windowStartSeconds),
                          QStringLiteral("-t"),
                          QString::number(AudioPreviewRenderer::kWindowSeconds)};
    // The question marks make both streams optional, so a source without video or without sound is
    // no error at this point. Missing sound is caught later by hasSound.
    arguments << localInput(sourcePath) << QStringLiteral("-map") << QStringLiteral("0:v:0?") << QStringLiteral("-map")
              << QStringLiteral("0:a:0?") << QStringLiteral("-sn") << QStringLiteral("-dn");
    if (copyVideo) {
        arguments << QStringLiteral("-c:v") << QStringLiteral("copy");
    } else {
        // Tuned for speed over quality. A bit rate of 0 lets -crf govern the quality, and -2
        // derives an even width from the height: 1920x1080 becomes 854x480.
        arguments << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                  << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
                  << QStringLiteral("-b:v") << QStringLiteral("0") << QStringLiteral("-crf") << QStringLiteral("36")
                  << QStringLiteral("-vf") << QStringLiteral("scale=-2:480");
    }
    if (recipe) arguments << speechBoostFilterArgs(*recipe);
    // The sound is encoded the same way with or without a recipe, so a plain and a tuned preview
    // differ only by the filters.
    arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k")
              << outputPath;
    return arguments;
}

AudioPreviewRenderer::AudioPreviewRenderer(FfmpegLocator locator, ProcessRunner runner)
    : locator_(std::move(locator)), runner_(runner) {}

AudioPreviewRenderer::~AudioPreviewRenderer() {
    // dispose asks a running render to stop but does not wait for it. render still uses the
    // members until it returns, so the owner must let it return before destroying the object.
    dispose();
}

std::optional<QString> AudioPreviewRenderer::previewFolder() const {
    std::lock_guard lock(mutex_);
    if (!folder_) return std::nullopt;
    return folder_->path();
}

// The result is the error: nullopt means success. A process that did not run to its end gives the
// runner's message; one that exited with a failure gives its last error lines, or the exit code if
// it wrote none.
std::optional<QString> AudioPreviewRenderer::attempt(const QString& ffmpeg, const QStringList& arguments,
                                                     std::stop_token stop) {
    ProcessRequest request(ffmpeg, arguments, kRenderTimeLimit);
    request.tracked = true;
    request.stopToken = stop;
    const ProcessResult result = runner_.run(request);
    if (result.succeeded()) return std::nullopt;
    if (result.status != ProcessStatus::Finished) return result.errorMessage;
    const QString kept = lastLines(result.standardError);
    return kept.isEmpty() ? QStringLiteral("FFmpeg exited with code %1").arg(result.exitCode) : kept;
}

AudioPreviewResult AudioPreviewRenderer::render(const QString& sourcePath, qint64 windowStartSeconds,
                                                const std::optional<SpeechBoostSettings>& recipe) {
    QString outputPath;
    std::stop_token stop;
    {
        std::lock_guard lock(mutex_);
        if (disposed_) return cancelledPreview();
        // Tested and set under one lock, so two callers cannot both claim the slot.
        if (rendering_) {
            return AudioPreviewFailure{
                false, QStringLiteral("A preview is already rendering. Wait for it, or stop it first."), std::nullopt};
        }
        // The temporary folder may have been deleted from outside between renders, so its presence
        // is checked each time and a new one made if needed.
        if (!folder_ || !QFileInfo(folder_->path()).isDir()) {
            folder_ = std::make_unique<QTemporaryDir>(
                QDir(QDir::tempPath()).filePath(QStringLiteral("vlx_audio_tune_XXXXXX")));
            if (!folder_->isValid()) {
                // Dropped at once so that previewFolder does not report an unusable folder and the
                // next render tries again.
                folder_.reset();
                return AudioPreviewFailure{false, QStringLiteral("FFmpeg could not render that window of this file."),
                                           QStringLiteral("The preview folder could not be made.")};
            }
        }
        outputPath =
            QDir(folder_->path())
                .filePath((recipe ? QStringLiteral("tuned_") : QStringLiteral("plain_")) +
                          QString::number(QDateTime::currentMSecsSinceEpoch() * 1000) + QStringLiteral(".mkv"));
        // A stop request cannot be withdrawn from a stop_source, so each render needs a new one;
        // otherwise a single stop would cancel all later renders.
        stop_ = std::stop_source();
        stop = stop_.get_token();
        rendering_ = true;
    }
    // Every return from here on must pass through this, or rendering_ stays true and later renders
    // are refused. If dispose came meanwhile, it left the folder to this step, and even a finished
    // preview is reported as cancelled because its file goes too.
    const auto finish = [this](AudioPreviewResult result) -> AudioPreviewResult {
        std::lock_guard lock(mutex_);
        rendering_ = false;
        if (!disposed_) return result;
        folder_.reset();
        return cancelledPreview();
    };
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) {
        return finish(AudioPreviewFailure{
            false,
            QStringLiteral("FFmpeg is not installed, so a preview cannot be rendered. Install the ffmpeg package."),
            std::nullopt});
    }
    std::optional<QString> error =
        attempt(*ffmpeg, audioPreviewArguments(sourcePath, windowStartSeconds, true, recipe, outputPath), stop);
    // Asked before looking at the error, since a stopped FFmpeg also reports a failure and would
    // set off the second attempt.
    if (stop.stop_requested()) return finish(cancelledPreview());
    // Any failure leads here, such as video that Matroska cannot take as it is. The new result
    // replaces the first error, and the time limit applies to each attempt separately.
    if (error) {
        error =
            attempt(*ffmpeg, audioPreviewArguments(sourcePath, windowStartSeconds, false, recipe, outputPath), stop);
        if (stop.stop_requested()) return finish(cancelledPreview());
    }
    // FFmpeg also succeeds on a window past the end, with a file without sound.
    if (!error && QFileInfo(outputPath).isFile() && hasSound(outputPath)) {
        return finish(AudioPreview{outputPath, windowStartSeconds});
    }
    return finish(
        AudioPreviewFailure{false, QStringLiteral("FFmpeg could not render that window of this file."), error});
}

void AudioPreviewRenderer::stop() {
    std::lock_guard lock(mutex_);
    // When idle this marks only the previous source, which the next render replaces, so an early
    // stop does not carry over.
    stop_.request_stop();
}

void AudioPreviewRenderer::dispose() {
    std::lock_guard lock(mutex_);
    disposed_ = true;
    stop_.request_stop();
    // A render under way ends on the stop; its folder goes when it has.
    if (!rendering_) folder_.reset();
}

bool AudioPreviewRenderer::hasSound(const QString& path) const {
    const std::optional<QString> ffprobe = locator_.ffprobePath();
    // Without ffprobe the packets cannot be counted, so any non-empty file is accepted.
    if (!ffprobe) return QFileInfo(path).size() > 0;
    // Counts the packets of the first audio stream, because a stream can be declared and still
    // hold none. Without such a stream the output is no number, which reads as 0.
    const ProcessRequest request(
        *ffprobe,
        QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-select_streams"),
                    QStringLiteral("a:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0")} +
            localInput(path),
        std::chrono::seconds(20));
    const ProcessResult result = runner_.run(request);
    return result.succeeded() && QString::fromUtf8(result.standardOutput).trimmed().toLongLong() > 0;
}

std::optional<qint64> AudioPreviewRenderer::probeDuration(const QString& path) const {
    const std::optional<QString> ffprobe = locator_.ffprobePath();
    if (!ffprobe) return std::nullopt;
    ProcessRequest request(*ffprobe,
                           QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("default=noprint_wrappers=1:nokey=1")} +
                               localInput(path),
                           std::chrono::seconds(20));
    const ProcessResult result = runner_.run(request);
    if (!result.succeeded()) {
        // Only a probe that did not run to its end is logged; ffprobe rejecting the file just
        // gives an unknown length.
        if (result.status != ProcessStatus::Finished) {
            qWarning().noquote() << QStringLiteral("AudioPreviewRenderer.probeDuration: ") + result.errorMessage;
        }
        return std::nullopt;
    }
    bool ok = false;
    const double seconds = QString::fromUtf8(result.standardOutput).trimmed().toDouble(&ok);
    // An unknown length is printed as text such as "N/A", which fails the conversion. Zero and
    // negative lengths also count as unknown.
    if (!ok || !std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return static_cast<qint64>(std::llround(seconds * 1000.0));
}

}  // namespace vlx
