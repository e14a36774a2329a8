#include "app/subtitles/generation/chunk_planning.h"

#include <algorithm>
#include <cmath>

namespace vlx {

SuperChunk makeSuperChunk(qint64 endMs, int index, const ChunkPlanOptions& options, qint64 startMs) {
    SuperChunk chunk{index, startMs, endMs, index == 0 ? startMs : std::max<qint64>(startMs - options.overlapMs, 0), {}};
    const qint64 length = std::max<qint64>(options.subChunkMs, 1);
    for (qint64 at = chunk.audioStartMs; at < endMs;) {
        const qint64 end = std::max(std::min(at + length, endMs), at + 1);
        chunk.subChunks.push_back({at, end});
        at = end;
    }
    return chunk;
}

bool planDependsOnSilences(const ChunkPlanOptions& options, qint64 totalMs) {
    // A negative slack lets no silence move a cut; else one only moves it to
    // within the slack of its target.
    if (totalMs <= options.minSuperChunkMs || options.slackMs < 0) return false;
    return std::clamp<qint64>(options.targetSuperChunkMs - options.slackMs, 1, totalMs) < totalMs;
}

ChunkPlan planChunks(const ChunkPlanOptions& options, const std::vector<SilenceSpan>& silences, qint64 totalMs) {
    if (totalMs < 1) return {};
    std::vector<SilenceSpan> usable;
    std::copy_if(silences.begin(), silences.end(), std::back_inserter(usable), [&](const SilenceSpan& silence) {
        return silence.endMs - silence.startMs >= options.minSilenceDurationMs;
    });
    ChunkPlan plan{totalMs, {}};
    qint64 start = 0;
    int index = 0;
    while (start < totalMs) {
        if (totalMs - start <= options.minSuperChunkMs) {
            plan.superChunks.push_back(makeSuperChunk(totalMs, index, options, start));
            break;
        }
        const qint64 target = start + options.targetSuperChunkMs;
        qint64 cut = target;
        qint64 bestDistance = options.slackMs + 1;
        for (const SilenceSpan& silence : usable) {
            if (silence.endMs <= target - options.slackMs) continue;
            if (silence.startMs >= target + options.slackMs) break;
            const qint64 middle = silence.startMs + (silence.endMs - silence.startMs) / 2;
            if (const qint64 distance = std::abs(middle - target); distance < bestDistance) {
                cut = middle;
                bestDistance = distance;
            }
        }
        // Options read from a stored document are not checked: a cut never
        // falls at or before the running start, so the plan always ends.
        cut = std::clamp(cut, start + 1, totalMs);
        plan.superChunks.push_back(makeSuperChunk(cut, index, options, start));
        start = cut;
        ++index;
    }
    return plan;
}

}  // namespace vlx
