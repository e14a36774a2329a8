/*
 * Finds the constant shift that best lines cue starts up with speech onsets, and decides whether
 * the evidence is strong enough to suggest it. searchSubtitleOffset is the entry: decideOffset
 * runs a whole-file grid search and, if that is not reliable, window votes and a check at offset
 * 0; fine-tuning and the timing correction follow. Two measures recur: scoreOffset counts onsets
 * within 1.5 s of a cue, countAlignedCues counts cues that start within 0.2 s of an onset. A
 * confidence of 0 means no verdict, and the later steps rely on that. Nothing is kept between
 * calls.
 */
#include "app/subtitles/sync/subtitle_offset_search.h"

#include "app/subtitles/sync/subtitle_timing_correction.h"
#include "app/subtitles/sync/sync_log_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vlx {

namespace {

constexpr double kOffsetMin = kSyncSearchMinOffset;
constexpr double kOffsetStep = kSyncSearchStep;
constexpr int kGridSteps = kSyncSearchSteps;
// Reach of the loose match that the search uses; the much tighter kAlignTolerance confirms what
// the search found.
constexpr double kMatchWindow = 1.5;
// Largest mean distance per match, in seconds, that counts as reliable. Matches spread evenly over
// the 1.5 s window would average 0.75 s.
constexpr double kReliableRpm = 0.35;
constexpr double kReliableMedianGap = 3.0;
constexpr double kAlignTolerance = 0.2;
// In tenths of a second, so refinement reaches 1.5 s to each side.
constexpr int kRefineSteps = 15;
constexpr int kVoteWindows = 4;
constexpr double kVoteClusterSpan = 0.6;
constexpr double kTrendSlack = 0.2;
constexpr double kDriftWindow = 120.0;
constexpr double kDriftStride = 60.0;
constexpr double kColdOpenSeconds = 5.0;
constexpr int kFineTuneMinCues = 6;
constexpr double kSearchInfinity = std::numeric_limits<double>::infinity();


std::vector<double> sortedTimes(const std::vector<double>& values) {
    std::vector<double> copy = values;
    std::sort(copy.begin(), copy.end());
    return copy;
}

// Distance from `target` to the nearest value of a sorted, non-empty list.
double nearestTimeDistance(const std::vector<double>& sorted, double target) {
    // lower_bound gives the first value not below the target, so the nearest value is either that
    // one or the one before it. At each end of the list one of the two is missing.
    const auto after = std::lower_bound(sorted.begin(), sorted.end(), target);
    double best = kSearchInfinity;
    if (after != sorted.end()) best = *after - target;
    if (after != sorted.begin()) best = std::min(best, target - *(after - 1));
    return best;
}

struct SearchGridWinner {
    double offset = 0;
    OffsetScore score{0, kSearchInfinity};
};

// Each match counts by how close it is: a match at the edge of the window is
// worth almost nothing. Counting matches alone lets a wrong offset win by one
// loose match when onsets come every few seconds, because then nearly any
// offset finds some cue within the window of most onsets.
double closenessWeight(const OffsetScore& score) { return score.matches - score.residual / kMatchWindow; }

// Tries every grid offset and keeps the one with the greatest weight. Ten matches with a residual
// of 12.0 s weigh 10 - 8 = 2, eight with 1.5 s weigh 8 - 1 = 7, so the eight win. Equal weights
// keep the offset tried first.
SearchGridWinner bestOnSearchGrid(const std::vector<double>& onsets, const std::vector<double>& sortedCues) {
    SearchGridWinner best;
    double bestWeight = -kSearchInfinity;
    for (int j = 0; j <= kGridSteps; ++j) {
        // Computed from the index instead of by repeated adding, so rounding errors do not build
        // up along the grid.
        const double x = j * kOffsetStep + kOffsetMin;
        const OffsetScore s = scoreOffset(onsets, sortedCues, x);
        const double weight = closenessWeight(s);
        if (weight > bestWeight) {
            best = {x, s};
            bestWeight = weight;
        }
    }
    return best;
}

QString joinedVoteOffsets(const std::vector<double>& values) {
    QStringList parts;
    for (double v : values) parts << syncFixed(v, 1);
    return parts.join(QStringLiteral(", "));
}


}  // namespace

