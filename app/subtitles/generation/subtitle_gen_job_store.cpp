/*
 * Records how far each subtitle generation job has come in the library database, and reads it back
 * so that an interrupted job can go on. A job is stored as a job row, then its totals and chunk
 * spans, then one transcript per finished chunk; storedPlan, completedChunkIndexes and
 * loadCompletedChunk turn those rows back into what a later run needs. Writes are stamped with the
 * injected clock's UTC time. Most results pass the database error on, but loadCompletedChunk and
 * latestJobSegments can also fail while parsing a transcript, so they report plain text.
 */
#include "app/subtitles/generation/subtitle_gen_job_store.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"

#include <algorithm>

namespace vlx {

namespace {

// Drops the value a write hands back and keeps only success or the error, so that callers get the
// same DbResult<void> whatever the query returned.
template <class T>
DbResult<void> done(const DbResult<T>& written) {
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

// Takes its list by value because the callers hold const results and the sort needs a copy of its
// own. Rows with equal indexes keep the order they were read in.
std::vector<SubtitleGenChunk> inIndexOrder(std::vector<SubtitleGenChunk> chunks) {
    std::stable_sort(chunks.begin(), chunks.end(), [](const SubtitleGenChunk& a, const SubtitleGenChunk& b) {
        return a.superChunkIndex < b.superChunkIndex;
    });
    return chunks;
}

}  // namespace

SubtitleGenJobStore::SubtitleGenJobStore(LibraryDatabase& database, const Clock& clock)
    : database_(database), clock_(clock) {}

DbResult<std::optional<SubtitleGenJob>> SubtitleGenJobStore::jobById(qint64 jobId) const {
    return database_.run([&](DbSession& session) { return subtitleJobById(session, jobId); });
}

DbResult<std::optional<SubtitleGenJob>> SubtitleGenJobStore::findResumableJob(qint64 mediaItemId,
                                                                             const QString& audioPath) const {
    return database_.run([&](DbSession& session) { return unfinishedSubtitleJobFor(session, mediaItemId, audioPath); });
}

DbResult<SubtitleGenJob> SubtitleGenJobStore::createJob(const QString& audioPath, qint64 mediaItemId,
                                                        const QString& modelProfileId, const QString& settingsJson,
                                                        qint64 totalDurationMs) const {
    // The fields go in another order than the parameters: the media item first, then the profile,
    // then the path. The profile, path and settings are all QString, so a swap would still
    // compile.
    const NewSubtitleJob job{mediaItemId, modelProfileId, audioPath, settingsJson, totalDurationMs};
    const QDateTime now = clock_.nowUtc();
    return database_.run([&](DbSession& session) { return createSubtitleJob(session, job, now); });
}

DbResult<void> SubtitleGenJobStore::setJobStatus(qint64 jobId, SubtitleJobStatus status) const {
    const QDateTime now = clock_.nowUtc();
    return done(database_.run([&](DbSession& session) { return setSubtitleJobStatus(session, jobId, status, now); }));
}

// Changes the stored status only; work in progress is stopped by
// SubtitleGenService::requestCancel.
DbResult<void> SubtitleGenJobStore::cancelGenerationJob(qint64 jobId) const {
    return setJobStatus(jobId, SubtitleJobStatus::Cancelled);
}

DbResult<void> SubtitleGenJobStore::failJob(qint64 jobId, const QString& error) const {
    const QDateTime now = clock_.nowUtc();
    return done(database_.run([&](DbSession& session) { return failSubtitleJob(session, jobId, error, now); }));
}

DbResult<void> SubtitleGenJobStore::setPlanTotals(qint64 jobId, qint64 totalDurationMs, qint64 totalSuperChunks) const {
    const QDateTime now = clock_.nowUtc();
    return done(database_.run([&](DbSession& session) {
        return saveSubtitleJobPlan(session, jobId, totalDurationMs, totalSuperChunks, now);
    }));
}

DbResult<void> SubtitleGenJobStore::insertPlannedChunks(qint64 jobId, const ChunkPlan& plan) const {
    std::vector<PlannedSuperChunk> planned;
    // Only the two times of a chunk are handed on. Its index is carried by nothing but its place
    // in the list, so the plan must already be in index order; sub chunks are not stored and
    // storedPlan rebuilds them.
    for (const SuperChunk& chunk : plan.superChunks) planned.push_back({chunk.startMs, chunk.endMs});
    const QDateTime now = clock_.nowUtc();
    return done(database_.run([&](DbSession& session) { return insertSubtitleJobChunks(session, jobId, planned, now); }));
}

DbResult<void> SubtitleGenJobStore::markChunkRunning(qint64 jobId, int superChunkIndex) const {
    const QDateTime now = clock_.nowUtc();
    return done(
        database_.run([&](DbSession& session) { return markSubtitleChunkRunning(session, jobId, superChunkIndex, now); }));
}

DbResult<void> SubtitleGenJobStore::markChunkCompleted(qint64 jobId, const ChunkTranscript& transcript,
                                                       int superChunkIndex) const {
    // The transcript is turned into text, and its mean confidence worked out, before the database
    // is entered, so the batch itself only writes.
    const QString text = segmentsJson(transcript.segments);
    const std::optional<double> confidence = meanSegmentConfidence(transcript.segments);
    const QDateTime now = clock_.nowUtc();
    return done(database_.run([&](DbSession& session) {
        return markSubtitleChunkCompleted(session, jobId, superChunkIndex, text, confidence, now);
    }));
}

DbResult<void> SubtitleGenJobStore::markChunkFailed(qint64 jobId, int superChunkIndex, const QString& error) const {
    const QDateTime now = clock_.nowUtc();
    return done(database_.run(
        [&](DbSession& session) { return markSubtitleChunkFailed(session, jobId, superChunkIndex, error, now); }));
}

DbResult<QSet<qint64>> SubtitleGenJobStore::completedChunkIndexes(qint64 jobId) const {
    return database_.run([&](DbSession& session) { return completedSubtitleChunkIndexes(session, jobId); });
}

DbResult<std::optional<ChunkPlan>> SubtitleGenJobStore::storedPlan(qint64 jobId,
                                                                 const ChunkPlanOptions& options) const {
    const auto chunks = database_.run([&](DbSession& session) { return subtitleJobChunks(session, jobId); });
    if (!chunks) return tl::make_unexpected(chunks.error());
    // No rows means the job was never planned. That is a success without a plan, which tells the
    // caller to make one, unlike the error above.
    if (chunks->empty()) return std::optional<ChunkPlan>();
    ChunkPlan plan;
    for (const SubtitleGenChunk& chunk : inIndexOrder(*chunks)) {
        // The end comes first and the start last in this call; both are millisecond counts, so the
        // compiler would not notice a swap.
        plan.superChunks.push_back(
            makeSuperChunk(chunk.endMs, static_cast<int>(chunk.superChunkIndex), options, chunk.startMs));
        // The total is the latest chunk end, not the stored job duration: chunks ending at 60000
        // and 95000 give 95000.
        plan.totalMs = std::max(plan.totalMs, chunk.endMs);
    }
    return std::optional<ChunkPlan>(std::move(plan));
}

// Has three outcomes: an error when the query or the parsing fails, none when there is nothing to
// reuse, and otherwise the transcript. SubtitleGenService treats the first two alike and
// transcribes the chunk again.
Result<std::optional<ChunkTranscript>> SubtitleGenJobStore::loadCompletedChunk(qint64 jobId, int superChunkIndex) const {
    const auto stored =
        database_.run([&](DbSession& session) { return completedSubtitleChunk(session, jobId, superChunkIndex); });
    if (!stored) return tl::make_unexpected(stored.error().message);
    const std::optional<SubtitleGenChunk>& row = *stored;
    // Tested before parsing, since a completed row may still have no transcript text.
    if (!row || !row->srtJson) return std::optional<ChunkTranscript>();
    Result<std::vector<GeneratedSegment>> segments = readSegments(row->srtJson);
    if (!segments) return tl::make_unexpected(segments.error());
    // Valid JSON that is no array reads as no segments, but holds no transcript.
    if (!row->srtJson->trimmed().startsWith(u'[')) return std::optional<ChunkTranscript>();
    ChunkTranscript transcript;
    // The sub chunks stay empty because the row does not hold them, and the start time is used
    // twice. A caller that needs the planned chunk must put it in place of this one.
    transcript.superChunk = {superChunkIndex, row->startMs, row->endMs, row->startMs, {}};
    transcript.segments = std::move(*segments);
    return std::optional<ChunkTranscript>(std::move(transcript));
}

DbResult<std::vector<std::pair<qint64, std::optional<double>>>> SubtitleGenJobStore::segmentConfidences(
    qint64 jobId) const {
    const auto chunks = database_.run([&](DbSession& session) { return subtitleJobChunks(session, jobId); });
    if (!chunks) return tl::make_unexpected(chunks.error());
    std::vector<std::pair<qint64, std::optional<double>>> confidences;
    for (const SubtitleGenChunk& chunk : inIndexOrder(*chunks)) {
        const Result<std::vector<GeneratedSegment>> segments = readSegments(chunk.srtJson);
        // One unreadable chunk costs only its own entries here, whereas latestJobSegments gives up
        // on the first one.
        if (!segments) continue;
        for (const GeneratedSegment& segment : *segments) confidences.emplace_back(segment.startMs, segment.confidence);
    }
    return confidences;
}

Result<std::vector<GeneratedSegment>> SubtitleGenJobStore::latestJobSegments(qint64 mediaItemId) const {
    const auto job = database_.run([&](DbSession& session) { return newestSubtitleJobOf(session, mediaItemId); });
    if (!job) return tl::make_unexpected(job.error().message);
    // A media item without a job is no error; it simply has no segments.
    if (!*job) return std::vector<GeneratedSegment>();
    const qint64 jobId = (*job)->id;
    const auto chunks = database_.run([&](DbSession& session) { return subtitleJobChunks(session, jobId); });
    if (!chunks) return tl::make_unexpected(chunks.error().message);
    std::vector<GeneratedSegment> all;
    for (const SubtitleGenChunk& chunk : inIndexOrder(*chunks)) {
        Result<std::vector<GeneratedSegment>> segments = readSegments(chunk.srtJson);
        // A chunk that cannot be read fails the whole call, so the caller never takes a transcript
        // with a hole in it for the full text.
        if (!segments) return tl::make_unexpected(segments.error());
        // The segments are moved, which is why the parsed result above is not const.
        all.insert(all.end(), std::make_move_iterator(segments->begin()), std::make_move_iterator(segments->end()));
    }
    return all;
}

void SubtitleGenJobStore::failPendingJob(std::optional<qint64> jobId, const QString& error) const {
    if (!jobId) return;
    const auto job = jobById(*jobId);
    // A job that is already running or has ended keeps its status, so a late start failure cannot
    // overwrite a result. A failed lookup and a missing job end here too.
    if (!job || !*job || (*job)->status != SubtitleJobStatus::Pending) return;
    (void)failJob(*jobId, error);
}

}  // namespace vlx
