/*
 * Turns decoded audio into one time-ordered list of segments for a whole file.
 * transcribeSuperChunk works through the sub chunks of one super chunk and hands the answers to
 * stitchSuperChunk, which moves them from sub chunk time to file time. fillMissingChunks then
 * squares the transcripts with the plan, and stitchFile joins them, dropping speech heard twice
 * around a cut. The functions share no state, and a stretch that gave nothing travels on as a
 * marked segment instead of an error.
 */
#include "app/subtitles/generation/chunk_transcription.h"

#include <algorithm>
#include <functional>
#include <future>
#include <map>

namespace vlx {
namespace {

// Counts in both directions and includes its limit: starts at 10000 and 11500 are still compared,
// 10000 and 11501 are not.
constexpr qint64 kRepeatWindowMs = 1500;
constexpr qsizetype kCompareLength = 20;

// Confidence 0.0 and no words, since nothing was heard to rate or time.
GeneratedSegment unintelligibleOver(qint64 startMs, qint64 endMs) {
    return {startMs, endMs, QString::fromLatin1(kUnintelligibleText), 0.0, {}};
}

// A repeat of speech already taken: a taken segment that starts within the
// window of it (walking back until one starts more than the window earlier)
// says the same.
bool repeatsTakenSpeech(const std::vector<GeneratedSegment>& taken, const GeneratedSegment& segment) {
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        // Newest first, so only the tail of `taken` is looked at: for a segment at 61000 the walk
        // ends at the first one starting before 59500.
        if (it->startMs < segment.startMs - kRepeatWindowMs) break;
        // The absolute difference matters because a taken segment may also start later than this
        // one.
        if (std::abs(it->startMs - segment.startMs) <= kRepeatWindowMs && segmentTextsMatch(it->text, segment.text))
            return true;
    }
    return false;
}

// Sorted by start, each segment ending where the next begins when they
// overlap; segments left without a duration go.
std::vector<GeneratedSegment> finaliseSegments(std::vector<GeneratedSegment> segments) {
    // Stable, so of two segments with the same start the one taken first stays first; its end is
    // then cut to its own start and it is dropped below.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const GeneratedSegment& a, const GeneratedSegment& b) { return a.startMs < b.startMs; });
    std::vector<GeneratedSegment> kept;
    kept.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        GeneratedSegment segment = std::move(segments[i]);
        // Only the current element has been moved from, so the next one can still be read. A
        // segment 1000–4000 followed by one at 3200 becomes 1000–3200.
        if (i + 1 < segments.size() && segments[i + 1].startMs < segment.endMs) segment.endMs = segments[i + 1].startMs;
        if (segment.startMs < segment.endMs) kept.push_back(std::move(segment));
    }
    return kept;
}

}  // namespace

Result<std::vector<GeneratedSegment>> transcribeWithRetry(const SampleTranscriber& transcriber,
                                                          const TranscribeOptions& options,
                                                          const std::vector<float>& samples) {
    Result<std::vector<GeneratedSegment>> first = transcriber(samples, options);
    // An empty list is a success too and is not tried again.
    if (first) return first;
    return transcriber(samples, options);
}

std::optional<ChunkTranscript> transcribeSuperChunk(const SuperChunk& chunk, const TranscribeOptions& options,
                                                    const SpanDecoder& decode, const SampleTranscriber& transcriber,
                                                    const std::function<bool()>& cancelled) {
    // One entry per sub chunk, in order. An entry without a value means no transcript and becomes
    // a marked stretch; an empty list means the engine heard no speech and adds nothing.
    std::vector<std::optional<std::vector<GeneratedSegment>>> results;
    results.reserve(chunk.subChunks.size());
    // The next sub chunk is decoded while the engine hears this one, so after
    // the first the engine never waits for FFmpeg.
    std::future<std::vector<float>> next;
    for (std::size_t i = 0; i < chunk.subChunks.size(); ++i) {
        const SubChunk& sub = chunk.subChunks[i];
        // Leaving here destroys `next`, and the destructor of a std::async future waits for its
        // task, so the decode never outlives the `chunk` it refers to.
        if (cancelled()) return std::nullopt;
        // Only the first sub chunk is decoded on this thread; each later one was started by the
        // round before.
        const std::vector<float> samples = next.valid() ? next.get() : decode(sub);
        // Started before the samples are checked, so the next round finds its decode under way
        // even when this sub chunk is skipped.
        if (i + 1 < chunk.subChunks.size())
            next = std::async(std::launch::async, decode, std::cref(chunk.subChunks[i + 1]));
        if (samples.empty()) {
            // Every path through the loop adds exactly one entry; skipping one would shift the
            // later results onto the wrong sub chunks.
            results.emplace_back();
            continue;
        }
        Result<std::vector<GeneratedSegment>> segments = transcribeWithRetry(transcriber, options, samples);
        if (segments) {
            results.emplace_back(std::move(*segments));
        } else {
            qWarning().noquote() << QStringLiteral("[SubtitleGen] sub chunk %1–%2 ms gave nothing: %3")
                                        .arg(sub.startMs)
                                        .arg(sub.endMs)
                                        .arg(segments.error());
            results.emplace_back();
        }
    }
    // The counts match by construction, so stitching cannot fail here.
    return *stitchSuperChunk(results, chunk);
}

