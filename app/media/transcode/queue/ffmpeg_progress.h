#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

// One progress report of a running ffmpeg.
struct FfmpegProgress {
    qint64 frame = 0;                   // frames written so far; 0 when not given
    double fps = 0.0;                   // current encoding rate; 0 when not given
    std::chrono::milliseconds time{0};  // position reached in the output; zero when not given
    double speed = 0.0;                 // against real time; 0 when not given
    std::optional<qint64> sizeBytes;    // output written so far
    double fraction = 0.0;              // time over the source duration, 0 to 1; 0 while that is unknown

    friend bool operator==(const FfmpegProgress&, const FfmpegProgress&) = default;
};

// Reads the machine-readable report ffmpeg writes with "-progress pipe:1":
// blocks of "key=value" lines, each closed by a "progress=" line, which makes
// one report. Values given as "N/A" count as not given. Feed it one line at
// a time, without the line end.
class FfmpegProgressReader {
public:
    explicit FfmpegProgressReader(std::function<void(const FfmpegProgress&)> onReport);

    void addLine(const QString& line);

private:
    std::function<void(const FfmpegProgress&)> onReport_;
    FfmpegProgress current_;
};

// The final size of an output, extrapolated from the bytes ffmpeg reports as
// written. The muxer writes the output in buffered pieces: early reports give
// only the container's header (hundreds of bytes at 5 % and more of a run),
// and between two flushes the size stands still while the time moves on. So
// a projection is made only from a report past 5 % whose size is at least
// `kMinimumBytes` and larger than every size before it (bytes that have just
// reached the disk); other reports keep the last projection.
class OutputSizeProjection {
public:
    static constexpr qint64 kMinimumBytes = 64 * 1024;

    // The projection after this report; none until one could be made.
    std::optional<qint64> update(const FfmpegProgress& report);
    void reset() { *this = OutputSizeProjection(); }

private:
    qint64 largestSize_ = 0;
    std::optional<qint64> projected_;
};

// A position "h:m:s.fraction" (as in "01:30:12.345000"), rounded to whole
// milliseconds; nothing for "N/A" or any other text.
std::optional<std::chrono::milliseconds> parseFfmpegClock(QStringView text);

}  // namespace vlx