QString valueName(SyncWindowVerdict verdict) {
    switch (verdict) {
        case SyncWindowVerdict::agreed: return QStringLiteral("agreed");
        case SyncWindowVerdict::drift: return QStringLiteral("drift");
        case SyncWindowVerdict::scatter: return QStringLiteral("scatter");
        case SyncWindowVerdict::insufficient: return QStringLiteral("insufficient");
    }
    return QStringLiteral("insufficient");
}

// Adding 0.0 turns a negative zero into plain zero: -0.04 rounds to -0.0, which could otherwise be
// printed with a minus sign.
double roundToTenth(double seconds) { return std::round(seconds * 10.0) / 10.0 + 0.0; }

// Moves each onset back by the offset instead of moving the cues forward, which gives the same
// distances and leaves the cue list alone. An onset at 12.0 s with offset 2.0 looks for a cue near
// 10.0 s. The cues must be sorted ascending; the onsets may come in any order. One cue can serve
// several onsets, so matches can exceed the number of cues.
OffsetScore scoreOffset(const std::vector<double>& onsets, const std::vector<double>& sortedCues, double offset) {
    OffsetScore score;
    if (sortedCues.empty()) return score;
    for (double onset : onsets) {
        const double d = nearestTimeDistance(sortedCues, onset - offset);
        if (d <= kMatchWindow) {
            ++score.matches;
            score.residual += d;
        }
    }
    return score;
}

// Looks the other way from scoreOffset: each cue is asked for an onset, so the result cannot
// exceed the cue count. A cue at 10.0 s with offset 2.0 is aligned if speech starts about 11.8 s
// to 12.2 s. It sorts a copy, so neither list has to be in order.
int countAlignedCues(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset) {
    if (onsets.empty() || cueStarts.empty()) return 0;
    const std::vector<double> sorted = sortedTimes(onsets);
    return static_cast<int>(std::count_if(cueStarts.begin(), cueStarts.end(), [&](double cue) {
        return nearestTimeDistance(sorted, cue + offset) <= kAlignTolerance;
    }));
}

// Fewer than two cues give infinity, which passes the sparseness test in searchWholeFile. For an
// even number of gaps the upper middle is taken: cues at 0, 2 and 6 s have gaps of 2 and 4 and
// return 4.
double medianCueGap(const std::vector<double>& sortedCues) {
    if (sortedCues.size() < 2) return kSearchInfinity;
    std::vector<double> gaps;
    gaps.reserve(sortedCues.size() - 1);
    for (std::size_t i = 1; i < sortedCues.size(); ++i) gaps.push_back(sortedCues[i] - sortedCues[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

// Runs the grid search and then two tests: one pulls the winner back to 0 if no shift does nearly
// as well, the other withholds the answer if matches are too loose or cues too dense. An
// unreliable result has offset and confidence 0 but still carries the raw winner and its match
// count, which computeDriftSegments tests.
OffsetCandidate searchWholeFile(const std::vector<double>& onsets, const std::vector<double>& cueStarts, QString& log) {
    const std::vector<double> cues = sortedTimes(cueStarts);
    const OffsetScore zero = scoreOffset(onsets, cues, 0.0);
    SearchGridWinner winner = bestOnSearchGrid(onsets, cues);
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Search winner @%1s: %2 matches, residual %3s. offset=0: %4 matches, "
                                "residual %5s.")
                     .arg(syncFixed(winner.offset, 1))
                     .arg(winner.score.matches)
                     .arg(syncFixed(winner.score.residual, 1))
                     .arg(zero.matches)
                     .arg(syncFixed(zero.residual, 1)));
    // Saved before the guard below can replace the winner with 0; decideOffset comes back to it
    // when the windows show a trend that the drift scan does not support.
    const double rawWinner = roundToTenth(winner.offset);

    // A shift of a few tenths that barely beats "no shift" is the onset cloud's
    // jitter, not a real offset.
    const double winnerRpm = winner.score.matches > 0 ? winner.score.residual / winner.score.matches : 0.0;
    // Infinity keeps the guard from locking to 0 when nothing matches there.
    const double zeroRpm = zero.matches > 0 ? zero.residual / zero.matches : kSearchInfinity;
    // Take a winner of 100 matches at 0.30 s each against 96 matches at 0.52 s for no shift: 96
    // reaches 95 and 0.52 stays under 0.60, so the offset is locked to 0.
    if (winner.offset != 0 && winner.score.matches > 0 &&
        zero.matches >= static_cast<int>(std::floor(winner.score.matches * 0.95)) && zeroRpm <= winnerRpm + 0.3) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Zero-bias guard active: best offset %1s has %2 matches (rpm %3s); "
                                    "offset=0 has %4 (rpm %5s). Locking to 0.")
                         .arg(syncFixed(winner.offset, 2))
                         .arg(winner.score.matches)
                         .arg(syncFixed(winnerRpm, 2))
                         .arg(zero.matches)
                         .arg(syncFixed(zeroRpm, 2)));
        winner = {0.0, zero};
    }

    // Computed again because the guard may have swapped the winner. No match at all gives infinity
    // and so counts as unreliable.
    const double rpm = winner.score.matches > 0 ? winner.score.residual / winner.score.matches : kSearchInfinity;
    const double gap = medianCueGap(cues);
    // A match reaches 1.5 s to both sides and so covers 3 s. Cues 3 s apart or closer leave no
    // place between them without a match, and a high count would then prove nothing.
    if (rpm <= kReliableRpm && gap > kReliableMedianGap) {
        const std::size_t pairs = std::min(onsets.size(), cues.size());
        // Clamped because several onsets can match one cue: 320 matches over 300 pairs would give
        // more than 1.
        const double confidence = pairs == 0 ? 0.0 : std::clamp(double(winner.score.matches) / pairs, 0.0, 1.0);
        return {roundToTenth(winner.offset), confidence, winner.score.matches, rawWinner};
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] UNRELIABLE: best rpm %1s (need <= 0.35s) and/or median cue gap %2s "
                                "(need > 3.0s for informative matching). Onsets %3 vs cues %4 — too few/loose to "
                                "trust. Not suggesting an offset; use manual alignment.")
                     .arg(syncFixed(rpm, 2), syncFixed(gap, 2))
                     .arg(onsets.size())
                     .arg(cues.size()));
    return {0.0, 0.0, winner.score.matches, rawWinner};
}

