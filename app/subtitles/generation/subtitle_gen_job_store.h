#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/generation/chunk_planning.h"

#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;

// One super chunk's transcript: the chunk as planned (or as stored, without
// its sub chunks) and its segments, times absolute in the file.
struct ChunkTranscript {
    SuperChunk superChunk;
    std::vector<GeneratedSegment> segments;
};

// The bookkeeping of generation jobs that survives a cancel, a crash or a
// restart: a row per job and a row per planned super chunk. A chunk whose
// transcript is stored is never transcribed again for its job. Holds only the
// database; each call is one query or one batch and blocks: call it from the
// job's worker, never the UI thread.
class SubtitleGenJobStore {
public:
    SubtitleGenJobStore(LibraryDatabase& database, const Clock& clock);

    DbResult<std::optional<SubtitleGenJob>> jobById(qint64 jobId) const;
    // The newest unfinished job of exactly this media item and path.
    DbResult<std::optional<SubtitleGenJob>> findResumableJob(qint64 mediaItemId, const QString& audioPath) const;
    DbResult<SubtitleGenJob> createJob(const QString& audioPath, qint64 mediaItemId, const QString& modelProfileId,
                                       const QString& settingsJson, qint64 totalDurationMs = 0) const;
    DbResult<void> setJobStatus(qint64 jobId, SubtitleJobStatus status) const;
    DbResult<void> cancelGenerationJob(qint64 jobId) const;
    DbResult<void> failJob(qint64 jobId, const QString& error) const;
    // Both totals; a job that has them keeps them.
    DbResult<void> setPlanTotals(qint64 jobId, qint64 totalDurationMs, qint64 totalSuperChunks) const;
    // One row per super chunk, only into a job that has none yet.
    DbResult<void> insertPlannedChunks(qint64 jobId, const ChunkPlan& plan) const;
    DbResult<void> markChunkRunning(qint64 jobId, int superChunkIndex) const;
    // The segments and their mean confidence (none when no segment has one).
    DbResult<void> markChunkCompleted(qint64 jobId, const ChunkTranscript& transcript, int superChunkIndex) const;
    // The stored transcript, if any, stays; the chunk is transcribed again.
    DbResult<void> markChunkFailed(qint64 jobId, int superChunkIndex, const QString& error) const;
    DbResult<QSet<qint64>> completedChunkIndexes(qint64 jobId) const;
    // The plan stored with the job, its super chunks rebuilt with `options`;
    // none while no chunk row is stored.
    DbResult<std::optional<ChunkPlan>> storedPlan(qint64 jobId, const ChunkPlanOptions& options) const;
    // None without a completed row, a transcript or a JSON array; unreadable
    // segments left out.
    Result<std::optional<ChunkTranscript>> loadCompletedChunk(qint64 jobId, int superChunkIndex) const;
    // Every stored segment's start and confidence, chunks in index order,
    // whatever their status; rows that do not read as segments give none.
    DbResult<std::vector<std::pair<qint64, std::optional<double>>>> segmentConfidences(qint64 jobId) const;
    // The segments of the media item's newest job, chunks in index order.
    Result<std::vector<GeneratedSegment>> latestJobSegments(qint64 mediaItemId) const;
    // A queued job that could not start: failed with `error` while still
    // "pending"; every error on the way is swallowed.
    void failPendingJob(std::optional<qint64> jobId, const QString& error) const;

private:
    LibraryDatabase& database_;
    const Clock& clock_;
};

}  // namespace vlx
