#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vlx {

class FfmpegLocator;

// What ffprobe said about the length of one video.
struct VideoDurationProbe {
    qint64 durationMs = 0;  // 0 when it could not be read
    bool ffprobeMissing = false;
    std::optional<QString> error;  // ffprobe's own words, trimmed, after a failed run that said something
};

// The "format" length of a video by ffprobe. The probe dies with the program,
// is killed when it runs past `limit` and ends at once when `stop` is asked;
// the length then stays unknown with no reason. Never fails. Blocking: call
// it on a worker.
VideoDurationProbe probeVideoDuration(const FfmpegLocator& tools, const QString& videoPath,
                                      std::chrono::milliseconds limit, std::stop_token stop = {});

// Only the length in seconds; none on any failure.
std::optional<double> probeDurationSeconds(const FfmpegLocator& tools, const QString& videoPath,
                                           std::chrono::milliseconds limit);

// The length in ffprobe's JSON report ("format" → "duration", a number or
// the text of one) in ms, rounded with halves away from zero; 0 when absent,
// unreadable, not above 0 or too long to count in ms.
qint64 parseProbeDuration(const QByteArray& json);

}  // namespace vlx