// Finds the shifts within 1.5 s that align the most cues, then takes the middle of a run of
// equally good neighbours instead of its edge. If 1.8 to 2.1 and also 3.2 tie around an offset of
// 2.0, the runs are {1.8, 1.9, 2.0, 2.1} and {3.2}; the first run's upper middle, 2.0, is nearest
// and is returned.
double refineOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset) {
    if (onsets.empty() || cueStarts.empty()) return offset;
    std::vector<double> kept;
    // Lower than any count, so the first candidate is kept even with no aligned cue. That
    // guarantees min_element below at least one run.
    int best = -1;
    for (int j = -kRefineSteps; j <= kRefineSteps; ++j) {
        const double candidate = roundToTenth(offset + 0.1 * j);
        const int aligned = countAlignedCues(onsets, cueStarts, candidate);
        if (aligned > best) {
            best = aligned;
            kept.clear();
        }
        if (aligned == best) kept.push_back(candidate);
    }
    std::vector<std::vector<double>> runs;
    for (double candidate : kept) {
        // Rounded tenths do not always differ by exactly 0.1 in binary, hence the small tolerance.
        if (!runs.empty() && std::abs(candidate - runs.back().back() - 0.1) <= 0.000001) {
            runs.back().push_back(candidate);
        } else {
            runs.push_back({candidate});
        }
    }
    const auto middle = [](const std::vector<double>& run) { return run[run.size() / 2]; };
    const auto nearest = std::min_element(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
        return std::abs(middle(a) - offset) < std::abs(middle(b) - offset);
    });
    return middle(*nearest);
}

// All three limits have to hold: at least 12 aligned cues, over 15% more than at 0, and at least 6
// more. 40 against 33 passes (40 > 37.95, 7 more); 14 against 9 fails because it gains only 5.
DecisiveShift isDecisiveShift(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset) {
    DecisiveShift shift;
    shift.alignedAtOffset = countAlignedCues(onsets, cueStarts, offset);
    shift.alignedAtZero = countAlignedCues(onsets, cueStarts, 0.0);
    shift.decisive = shift.alignedAtOffset >= 12 && shift.alignedAtOffset > 1.15 * shift.alignedAtZero &&
                     shift.alignedAtOffset - shift.alignedAtZero >= 6;
    return shift;
}

