#pragma once

#include "app/base/result.h"
#include "app/subtitles/generation/subtitle_gen_job_store.h"
#include "app/subtitles/speech/transcribe_options.h"

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The text of a stretch whose audio gave no transcript; the clean-up removes
// it as a sound description, so it never reaches a subtitle file.
inline constexpr auto kUnintelligibleText = "[unintelligible]";

// One sub chunk's 16 kHz mono samples; empty when they cannot be had.
using SpanDecoder = std::function<std::vector<float>(const SubChunk&)>;
// The speech engine's answer for one array of samples, times from its start.
using SampleTranscriber =
    std::function<Result<std::vector<GeneratedSegment>>(const std::vector<float>&, const TranscribeOptions&)>;

// The engine once more at once when it fails; the second failure is the answer.
Result<std::vector<GeneratedSegment>> transcribeWithRetry(const SampleTranscriber& transcriber,
                                                          const TranscribeOptions& options,
                                                          const std::vector<float>& samples);

// The super chunk transcribed sub chunk by sub chunk, the next sub chunk
// decoded (on a thread of its own, so `decode` must allow that) while the
// engine hears this one: at most two sub chunks' samples are held at a time.
// `cancelled` is asked before each sub chunk: none when it said yes, once a
// decode in flight has ended (the decoder's stop should end it at once). A sub chunk that decodes to nothing or fails twice becomes an
// "[unintelligible]" stretch, never a failure of the super chunk.
std::optional<ChunkTranscript> transcribeSuperChunk(const SuperChunk& chunk, const TranscribeOptions& options,
                                                    const SpanDecoder& decode, const SampleTranscriber& transcriber,
                                                    const std::function<bool()>& cancelled);

// One result per sub chunk (none: it gave nothing) moved to file time, each
// segment ending by its sub chunk's end.
Result<ChunkTranscript> stitchSuperChunk(const std::vector<std::optional<std::vector<GeneratedSegment>>>& results,
                                         const SuperChunk& chunk);

// One transcript per super chunk of the plan, in plan order: a missing one
// is an "[unintelligible]" stretch over the chunk; of two for one index the
// later counts.
std::vector<ChunkTranscript> fillMissingChunks(const ChunkPlan& plan, const std::vector<ChunkTranscript>& transcripts);

// The file's segments from transcripts in strictly increasing index order:
// speech heard twice in the overlap before a cut is kept once, and no
// segment runs into the next.
Result<std::vector<GeneratedSegment>> stitchFile(const std::vector<ChunkTranscript>& transcripts);

// Whether two segment texts are the same speech: equal ignoring case and
// outer blanks, one inside the other, or the same first 20 characters.
bool segmentTextsMatch(const QString& first, const QString& second);

}  // namespace vlx
