#pragma once

#include "app/subtitles/generation/chunk_planning.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class FfmpegLocator;

// What the length probe of one video found: its length (0 when not known)
// and, after a failed probe, why. Kept with the job that asked, so two jobs
// probing at once never show each other's reason.
struct DurationProbe {
    qint64 durationMs = 0;
    bool ffprobeMissing = false;
    std::optional<QString> error;  // ffprobe's own words, trimmed; none when it said nothing
};

// ffprobe's "format" length, 30 s at most; a requested stop ends ffprobe at
// once and leaves the length unknown. Never fails. Blocking.
DurationProbe probeDurationMs(const FfmpegLocator& locator, const QString& videoPath, std::stop_token stop = {});

// Why generation gives up on a video whose length could not be read.
QString durationFailureMessage(const DurationProbe& probe, const QString& videoPath);

// The span's audio as 16 kHz mono 32-bit floats, read by FFmpeg straight from
// the video (seeking in the input) into memory; empty when it cannot be had.
// Blocking, 300 s at most.
std::vector<float> decodeSpanSamples(const FfmpegLocator& locator, const QString& videoPath, const SubChunk& span,
                                     std::stop_token stop = {});

}  // namespace vlx
