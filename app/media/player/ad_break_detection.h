#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/silence_detection.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Ad breaks: a black stretch and a silence that overlap by 200 ms or more and
// together last 800 ms or more; breaks within 250 ms of each other merge.
std::vector<SilenceSpan> combineBlackAndSilence(const std::vector<SilenceSpan>& black,
                                                const std::vector<SilenceSpan>& silences);

inline constexpr double kAdBreakConfidence = 0.82;

// Finds the ad breaks of one file with two FFmpeg passes (black picture,
// then silence) and stores them as its "ad_break" segments. Segments of other
// kinds are never touched. Blocking: call it on a worker thread.
class AdBreakDetector {
public:
    // Each pass decodes the whole file; it is stopped after this long.
    static constexpr std::chrono::hours kPassTimeLimit{4};

    explicit AdBreakDetector(std::shared_ptr<LibraryDatabase> database, FfmpegLocator locator = FfmpegLocator(),
                             ProcessRunner runner = ProcessRunner());

    // The breaks found and stored (0 when none, and then nothing changes).
    // Fails when FFmpeg cannot be started or the segments cannot be stored.
    Result<int> detectAdBreaks(const QString& path, std::stop_token stop = {}) const;
    Result<std::vector<SilenceSpan>> scanAdBreakCandidates(const QString& path, std::stop_token stop) const;

private:
    // The spans one pass reports, read by `parseDetectorLog` under the
    // detector's `name` ("black", "silence").
    Result<std::vector<SilenceSpan>> runPass(const QString& path, const QStringList& filter, const QString& name,
                                             std::stop_token stop) const;

    std::shared_ptr<LibraryDatabase> database_;
    FfmpegLocator locator_;
    ProcessRunner runner_;
};

// The notices of a scan's outcome.
QString adBreakResultTitle(int count);  // "Detected 2 segments" / "No ad breaks detected"

}  // namespace vlx