// Splits the span of both lists into four equal windows and lets each one with at least 3 onsets
// search on its own. Votes stay in time order, which the trend test in judgeWindowVotes depends
// on.
WindowVotes voteWindowOffsets(const std::vector<double>& onsets, const std::vector<double>& cueStarts) {
    WindowVotes result;
    if (onsets.size() < 3 || cueStarts.empty()) return result;
    const std::vector<double> sortedOnsets = sortedTimes(onsets);
    const std::vector<double> cues = sortedTimes(cueStarts);
    const double lo = std::min(sortedOnsets.front(), cues.front());
    const double hi = std::max(sortedOnsets.back(), cues.back());
    if (hi - lo <= 0) return result;

    const double width = (hi - lo) / kVoteWindows;
    std::vector<double> votes;
    for (int k = 0; k < kVoteWindows; ++k) {
        const double from = lo + k * width;
        // Windows exclude their end, so the last one is widened a little; otherwise an onset at
        // the very end would belong to none.
        const double to = k == kVoteWindows - 1 ? hi + 0.000001 : lo + (k + 1) * width;
        std::vector<double> window;
        for (double t : sortedOnsets) {
            if (t >= from && t < to) window.push_back(t);
        }
        if (window.size() < 3) continue;
        // Searched against all cues and not just those of the window, because the cue belonging to
        // an onset may be shifted out of it.
        const SearchGridWinner winner = bestOnSearchGrid(window, cues);
        if (winner.score.matches >= 3) votes.push_back(roundToTenth(winner.offset));
    }
    return judgeWindowVotes(votes);
}

// Three or more votes within 0.6 s agree on an offset. Votes of 2.0, 2.1, -7.5 and 2.3 hold such a
// cluster: its mean 2.13 rounds to 2.1 and the confidence is 3/4. Without a cluster the verdict is
// drift or scatter; with fewer than three votes it keeps its default.
WindowVotes judgeWindowVotes(const std::vector<double>& votes) {
    WindowVotes result;
    result.votes = static_cast<int>(votes.size());
    result.windowOffsets = votes;
    if (votes.size() < 3) return result;

    // Sorting puts similar votes side by side for the sliding window. It has to be a copy, as the
    // trend test further down needs the original order.
    const std::vector<double> sortedVotes = sortedTimes(votes);
    std::size_t bestFrom = 0;
    std::size_t bestLength = 0;
    std::size_t left = 0;
    for (std::size_t right = 0; right < sortedVotes.size(); ++right) {
        while (sortedVotes[right] - sortedVotes[left] > kVoteClusterSpan) ++left;
        if (right - left + 1 > bestLength) {
            bestLength = right - left + 1;
            bestFrom = left;
        }
    }
    if (bestLength >= 3) {
        double sum = 0;
        for (std::size_t i = bestFrom; i < bestFrom + bestLength; ++i) sum += sortedVotes[i];
        result.verdict = SyncWindowVerdict::agreed;
        result.offset = roundToTenth(sum / bestLength);
        result.confidence = std::min(double(bestLength) / kVoteWindows, 0.95);
        result.agreeing = static_cast<int>(bestLength);
        return result;
    }
    // A step back of up to 0.2 s does not break a trend. Votes of 0.0, 0.9, 1.8 and 2.6 rise and
    // end 2.6 s apart, which is drift; a trend whose ends differ by 0.6 s or less is scatter.
    bool rising = true;
    bool falling = true;
    for (std::size_t i = 1; i < votes.size(); ++i) {
        if (votes[i] < votes[i - 1] - kTrendSlack) rising = false;
        if (votes[i] > votes[i - 1] + kTrendSlack) falling = false;
    }
    result.verdict = (rising || falling) && std::abs(votes.back() - votes.front()) > kVoteClusterSpan
                         ? SyncWindowVerdict::drift
                         : SyncWindowVerdict::scatter;
    return result;
}

