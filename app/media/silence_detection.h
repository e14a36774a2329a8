#pragma once

#include "app/base/result.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// One quiet stretch of a video's sound (or, from blackdetect, one black
// stretch of its picture), in whole milliseconds from the start of the file;
// the end is never before the start.
struct SilenceSpan {
    qint64 startMs = 0;
    qint64 endMs = 0;
    friend bool operator==(const SilenceSpan&, const SilenceSpan&) = default;
};

// The quiet stretches of a video's sound as FFmpeg's silencedetect finds them
// (below -35 dB for at least 0.3 s), in the order it reports them. The run is
// tracked so it dies with the program, and is killed at `limit` or when
// `stop` is asked. Its lines count whatever its exit code, since FFmpeg may
// fail late in a file it has read most of. An error, saying why, when FFmpeg
// is missing, does not start, is stopped or passes the limit, or when a
// failing run named no silence at all. Blocking: call it on a worker.
Result<std::vector<SilenceSpan>> measureSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                                 std::chrono::seconds limit = std::chrono::seconds(600),
                                                 std::stop_token stop = {});

// The same, with no silences at all when they cannot be measured.
std::vector<SilenceSpan> detectSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                        std::chrono::seconds limit = std::chrono::seconds(600),
                                        std::stop_token stop = {});

// The spans of the detector's "silence_start: …" and "silence_end: …" lines,
// each start paired with the first end not before it; a start left without
// an end (the file ended in silence) is dropped. A start FFmpeg prints just
// below zero, for a silence the file opens with, counts as 0.
std::vector<SilenceSpan> parseSilenceLog(const QString& log);

// The same reading for any FFmpeg detector that reports "<name>_start: …"
// and "<name>_end: …" (blackdetect's "black", silencedetect's "silence").
std::vector<SilenceSpan> parseDetectorLog(const QString& log, const QString& name);

}  // namespace vlx
