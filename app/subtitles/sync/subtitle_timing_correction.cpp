/*
 * Looks for a timing error that one offset cannot mend: cues running at another speed, or two
 * parts that need different offsets. Both lists are sorted first, and each cue is marked with the
 * grid offsets that bring it near an onset. Counting those marks gives the best single offset, the
 * baseline that a speed factor or a split must clearly beat. The stronger candidate is then
 * recounted with its fine-tuned offsets and must pass the thresholds again before it is logged and
 * returned.
 */
#include "app/subtitles/sync/subtitle_timing_correction.h"

#include "app/subtitles/sync/subtitle_offset_search.h"
#include "app/subtitles/sync/sync_log_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vlx {

namespace {

constexpr double kCorrectionTolerance = 0.2;
constexpr int kMinCorrectedCues = 12;
constexpr double kMinGainFactor = 1.3;
constexpr int kMinGainCues = 6;
constexpr int kMinPartCues = 8;
// Chance alone lines up a part of any cue list with some offset of a ±60 s
// grid; a correction must line up at least this share of its cues (and
// each part of a split this share of its own).
constexpr double kMinCorrectedShare = 0.5;
// Factors multiply cue times, and each stands beside its inverse so that both directions are
// tried. At 25/23.976, about 1.0427, a cue at 600 s moves to about 625.6 s, a drift that grows
// along the file.
constexpr std::array kFrameRateFactors{25.0 / 23.976, 23.976 / 25.0, 24.0 / 23.976,
                                       23.976 / 24.0, 25.0 / 24.0,   24.0 / 25.0};

// Index 0 is -60 s, 600 is 0 s and 1200 is +60 s. Both ends count, so arrays over the grid need
// kSyncSearchSteps + 1 entries.
double gridOffset(int j) { return kSyncSearchMinOffset + j * kSyncSearchStep; }

// For each cue, the grid offsets at which it starts within the tolerance of
// an onset: marking those from the onsets near each cue is far cheaper than
// scoring every offset against every cue.
class AlignmentMarks {
public:
    // The onsets must be ascending, since both the binary search and the early break rely on it.
    // The cues may come in any order; marks keep their positions.
    AlignmentMarks(const std::vector<double>& sortedOnsets, const std::vector<double>& cues) {
        marks_.resize(cues.size());
        std::vector<int> stamp(kSyncSearchSteps + 1, -1);
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const double cue = cues[i];
            const auto from = std::lower_bound(sortedOnsets.begin(), sortedOnsets.end(),
                                               cue + kSyncSearchMinOffset - kCorrectionTolerance);
            for (auto it = from; it != sortedOnsets.end(); ++it) {
                const double centre = *it - cue;
                // An onset this far ahead is out of reach even at +60 s, and the ones after it lie
                // further still.
                if (centre > -kSyncSearchMinOffset + kCorrectionTolerance) break;
                // An onset 1.0 s after the cue marks indexes 608 to 612, offsets 0.8 to 1.2 s. The
                // 1e-9 keeps an edge that falls on a grid point from being lost to rounding, and
                // the clamps keep the index inside the arrays.
                const int low = std::max(
                    0, static_cast<int>(std::ceil((centre - kCorrectionTolerance - kSyncSearchMinOffset) / kSyncSearchStep - 1e-9)));
                const int high = std::min(
                    kSyncSearchSteps,
                    static_cast<int>(std::floor((centre + kCorrectionTolerance - kSyncSearchMinOffset) / kSyncSearchStep + 1e-9)));
                for (int j = low; j <= high; ++j) {
                    // Onsets close together reach the same offsets. The stamp holds the last cue
                    // that marked an offset, so a cue counts once per offset and nothing needs
                    // clearing between cues.
                    if (stamp[j] == static_cast<int>(i)) continue;
                    stamp[j] = static_cast<int>(i);
                    marks_[i].push_back(j);
                }
            }
        }
    }

    const std::vector<int>& of(std::size_t cue) const { return marks_[cue]; }
    std::size_t size() const { return marks_.size(); }

private:
    // Grid indexes by cue position; a cue with no onset in reach has an empty list.
    std::vector<std::vector<int>> marks_;
};

struct GridBest {
    int aligned = 0;
    double offset = 0;
};

// The middle of the first run of grid offsets reaching the largest count.
GridBest bestOfCounts(const std::vector<int>& counts) {
    const int top = *std::max_element(counts.begin(), counts.end());
    const auto first = std::find(counts.begin(), counts.end(), top);
    const auto last = std::find_if(first, counts.end(), [top](int c) { return c != top; });
    // A top run over 608 to 612 gives 610, offset 1.0 s; a run of even length takes the lower of
    // its two middles. If nothing aligns, the run is the whole grid and its middle, 600, gives
    // offset 0.
    const int middle = static_cast<int>((first - counts.begin()) + (last - first - 1) / 2);
    return {top, roundToTenth(gridOffset(middle))};
}