// Repeats the whole-file search in windows of 120 s, started every 60 s, to show whether the
// offset changes along the file. With the latest time at 150 s the segments can be 0 to 120, 60 to
// 150 and 120 to 150. A window without onsets or without cues is skipped.
std::vector<DriftSegment> computeDriftSegments(const std::vector<double>& onsets, const std::vector<double>& cueStarts) {
    std::vector<DriftSegment> segments;
    if (onsets.empty() || cueStarts.empty()) return segments;
    const std::vector<double> sortedOnsets = sortedTimes(onsets);
    const std::vector<double> cues = sortedTimes(cueStarts);
    const double end = std::max(sortedOnsets.back(), cues.back());
    if (end <= 0) return segments;
    for (double start = 0; start < end; start += kDriftStride) {
        const auto inWindow = [&](const std::vector<double>& sorted) {
            return std::vector<double>(std::lower_bound(sorted.begin(), sorted.end(), start),
                                       std::lower_bound(sorted.begin(), sorted.end(), start + kDriftWindow));
        };
        const std::vector<double> windowOnsets = inWindow(sortedOnsets);
        const std::vector<double> windowCues = inWindow(cues);
        if (windowOnsets.empty() || windowCues.empty()) continue;
        // Takes the window search's log lines and is dropped, so they stay out of the caller's
        // log.
        QString scratch;
        const OffsetCandidate local = searchWholeFile(windowOnsets, windowCues, scratch);
        // Tests matches and not confidence, so an unreliable window can still appear, with offset
        // and confidence 0.
        if (local.matchedPairs >= 3) {
            segments.push_back({start, std::min(start + kDriftWindow, end), local.offset, local.confidence});
        }
    }
    return segments;
}

std::vector<double> addColdOpenOnset(const std::vector<double>& onsets, const std::vector<double>& cueStarts) {
    if (onsets.empty() || cueStarts.empty()) return onsets;
    const double firstCue = *std::min_element(cueStarts.begin(), cueStarts.end());
    const double firstOnset = *std::min_element(onsets.begin(), onsets.end());
    if (firstCue > kColdOpenSeconds || firstOnset <= kColdOpenSeconds) return onsets;
    std::vector<double> withOpening{0.0};
    withOpening.insert(withOpening.end(), onsets.begin(), onsets.end());
    return withOpening;
}

// Gives a file without segments a single one from 0 to its end, provided the offset reaches
// kMinSyncOffsetSeconds. Existing segments come back as they are.
std::vector<DriftSegment> wholeFileDriftSegment(const std::vector<DriftSegment>& segments, double confidence,
                                                double offset, double fileEnd) {
    if (!segments.empty() || fileEnd <= 0 || offset == 0 || std::abs(offset) < kMinSyncOffsetSeconds) return segments;
    return {DriftSegment{0.0, fileEnd, offset, confidence}};
}

// Measures how far each aligned cue still is from its speech and moves the offset by the median.
// With offset 2.0 and distances of 0.03, 0.05, 0.06, 0.08, 0.09 and 0.10 s the median is 0.07 and
// the result 2.07. Fewer than 6 aligned cues leave the offset as it was.
double fineTuneOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts, double offset) {
    if (onsets.empty() || cueStarts.empty()) return offset;
    const std::vector<double> sorted = sortedTimes(onsets);
    std::vector<double> residuals;
    for (double cue : cueStarts) {
        const double target = cue + offset;
        const auto after = std::lower_bound(sorted.begin(), sorted.end(), target);
        double best = kSearchInfinity;
        if (after != sorted.end()) best = *after - target;
        // Distances are signed, negative when the speech comes before the cue; unsigned ones could
        // only ever push the offset up.
        if (after != sorted.begin() && target - *(after - 1) < std::abs(best)) best = *(after - 1) - target;
        if (std::abs(best) <= kAlignTolerance) residuals.push_back(best);
    }
    if (static_cast<int>(residuals.size()) < kFineTuneMinCues) return offset;
    std::sort(residuals.begin(), residuals.end());
    const double median = residuals.size() % 2 == 1
                              ? residuals[residuals.size() / 2]
                              : (residuals[residuals.size() / 2 - 1] + residuals[residuals.size() / 2]) / 2;
    return std::round((offset + median) * 100.0) / 100.0 + 0.0;
}

