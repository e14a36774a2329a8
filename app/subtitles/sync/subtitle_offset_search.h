#pragma once

#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The measuring engine of audio-based sync: given speech onsets and cue
// starts (seconds, any order, repeats allowed) it finds the one offset that,
// added to every cue, lines the cues up with speech, judges whether the
// evidence is strong enough, and looks for drift. Pure and stateless, so any
// thread may call it; every line of its reasoning goes to the outcome's log.

// The grid of candidate offsets: -60 … +60 s in steps of 0.1 s.
inline constexpr double kSyncSearchMinOffset = -60.0;
inline constexpr double kSyncSearchStep = 0.1;
inline constexpr int kSyncSearchSteps = 1200;

struct OffsetScore {
    int matches = 0;
    double residual = 0;  // sum of the matched distances, seconds
};

struct OffsetCandidate {
    double offset = 0;      // rounded to 0.1 s; 0 when unreliable
    double confidence = 0;  // 0 when unreliable
    int matchedPairs = 0;
    double rawWinner = 0;  // the grid winner before the zero-bias guard and the reliability test
};

enum class SyncWindowVerdict { agreed, drift, scatter, insufficient };
QString valueName(SyncWindowVerdict verdict);

struct WindowVotes {
    SyncWindowVerdict verdict = SyncWindowVerdict::insufficient;
    double offset = 0;
    double confidence = 0;
    int agreeing = 0;
    int votes = 0;
    std::vector<double> windowOffsets;  // in window order
};

struct SyncSearchOutcome {
    OffsetCandidate candidate;
    std::vector<DriftSegment> driftSegments;
    std::optional<WindowVotes> windowVotes;  // none when the whole-file search was trusted
    double offset = 0;
    double confidence = 0;
    int matchedPairs = 0;
    std::optional<double> guessOffset;
    int guessAligned = 0;
    int guessAlignedAtZero = 0;
    // A speed factor or a split that lines up clearly more cues than any one
    // offset; with it the offset is 0 and the confidence its aligned share.
    std::optional<TimingCorrection> timingCorrection;
    QString log;  // one line per event, each ending in a line break
};

// The only entry of the search. Never fails: empty lists give a zero outcome.
SyncSearchOutcome searchSubtitleOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts);

// Subtitles that start within the first 5 s while no speech is heard before
// 5 s usually open on a cold open the detector missed: adds an onset at 0.
std::vector<double> addColdOpenOnset(const std::vector<double>& onsets, const std::vector<double>& cueStarts);

// A file shifted as a whole shows no drift segments of its own; this gives it
// one segment over the whole file carrying the offset, so that the drift view
// always has something to show for a suggested shift.
std::vector<DriftSegment> wholeFileDriftSegment(const std::vector<DriftSegment>& segments, double confidence,
                                                double offset, double fileEnd);

// The steps of the search, open so that each rule can be checked on its own.
OffsetScore scoreOffset(const std::vector<double>& onsets, const std::vector<double>& sortedCues, double offset);
int countAlignedCues(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset);
OffsetCandidate searchWholeFile(const std::vector<double>& onsets, const std::vector<double>& cueStarts, QString& log);
double medianCueGap(const std::vector<double>& sortedCues);
double refineOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset);
struct DecisiveShift {
    bool decisive = false;
    int alignedAtOffset = 0;
    int alignedAtZero = 0;
};
DecisiveShift isDecisiveShift(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset);
WindowVotes voteWindowOffsets(const std::vector<double>& onsets, const std::vector<double>& cueStarts);
// The verdict over the window votes, given in window order.
WindowVotes judgeWindowVotes(const std::vector<double>& votes);
std::vector<DriftSegment> computeDriftSegments(const std::vector<double>& onsets, const std::vector<double>& cueStarts);

// The offset moved by the median distance, within ±0.2 s, from each cue to
// its speech, to the hundredth; unchanged with fewer than 6 such cues.
double fineTuneOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset);

// Rounds half away from zero to 0.1 s.
double roundToTenth(double seconds);

}  // namespace vlx
