#pragma once

#include "app/subtitles/generation/subtitle_gen_settings.h"
#include "app/media/silence_detection.h"

#include <vector>

namespace vlx {

// Times are whole milliseconds from the start of the file.

// One piece of audio handed to the speech engine at once.
struct SubChunk {
    qint64 startMs = 0;
    qint64 endMs = 0;
    friend bool operator==(const SubChunk&, const SubChunk&) = default;
};

// The unit a job resumes by: its planned span, where its audio begins (a
// little before its start, except for the first) and its sub chunks, which
// cover the audio without gaps.
struct SuperChunk {
    int index = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 audioStartMs = 0;
    std::vector<SubChunk> subChunks;
    friend bool operator==(const SuperChunk&, const SuperChunk&) = default;
};

// Super chunks covering 0 to the file's length, each starting where the one
// before ended. The same inputs always give the same plan: a resumed job
// matches its stored chunks to it by index.
struct ChunkPlan {
    qint64 totalMs = 0;
    std::vector<SuperChunk> superChunks;
    friend bool operator==(const ChunkPlan&, const ChunkPlan&) = default;
};

// Cuts the file into super chunks of about the target length, each cut moved
// to the middle of the nearest usable silence within the slack.
ChunkPlan planChunks(const ChunkPlanOptions& options, const std::vector<SilenceSpan>& silences, qint64 totalMs);

// Whether silences can move a cut in the plan of a file `totalMs` long: not
// when the earliest cut any silence could give is the file's end, which makes
// the plan one super chunk whatever they are.
bool planDependsOnSilences(const ChunkPlanOptions& options, qint64 totalMs);

// The super chunk from `startMs` to `endMs` with its sub chunks.
SuperChunk makeSuperChunk(qint64 endMs, int index, const ChunkPlanOptions& options, qint64 startMs);

}  // namespace vlx
