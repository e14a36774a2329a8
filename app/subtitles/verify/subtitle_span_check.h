#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// A rough offset of a subtitle from how far its last time stamp falls short
// of the video's end: half the difference when the two are more than 5 s
// apart, else 0 (also when the pair cannot be measured). Positive: the
// subtitle ends earlier than the video.
struct SubtitleSpanEstimate {
    double suggestedOffset = 0.0;
    bool operator==(const SubtitleSpanEstimate&) const = default;
};

// One video and subtitle pair of the library and its estimate.
struct SubtitleSpanCheck {
    QString videoPath;
    QString subtitlePath;
    SubtitleSpanEstimate estimate;
    bool operator==(const SubtitleSpanCheck&) const = default;
};

// Differences up to this many seconds are what a subtitle's last cue ending
// before the credits looks like, not an offset.
inline constexpr double kSpanToleranceSeconds = 5.0;

struct SpanCheckTools {
    FfmpegLocator ffmpeg;
    // ffprobe is killed when it runs longer: the check walks the whole
    // library and must not leave a process behind per item.
    std::chrono::milliseconds probeTimeLimit{std::chrono::seconds(20)};
};

// The largest time stamp written anywhere in an SRT ("srt") or ASS/SSA ("ass",
// "ssa") text, in seconds; nothing for other kinds, no time stamp, or 0.
std::optional<double> lastSubtitleTimestamp(const QString& text, const QString& extension);

// The estimate of one pair; every failure gives 0. Blocking: worker thread.
SubtitleSpanEstimate checkSubtitleSpan(const QString& videoPath, const QString& subtitlePath,
                                       const SpanCheckTools& tools);

// Every library episode, then every film, that has a subtitle, checked one
// after the other in the order read. Database errors go to the caller.
// Blocking: worker thread.
Result<std::vector<SubtitleSpanCheck>> checkLibrarySubtitleSpans(LibraryDatabase& database,
                                                                 const SpanCheckTools& tools);

}  // namespace vlx