namespace {

// Fills the outcome in stages. A reliable whole-file result is refined and returned at once;
// otherwise offset and confidence are both 0 at that point and the window votes may set them. The
// last resort is to accept offset 0 if enough cues start on speech there.
SyncSearchOutcome decideOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts) {
    SyncSearchOutcome out;
    QString& log = out.log;
    out.candidate = searchWholeFile(onsets, cueStarts, log);
    out.offset = out.candidate.offset;
    out.confidence = out.candidate.confidence;
    out.matchedPairs = out.candidate.matchedPairs;
    const std::size_t pairs = std::min(onsets.size(), cueStarts.size());
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Best offset: %1 s (confidence %2%, %3/%4 pairs matched)")
                     .arg(syncFixed(out.offset, 2), syncFixed(out.confidence * 100, 0))
                     .arg(out.matchedPairs)
                     .arg(pairs));

    // Computed before the early return, so the segments reach the result in every case. The
    // flagged count also decides below whether a trend is believed.
    out.driftSegments = computeDriftSegments(onsets, cueStarts);
    const auto flagged = std::count_if(out.driftSegments.begin(), out.driftSegments.end(),
                                       [](const DriftSegment& s) { return s.needsCorrection(); });
    if (!out.driftSegments.empty()) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Drift segments: %1 windows computed, %2 flagged as needing correction.")
                         .arg(out.driftSegments.size())
                         .arg(flagged));
    }

    if (out.confidence > 0 && out.offset != 0) {
        const double refined = refineOffset(onsets, cueStarts, out.offset);
        if (refined != out.offset) {
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Refined %1 s to %2 s: within ±0.2s it aligns %3 cues vs %4.")
                             .arg(syncFixed(out.offset, 2), syncFixed(refined, 2))
                             .arg(countAlignedCues(onsets, cueStarts, refined))
                             .arg(countAlignedCues(onsets, cueStarts, out.offset)));
            out.offset = refined;
        }
    }
    if (out.confidence > 0) return out;

    const WindowVotes votes = voteWindowOffsets(onsets, cueStarts);
    out.windowVotes = votes;
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample: %1, %2 window votes [%3].")
                     .arg(valueName(votes.verdict))
                     .arg(votes.votes)
                     .arg(joinedVoteOffsets(votes.windowOffsets)));
    if (votes.verdict == SyncWindowVerdict::agreed) {
        const double agreed = votes.offset;
        const double refined = refineOffset(onsets, cueStarts, agreed);
        if (refined != agreed) {
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample vote %1 s refined to %2 s: within ±0.2s it aligns "
                                        "%3 cues vs %4.")
                             .arg(syncFixed(agreed, 2), syncFixed(refined, 2))
                             .arg(countAlignedCues(onsets, cueStarts, refined))
                             .arg(countAlignedCues(onsets, cueStarts, agreed)));
        }
        // Agreement alone is not enough, since dense onsets can draw the windows to the same
        // chance offset. The refined vote must also clearly beat no shift.
        const DecisiveShift shift = isDecisiveShift(onsets, cueStarts, refined);
        if (shift.decisive) {
            out.offset = refined;
            out.confidence = votes.confidence;
            out.matchedPairs = shift.alignedAtOffset;
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample RESCUE: %1 windows agree on %2 s (confidence %3%); "
                                        "within ±0.2s it aligns %4 cues vs %5 at offset 0. Using it over the "
                                        "unreliable global search.")
                             .arg(votes.agreeing)
                             .arg(syncFixed(refined, 2), syncFixed(votes.confidence * 100, 0))
                             .arg(shift.alignedAtOffset)
                             .arg(shift.alignedAtZero));
        } else {
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample rescue REJECTED: within ±0.2s offset 0 aligns %1 "
                                        "cues vs %2 at %3 s. The windows agree because the onset cloud is dense, not "
                                        "because the subtitles are shifted.")
                             .arg(shift.alignedAtZero)
                             .arg(shift.alignedAtOffset)
                             .arg(syncFixed(refined, 2)));
        }
    } else if (votes.verdict == SyncWindowVerdict::drift && flagged > 0) {
        // Offset and confidence stay 0 here, and the check at offset 0 below is skipped for a
        // drift verdict.
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample: windows trend across the file (drift) — see drift "
                                    "segments; not suggesting one global offset."));
    } else if (votes.verdict == SyncWindowVerdict::drift) {
        // The candidate's own offset is 0 after an unreliable search, so the raw winner is the
        // shift left to test.
        const double raw = out.candidate.rawWinner;
        const double refined = refineOffset(onsets, cueStarts, raw);
        const DecisiveShift shift = isDecisiveShift(onsets, cueStarts, refined);
        // Stricter than the rescue above, where windows agreed: 30 aligned against 24 at zero is
        // decisive but stays under 1.3 * 24 = 31.2 and is refused.
        const bool accepted = shift.decisive && shift.alignedAtOffset >= 1.3 * shift.alignedAtZero;
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Multi-sample: windows trend across the file, but the drift scan "
                                    "flagged no window — treating the trend as noise. Whole-file winner %1 s refined "
                                    "to %2 s: within ±0.2s it aligns %3 cues vs %4 at offset 0%5")
                         .arg(syncFixed(raw, 2), syncFixed(refined, 2))
                         .arg(shift.alignedAtOffset)
                         .arg(shift.alignedAtZero)
                         .arg(accepted ? QStringLiteral(" — using it.") : QStringLiteral(" — not enough to call a shift.")));
        if (accepted) {
            out.offset = refined;
            // A fixed value, as there is no share of agreeing windows to take it from.
            out.confidence = 0.6;
            out.matchedPairs = shift.alignedAtOffset;
        } else if (shift.alignedAtZero < shift.alignedAtOffset && std::abs(refined) >= kMinSyncOffsetSeconds) {
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Offering %1 s as a low-confidence guess: it aligns %2 cues "
                                        "against %3 at zero, which is better but not decisive.")
                             .arg(syncFixed(refined, 2))
                             .arg(shift.alignedAtOffset)
                             .arg(shift.alignedAtZero));
            // Only the guess fields are set. The confidence stays 0, which is what lets
            // syncVerdictNote get as far as the guess.
            out.guessOffset = refined;
            out.guessAligned = shift.alignedAtOffset;
            out.guessAlignedAtZero = shift.alignedAtZero;
        }
    }

    // Drift is left out: calling such a file in sync would give it a confidence and hide a guess
    // made above.
    if (out.confidence == 0 && votes.verdict != SyncWindowVerdict::drift) {
        const int atZero = countAlignedCues(onsets, cueStarts, 0.0);
        const auto cues = static_cast<int>(cueStarts.size());
        // A quarter of the cues is enough: 80 of 300 reaches 75 and gives a confidence of 0.27.
        if (cues > 0 && atZero >= 0.25 * cues) {
            out.offset = 0;
            out.confidence = std::clamp(double(atZero) / cues, 0.0, 1.0);
            out.matchedPairs = atZero;
            appendSyncLogLine(log, QStringLiteral("[AudioSync] %1 of %2 cues start on speech at offset 0 — treating the file as "
                                        "in sync.")
                             .arg(atZero)
                             .arg(cues));
        } else {
            appendSyncLogLine(log, QStringLiteral("[AudioSync] Only %1 of %2 cues start on speech at offset 0, and no shift did "
                                        "better. Cannot judge this file.")
                             .arg(atZero)
                             .arg(cues));
        }
    }
    return out;
}

}  // namespace

