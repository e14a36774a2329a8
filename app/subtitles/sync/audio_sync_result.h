#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// Offsets smaller than this either way are never worth writing to a file.
inline constexpr double kMinSyncOffsetSeconds = 0.5;
// The least confidence of a result that is offered as a sync adjustment.
inline constexpr double kMinSyncConfidence = 0.6;

// The offset measured in one stretch of a file; a list of them shows drift.
struct DriftSegment {
    double startSec = 0;
    double endSec = 0;
    double localOffsetSec = 0;
    double confidence = 0;

    bool needsCorrection() const;
    // "DriftSegment(0s-120s, offset=1.50s, confidence=80%, needsCorrection=true)"
    QString textForm() const;
    bool operator==(const DriftSegment&) const = default;
};

// The result of checking one subtitle against its video's audio. Shared by
// reference and never changed after it is made.
struct AudioSyncResult {
    QString videoPath;
    QString subtitlePath;
    double suggestedOffset = 0;  // seconds added to every cue time; positive delays the subtitles
    double confidence = 0;       // 0 when the run could not judge
    int matchedPairs = 0;
    int totalSpeechOnsets = 0;
    int totalCues = 0;
    std::optional<QString> note;  // the verdict for the user, or the failure text
    QString debugLog;             // empty when read back from the result store
    std::vector<DriftSegment> driftSegments;
    std::vector<double> speechOnsets;
    std::vector<double> cueStarts;
    std::vector<double> windowOffsets;
    std::optional<QString> windowVerdict;
    std::optional<double> globalOffset;
    std::optional<double> globalConfidence;
    std::optional<int> globalMatchedPairs;
    std::optional<double> guessOffset;

    // The one rule for a file that needs a sync adjustment.
    bool needsSync() const;
    // "AudioSyncResult(offset=2.0s, confidence=95%, pairs=40/42)"
    QString textForm() const;
};

using SharedAudioSyncResult = std::shared_ptr<const AudioSyncResult>;

// A number in the shortest form that reads back to the same value, with at
// least one digit after the point ("2.0", "-1.25").
QString shortestDecimal(double value);

}  // namespace vlx