Result<ChunkTranscript> stitchSuperChunk(const std::vector<std::optional<std::vector<GeneratedSegment>>>& results,
                                         const SuperChunk& chunk) {
    if (results.size() != chunk.subChunks.size()) {
        return tl::make_unexpected(QStringLiteral("stitchSuperChunk: perSubChunkSegments length %1 != subChunks length %2")
                                       .arg(results.size())
                                       .arg(chunk.subChunks.size()));
    }
    ChunkTranscript transcript{chunk, {}};
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SubChunk& sub = chunk.subChunks[i];
        if (!results[i]) {
            transcript.segments.push_back(unintelligibleOver(sub.startMs, sub.endMs));
            continue;
        }
        // Taken by value, as the results are const and the times are changed.
        for (GeneratedSegment segment : *results[i]) {
            segment.startMs += sub.startMs;
            // For a sub chunk 60000–90000, a segment 28500–31000 becomes 88500–90000; one starting
            // at 30000 or later has no length left and is skipped.
            segment.endMs = std::min(segment.endMs + sub.startMs, sub.endMs);
            if (segment.startMs >= segment.endMs) continue;
            for (GeneratedWord& word : segment.words) {
                word.startMs += sub.startMs;
                word.endMs += sub.startMs;
            }
            transcript.segments.push_back(std::move(segment));
        }
    }
    return transcript;
}

std::vector<ChunkTranscript> fillMissingChunks(const ChunkPlan& plan, const std::vector<ChunkTranscript>& transcripts) {
    std::map<int, const ChunkTranscript*> byIndex;
    // Points into `transcripts`, which stays unchanged while the map is in use.
    for (const ChunkTranscript& transcript : transcripts) byIndex[transcript.superChunk.index] = &transcript;
    std::vector<ChunkTranscript> filled;
    filled.reserve(plan.superChunks.size());
    for (const SuperChunk& chunk : plan.superChunks) {
        // Looked up from the plan's side, so a transcript whose index the plan lacks is left out.
        if (const auto found = byIndex.find(chunk.index); found != byIndex.end()) {
            filled.push_back(*found->second);
        } else {
            // Uses the planned start, not the earlier audio start, so the mark does not reach back
            // over the chunk before.
            filled.push_back({chunk, {unintelligibleOver(chunk.startMs, chunk.endMs)}});
        }
    }
    return filled;
}

Result<std::vector<GeneratedSegment>> stitchFile(const std::vector<ChunkTranscript>& transcripts) {
    if (transcripts.empty()) return std::vector<GeneratedSegment>{};
    for (std::size_t i = 1; i < transcripts.size(); ++i) {
        // The overlap below is worked out from neighbours, so order is required; gaps in the
        // indexes are accepted.
        if (transcripts[i].superChunk.index <= transcripts[i - 1].superChunk.index)
            return tl::make_unexpected(QStringLiteral("stitchFile: super-chunks not in increasing-index order"));
    }
    std::vector<GeneratedSegment> taken = transcripts.front().segments;
    for (std::size_t i = 1; i < transcripts.size(); ++i) {
        // The stretch both chunks heard. If the earlier chunk ends at 600000 and this one's audio
        // begins at 598000, a segment at 599000 is checked for a repeat and one at 600000 is kept
        // unchecked. The earlier chunk's wording wins.
        const qint64 zoneStart = transcripts[i].superChunk.audioStartMs;
        const qint64 zoneEnd = transcripts[i - 1].superChunk.endMs;
        for (const GeneratedSegment& segment : transcripts[i].segments) {
            const bool inZone = segment.startMs >= zoneStart && segment.startMs < zoneEnd;
            if (inZone && repeatsTakenSpeech(taken, segment)) continue;
            taken.push_back(segment);
        }
    }
    return finaliseSegments(std::move(taken));
}

bool segmentTextsMatch(const QString& first, const QString& second) {
    const QString a = first.trimmed().toLower();
    const QString b = second.trimmed().toLower();
    // Every string contains the empty one, so without this a blank text would match anything.
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a.contains(b) || b.contains(a)) return true;
    return a.left(kCompareLength) == b.left(kCompareLength);
}

}  // namespace vlx