// Polishes the shift decideOffset settled on, then lets a timing correction replace it, even a
// confident one. The candidate, votes and drift segments stay in the outcome either way.
SyncSearchOutcome searchSubtitleOffset(const std::vector<double>& onsets, const std::vector<double>& cueStarts) {
    SyncSearchOutcome out = decideOffset(onsets, cueStarts);
    // The grid and its refinement work in tenths and take the upper middle of
    // a run, which leaves a suggested shift up to 0.1 s off; the aligned cues
    // themselves say where within that tenth the speech is.
    if (out.confidence > 0 && out.offset != 0) {
        const double fine = fineTuneOffset(onsets, cueStarts, out.offset);
        if (fine != out.offset) {
            appendSyncLogLine(out.log, QStringLiteral("[AudioSync] Fine-tuned %1 s to %2 s: the median distance of "
                                                      "the cues aligned within ±0.2s to their speech.")
                                           .arg(syncFixed(out.offset, 2), syncFixed(fine, 2)));
            out.offset = fine;
        }
    }
    if (auto correction = searchTimingCorrection(onsets, cueStarts, out.log)) {
        // The correction carries its offsets in its pieces, so the plain shift is cleared here and
        // any guess below.
        out.offset = 0;
        out.confidence = std::clamp(double(correction->alignedCues) / double(cueStarts.size()), 0.0, 1.0);
        out.matchedPairs = correction->alignedCues;
        out.guessOffset.reset();
        // Moved last, because alignedCues is still read from it above.
        out.timingCorrection = std::move(correction);
    }
    return out;
}

}  // namespace vlx
