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

// Cues starting at or after `fromCue` (seconds of the subtitle, after the
// speed factor) take `offsetSec`, up to the next piece.
struct TimingPiece {
    double fromCue = 0;
    double offsetSec = 0;
    bool operator==(const TimingPiece&) const = default;
};

// A correction that no single offset makes: the cues stretched by a speed
// factor (a frame-rate change) and then shifted, or cut into parts that each
// take their own offset (a scene the video has and the subtitle lacks).
// Found only when it lines up clearly more cues than the best single offset.
struct TimingCorrection {
    double speedFactor = 1.0;          // multiplies every cue time before the offset
    std::vector<TimingPiece> pieces;   // in time order, at least one; the first from 0
    int alignedCues = 0;               // cues within 0.2 s of speech once corrected
    int alignedBySingleOffset = 0;     // the same count for the best single offset
    // The offset of the piece a cue starting at `cueStart` falls in (after
    // the speed factor).
    double offsetFor(double cueStart) const;
    // Where a cue that starts at `cueStart` belongs; its end moves with it
    // (stretched by the speed factor, shifted by the start's piece).
    double correctedTime(double cueStart) const;
    // "TimingCorrection(speed=0.95904, pieces=[0s:+0.00s, 312s:-30.00s], aligned=95/60)"
    QString textForm() const;
    bool operator==(const TimingCorrection&) const = default;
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
    // Set instead of a suggested offset when the timing needs more than one
    // (suggestedOffset is then 0): a speed factor or parts of their own.
    std::optional<TimingCorrection> timingCorrection;

    // An offset of at least 0.5 s either way at a confidence of 0.6 or more.
    bool needsOffsetShift() const;
    // The one rule for a file that needs a sync adjustment: an offset shift,
    // or a timing correction.
    bool needsSync() const;
    // Where the result puts a cue: corrected, shifted when it needs sync,
    // else where it is.
    double correctedCueTime(double cueStart) const;
    // "AudioSyncResult(offset=2.0s, confidence=95%, pairs=40/42)"
    QString textForm() const;
};

using SharedAudioSyncResult = std::shared_ptr<const AudioSyncResult>;

// A number in the shortest form that reads back to the same value, with at
// least one digit after the point ("2.0", "-1.25").
QString shortestDecimal(double value);

}  // namespace vlx
