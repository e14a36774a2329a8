/*
 * Reads a video's length and the samples of one span by running the FFmpeg tools. probeDurationMs
 * and durationFailureMessage belong together, the second putting a failed probe into words.
 * decodeSpanSamples runs on its own for each span and answers every failure with an empty list.
 */
#include "app/subtitles/generation/generation_audio.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/subtitles/video_duration_probe.h"

#include <cmath>
#include <cstring>

namespace vlx {

namespace {

// FFmpeg takes seconds with a decimal point, and three places keep every millisecond: 61250
// becomes "61.250".
QString secondsText(qint64 milliseconds) {
    return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 3);
}

}  // namespace

DurationProbe probeDurationMs(const FfmpegLocator& locator, const QString& videoPath, std::stop_token stop) {
    const VideoDurationProbe probed = probeVideoDuration(locator, videoPath, std::chrono::seconds(30), std::move(stop));
    DurationProbe probe;
    probe.durationMs = probed.durationMs;
    probe.ffprobeMissing = probed.ffprobeMissing;
    probe.error = probed.error;
    return probe;
}

QString durationFailureMessage(const DurationProbe& probe, const QString& videoPath) {
    // Checked first, because the advice differs: without the tool the file itself was never
    // examined.
    if (probe.ffprobeMissing) {
        return QStringLiteral(
            "FFmpeg not available — subtitle generation needs FFmpeg/ffprobe to read the audio. "
            "Install the \"ffmpeg\" package with your system's package manager, then try "
            "again.");
    }
    QString message = QStringLiteral("Couldn't read the audio duration of %1.").arg(videoPath);
    message += probe.error ? u" ffprobe said: " + *probe.error : QStringLiteral(" ffprobe returned nothing.");
    message += QStringLiteral(
        " The file may be truncated or still copying — a partial MP4 reports \"moov atom not "
        "found\" — or it may use an unsupported codec.");
    return message;
}

std::vector<float> decodeSpanSamples(const FfmpegLocator& locator, const QString& videoPath, const SubChunk& span,
                                     std::stop_token stop) {
    const std::optional<QString> ffmpeg = locator.ffmpegPath();
    // An empty or reversed span would give FFmpeg a duration of zero or less, so it is answered
    // without starting a process.
    if (!ffmpeg || span.endMs <= span.startMs) return {};
    ProcessRequest request(
        *ffmpeg,
        QStringList{QStringLiteral("-ss"), secondsText(span.startMs), QStringLiteral("-t"),
                    secondsText(span.endMs - span.startMs)} +
            localInput(videoPath) +
            QStringList{QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                        QStringLiteral("16000"), QStringLiteral("-f"), QStringLiteral("f32le"),
                        QStringLiteral("-acodec"), QStringLiteral("pcm_f32le"), QStringLiteral("-")},
        std::chrono::seconds(300));
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult ran = ProcessRunner().run(request);
    // A stop, a timeout and a decoding error look the same to the caller; partial output is thrown
    // away.
    if (!ran.succeeded()) return {};
    // The division drops trailing bytes that do not fill a float. One second is 16000 samples, or
    // 64000 bytes.
    std::vector<float> samples(static_cast<std::size_t>(ran.standardOutput.size()) / sizeof(float));
    // Copied rather than cast, as the byte buffer is not promised to be aligned for floats.
    std::memcpy(samples.data(), ran.standardOutput.constData(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace vlx