GridBest bestSingleOffset(const AlignmentMarks& marks) {
    std::vector<int> counts(kSyncSearchSteps + 1, 0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        for (int j : marks.of(i)) ++counts[j];
    }
    return bestOfCounts(counts);
}

std::vector<double> scaledTimes(const std::vector<double>& cues, double factor) {
    std::vector<double> scaled;
    scaled.reserve(cues.size());
    for (double cue : cues) scaled.push_back(cue * factor);
    return scaled;
}

// Counts with exact offsets instead of grid marks. It takes the uncorrected cue times, and several
// cues may share one onset.
int alignedAfter(const std::vector<double>& sortedOnsets, const std::vector<double>& cues,
                 const TimingCorrection& correction) {
    int aligned = 0;
    for (double cue : cues) {
        const double target = correction.correctedTime(cue);
        // The nearest onset is either the first one at or after the target or the one just before
        // it; the end and begin tests cover targets outside the list.
        const auto after = std::lower_bound(sortedOnsets.begin(), sortedOnsets.end(), target);
        const bool near = (after != sortedOnsets.end() && *after - target <= kCorrectionTolerance) ||
                          (after != sortedOnsets.begin() && target - *(after - 1) <= kCorrectionTolerance);
        aligned += near ? 1 : 0;
    }
    return aligned;
}

// All three limits must hold. Against a single offset aligning 4 cues, 12 are needed; against 10,
// 16 (six more); against 40, 52 (1.3 times).
bool clearlyBetter(int aligned, int single) {
    return aligned >= kMinCorrectedCues && aligned >= kMinGainFactor * single && aligned - single >= kMinGainCues;
}

std::optional<TimingCorrection> bestSpeedFactor(const std::vector<double>& sortedOnsets,
                                                const std::vector<double>& cues, int single) {
    std::optional<TimingCorrection> best;
    for (double factor : kFrameRateFactors) {
        const std::vector<double> scaled = scaledTimes(cues, factor);
        // Scaling moves each cue by a different amount, so the marks of the unscaled cues cannot
        // be reused. The offset found here applies after the scaling.
        const GridBest grid = bestSingleOffset(AlignmentMarks(sortedOnsets, scaled));
        // Factors compete by their grid counts, and on a tie the earlier one in the table stays.
        if (!clearlyBetter(grid.aligned, single) || (best && grid.aligned <= best->alignedCues)) continue;
        const double offset = fineTuneOffset(sortedOnsets, scaled, grid.offset);
        best = TimingCorrection{factor, {{0.0, offset}}, grid.aligned, single};
    }
    return best;
}

// Finds the best cut with one pass from each end over the marks, instead of a new search for every
// cut. The marks must belong to these same cues, and the cues must be ascending for the pauses to
// make sense.
std::optional<TimingCorrection> bestSplit(const std::vector<double>& sortedOnsets, const std::vector<double>& cues,
                                          const AlignmentMarks& marks, int single) {
    const std::size_t n = cues.size();
    if (n < 2 * kMinPartCues) return std::nullopt;
    // leftBest[k]: the most cues among the first k that one offset aligns;
    // rightBest[k]: the same over the cues from k on.
    std::vector<int> leftBest(n + 1, 0);
    std::vector<int> rightBest(n + 1, 0);
    std::vector<int> counts(kSyncSearchSteps + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        leftBest[k + 1] = leftBest[k];
        // Adding a cue raises only the counts at its own marks, so the new best is either the old
        // one or one of the counts just raised.
        for (int j : marks.of(k)) leftBest[k + 1] = std::max(leftBest[k + 1], ++counts[j]);
    }
    // The backward pass must start from zero, or the right side would include cues already counted
    // on the left.
    std::fill(counts.begin(), counts.end(), 0);
    for (std::size_t k = n; k-- > 0;) {
        rightBest[k] = rightBest[k + 1];
        for (int j : marks.of(k)) rightBest[k] = std::max(rightBest[k], ++counts[j]);
    }
    // Of the cuts that line up the most, the one across the widest pause
    // between two cues: where a scene was taken out or put in.
    std::size_t cut = 0;
    int splitAligned = 0;
    // A part of 10 cues needs 8 aligned, because the minimum outweighs the half; a part of 30
    // needs 15.
    const auto enough = [](int aligned, std::size_t cues) {
        return aligned >= kMinPartCues && aligned >= kMinCorrectedShare * static_cast<double>(cues);
    };
    for (std::size_t k = 1; k < n; ++k) {
        if (!enough(leftBest[k], k) || !enough(rightBest[k], n - k)) continue;
        const int aligned = leftBest[k] + rightBest[k];
        // Cut k puts cue k first in the second part, so 0 can stand for no cut found yet. Pauses
        // are measured from start to start, and equal ones keep the earlier cut.
        if (aligned > splitAligned || (aligned == splitAligned && cut > 0 && cues[k] - cues[k - 1] > cues[cut] - cues[cut - 1])) {
            splitAligned = aligned;
            cut = k;
        }
    }
    if (cut == 0 || !clearlyBetter(splitAligned, single)) return std::nullopt;

    // The passes above kept only the best counts, not their offsets, so each part's offset is
    // found here from the marks of its half-open range.
    const auto partOffset = [&](std::size_t from, std::size_t to) {
        std::vector<int> partCounts(kSyncSearchSteps + 1, 0);
        for (std::size_t i = from; i < to; ++i) {
            for (int j : marks.of(i)) ++partCounts[j];
        }
        const std::vector<double> part(cues.begin() + static_cast<std::ptrdiff_t>(from),
                                       cues.begin() + static_cast<std::ptrdiff_t>(to));
        return fineTuneOffset(sortedOnsets, part, bestOfCounts(partCounts).offset);
    };
    const double before = partOffset(0, cut);
    const double after = partOffset(cut, n);
    // Parts whose offsets nearly agree amount to one shift, not a split.
    if (std::abs(after - before) < kMinSyncOffsetSeconds) return std::nullopt;
    // The second piece starts at the uncorrected time of its first cue.
    return TimingCorrection{1.0, {{0.0, before}, {cues[cut], after}}, splitAligned, single};
}

}  // namespace

