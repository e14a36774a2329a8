#pragma once

#include "app/media/silence_detection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// One cue as the cleaning sees it: whole milliseconds, the text as typed or
// transcribed, the generator's confidence when it gave one.
struct CleanableCue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    std::optional<double> confidence;
};

// What one cleaning did: the counts in the order the passes run, and up to
// six trimmed texts of the cues it removed.
struct CueCleanupReport {
    int emptyRemoved = 0;
    int soundDescriptionsRemoved = 0;
    int silentRemoved = 0;
    int stuckRepeatsRemoved = 0;
    int duplicatesMerged = 0;
    int inventedRemoved = 0;
    int overlapsPulledApart = 0;
    int flickerGapsClosed = 0;
    int longLinesRewrapped = 0;
    int tooLongLeft = 0;
    QStringList samples;

    // Counts one to nine: what the cleaning changed. Cues too long to fit are
    // only reported.
    int changedCount() const;
    bool changedSomething() const { return changedCount() > 0; }
};

struct CleanedCues {
    std::vector<CleanableCue> cues;  // in time order
    CueCleanupReport report;
};

inline constexpr int kCleanupSampleLimit = 6;
inline constexpr int kLongestSubtitleLine = 42;

// Lower case, every character that is neither a letter, digit, underscore nor
// white space made a space, white space collapsed, trimmed.
QString normalisedCueText(const QString& text);

// The cleaning a fresh transcript gets: empty cues, sound descriptions, cues
// over silence, stuck repeats and invented lines go; duplicates merge;
// overlaps and flicker gaps close; long lines are rewrapped.
CleanedCues cleanGeneratedCues(std::vector<CleanableCue> cues, const std::vector<SilenceSpan>& silences);

// One line per non-zero count, in the order of the counts.
QStringList cleanupSummaryLines(const CueCleanupReport& report);

// How long a cue should stay on screen for its text to be read.
struct CueTimingOptions {
    qint64 minimumMs = 1500;
    qint64 maximumMs = 6000;
    double charactersPerSecond = 14.0;
    qint64 gapMs = 80;
    bool extendToNextCue = true;

    friend bool operator==(const CueTimingOptions&, const CueTimingOptions&) = default;
};

// The new end of a cue, in ms: long enough for its text, never past the next
// cue's start less the gap, never before its own start. A reading rate of
// zero or less gives the minimum time.
qint64 cueEndForText(std::optional<qint64> nextStartMs, qint64 endMs, qint64 startMs, const QString& text,
                     const CueTimingOptions& options = {});

}  // namespace vlx
