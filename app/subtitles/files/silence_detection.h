#pragma once

#include "app/base/result.h"
#include "app/subtitles/files/cue_cleanup.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// The silent stretches of a video's sound, as ffmpeg's silencedetect finds
// them (below -35 dB for at least 0.3 s), in file order. An error when ffmpeg
// is missing, fails or passes the time limit, so a caller can say why it went
// on without them. Blocking: call it on a worker.
Result<std::vector<SilentStretch>> measureSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                                   std::chrono::seconds timeLimit = std::chrono::seconds(600),
                                                   std::stop_token stop = {});

// The same, with no stretches at all when they cannot be measured.
std::vector<SilentStretch> detectSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                          std::chrono::seconds timeLimit = std::chrono::seconds(600));

// The stretches named by silencedetect's log lines; a start with no end (the
// file ended in silence and ffmpeg did not say so) is left out.
std::vector<SilentStretch> silencesFromLog(const QByteArray& log);

}  // namespace vlx