// The log gains a line only when a correction is returned; each refusal leaves it untouched.
std::optional<TimingCorrection> searchTimingCorrection(const std::vector<double>& onsets,
                                                       const std::vector<double>& cueStarts, QString& log) {
    if (onsets.empty() || cueStarts.empty()) return std::nullopt;
    std::vector<double> sortedOnsets = onsets;
    std::sort(sortedOnsets.begin(), sortedOnsets.end());
    std::vector<double> cues = cueStarts;
    std::sort(cues.begin(), cues.end());

    const AlignmentMarks marks(sortedOnsets, cues);
    // Counted with the same tolerance and grid as the candidates, so the numbers can be compared
    // directly.
    const GridBest single = bestSingleOffset(marks);
    std::optional<TimingCorrection> speed = bestSpeedFactor(sortedOnsets, cues, single.aligned);
    std::optional<TimingCorrection> split = bestSplit(sortedOnsets, cues, marks, single.aligned);
    std::optional<TimingCorrection> chosen = speed;
    // The split must align strictly more cues; on a tie the speed factor stays.
    if (split && (!chosen || split->alignedCues > chosen->alignedCues)) chosen = split;
    if (!chosen) return std::nullopt;
    // The fine-tuned offsets are what gets written: count what they align.
    chosen->alignedCues = alignedAfter(sortedOnsets, cues, *chosen);
    // Fine-tuning moves the offsets off the grid and can change the count, so the gain is tested
    // again. The share applies to the whole file: 300 cues need at least 150 aligned.
    if (!clearlyBetter(chosen->alignedCues, single.aligned) ||
        chosen->alignedCues < kMinCorrectedShare * static_cast<double>(cues.size())) {
        return std::nullopt;
    }

    // The exact comparison works because a split stores the literal 1.0 and no factor in the table
    // equals 1.
    if (chosen->speedFactor != 1.0) {
        // Five decimals keep the smallest change visible: 24/23.976 prints as 1.00100, where two
        // would show 1.00. Each further arg call fills the lowest placeholder left, so the calls
        // must follow the numbering.
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Speed factor %1 then %2 s aligns %3 of %4 cues within ±0.2s, "
                                              "against %5 at the best single offset %6 s: the subtitle was timed for "
                                              "another frame rate.")
                                   .arg(QString::number(chosen->speedFactor, 'f', 5),
                                        syncFixed(chosen->pieces.front().offsetSec, 2))
                                   .arg(chosen->alignedCues)
                                   .arg(cues.size())
                                   .arg(single.aligned)
                                   .arg(syncFixed(single.offset, 2)));
    } else {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Two parts: %1 s, then %2 s from %3 s on, align %4 of %5 cues "
                                              "within ±0.2s, against %6 at the best single offset %7 s: the video "
                                              "and the subtitle differ by a cut.")
                                   .arg(syncFixed(chosen->pieces[0].offsetSec, 2),
                                        syncFixed(chosen->pieces[1].offsetSec, 2),
                                        syncFixed(chosen->pieces[1].fromCue, 1))
                                   .arg(chosen->alignedCues)
                                   .arg(cues.size())
                                   .arg(single.aligned)
                                   .arg(syncFixed(single.offset, 2)));
    }
    return chosen;
}

}  // namespace vlx
