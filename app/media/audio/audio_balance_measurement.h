#pragma once

#include "app/media/audio/audio_balance_report.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vlx {

class FfmpegLocator;
class ProcessRunner;

// The size and modification time of a measured file, as its report keeps them.
struct AudioSourceFacts {
    qint64 sizeBytes = 0;
    qint64 mtimeMs = 0;
};

// Reads the facts from the disk; nothing when the file cannot be read.
std::optional<AudioSourceFacts> readAudioSourceFacts(const QString& path);

// The FFmpeg arguments of one measurement pass over the window from
// `offsetSeconds`. The two volume branches carry the names "mix" and
// "speech", by which their results are read.
QStringList audioBalanceArguments(const QString& sourcePath, qint64 offsetSeconds);

// One window's measurement; runs FFmpeg through `runner` on the calling
// (worker) thread, at most 180 s, then the child is stopped.
std::optional<AudioBalanceReportDocument> measureAudioBalance(const ProcessRunner& runner, const QString& ffmpegPath,
                                                              const QString& sourcePath, qint64 offsetSeconds,
                                                              const std::optional<AudioSourceFacts>& facts,
                                                              const AudioBalanceThresholds& thresholds,
                                                              std::stop_token stop = {});

// The measurement of one file: the window from 120 s, else the one from 0 s.
// Nothing when there is no FFmpeg or no readable audio. Worker thread only.
std::optional<AudioBalanceReportDocument> analyzeAudioBalanceFile(const FfmpegLocator& locator,
                                                                  const ProcessRunner& runner,
                                                                  const QString& sourcePath,
                                                                  const AudioBalanceThresholds& thresholds,
                                                                  std::stop_token stop = {});

inline constexpr std::chrono::seconds kAudioBalanceSampleSeconds{180};
inline constexpr qint64 kAudioBalanceFirstOffsetSeconds = 120;

}  // namespace vlx
