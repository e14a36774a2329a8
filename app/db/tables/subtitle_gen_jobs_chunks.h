#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"
#include "app/db/tables/subtitle_gen_words.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Resumable subtitle generation: one row per job and one per planned
// super-chunk of it. `job_id` is a plain number. Rows stay after a job ends.
// clang-format off
#define VLX_SUBTITLE_GEN_JOBS_COLUMNS(COL) \
    COL(id,               "id",                 Integer,  NotNull,  AutoId,                 0,                         NoExtra) \
    COL(mediaItemId,      "media_item_id",      Integer,  NotNull,  NoDefault,              0,                         NoExtra) \
    COL(status,           "status",             TextAs(StoredSubtitleJobStatus), NotNull, DefaultText("pending"), SubtitleJobStatus::Pending, NoExtra) \
    COL(modelProfileId,   "model_profile_id",   Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(audioPath,        "audio_path",         Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(settingsJson,     "settings_json",      Text,     NotNull,  DefaultText("{}"),      QStringLiteral("{}"),      NoExtra) \
    COL(totalDurationMs,  "total_duration_ms",  Integer,  NotNull,  DefaultInt(0),          0,                         NoExtra) \
    COL(totalSuperChunks, "total_super_chunks", Integer,  NotNull,  DefaultInt(0),          0,                         NoExtra) \
    COL(lastError,        "last_error",         Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(createdAt,        "created_at",         DateTime, NotNull,  NoDefault,              {},                        NoExtra) \
    COL(updatedAt,        "updated_at",         DateTime, NotNull,  NoDefault,              {},                        NoExtra)

#define VLX_SUBTITLE_GEN_CHUNKS_COLUMNS(COL) \
    COL(id,              "id",                Integer,  NotNull,  AutoId,                 0,                         NoExtra) \
    COL(jobId,           "job_id",            Integer,  NotNull,  NoDefault,              0,                         NoExtra) \
    COL(superChunkIndex, "super_chunk_index", Integer,  NotNull,  NoDefault,              0,                         NoExtra) \
    COL(startMs,         "start_ms",          Integer,  NotNull,  NoDefault,              0,                         NoExtra) \
    COL(endMs,           "end_ms",            Integer,  NotNull,  NoDefault,              0,                         NoExtra) \
    COL(status,          "status",            TextAs(StoredSubtitleChunkStatus), NotNull, DefaultText("pending"), SubtitleChunkStatus::Pending, NoExtra) \
    COL(srtJson,         "srt_json",          Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(confidence,      "confidence",        Real,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(retryCount,      "retry_count",       Integer,  NotNull,  DefaultInt(0),          0,                         NoExtra) \
    COL(lastError,       "last_error",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(updatedAt,       "updated_at",        DateTime, NotNull,  NoDefault,              {},                        NoExtra)
// clang-format on

struct SubtitleGenJob {
    VLX_ROW_FIELDS(VLX_SUBTITLE_GEN_JOBS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(SubtitleGenJob)
};
struct SubtitleGenJobsCompanion {
    VLX_COMPANION_FIELDS(VLX_SUBTITLE_GEN_JOBS_COLUMNS)
};
VLX_TABLE_CLASS(SubtitleGenJobs, SubtitleGenJob, SubtitleGenJobsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(SubtitleGenJob)

struct SubtitleGenChunk {
    VLX_ROW_FIELDS(VLX_SUBTITLE_GEN_CHUNKS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(SubtitleGenChunk)
};
struct SubtitleGenChunksCompanion {
    VLX_COMPANION_FIELDS(VLX_SUBTITLE_GEN_CHUNKS_COLUMNS)
};
VLX_TABLE_CLASS(SubtitleGenChunks, SubtitleGenChunk, SubtitleGenChunksCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(SubtitleGenChunk)

// One transcribed segment as kept in `srt_json`; times in milliseconds from
// the start of the media.
struct GeneratedWord {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    friend bool operator==(const GeneratedWord&, const GeneratedWord&) = default;
};
struct GeneratedSegment {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    std::optional<double> confidence;
    std::vector<GeneratedWord> words;
    friend bool operator==(const GeneratedSegment&, const GeneratedSegment&) = default;
};
// The JSON array text: "start_ms", "end_ms", "text", then "confidence" and
// "words" only when there are some.
QString segmentsJson(const std::vector<GeneratedSegment>& segments);
// The segments of a chunk: none for a missing text or one that is not a JSON
// array; entries (and words) whose times are not integers, whose text is not
// a text or whose end lies before the start are skipped. Text that is not
// JSON at all fails.
Result<std::vector<GeneratedSegment>> readSegments(const std::optional<QString>& srtJson);
// The mean confidence of the segments that carry one; nothing when none does.
std::optional<double> meanSegmentConfidence(const std::vector<GeneratedSegment>& segments);

// The statuses of a job that count as unfinished: pending, running, paused.
bool isUnfinishedSubtitleJobStatus(SubtitleJobStatus status);

// The job store's writes; `now` is taken in UTC by the caller.
struct NewSubtitleJob {
    qint64 mediaItemId = 0;
    QString modelProfileId;
    QString audioPath;
    QString settingsJson;
    qint64 totalDurationMs = 0;
};
// Inserts a job ("pending", no plan yet) and reads it back.
DbResult<SubtitleGenJob> createSubtitleJob(DbSession& session, const NewSubtitleJob& job, const QDateTime& now);
// Stores the plan's totals, only while the job has none; yields whether it did.
DbResult<bool> saveSubtitleJobPlan(DbSession& session, qint64 jobId, qint64 totalDurationMs, qint64 totalSuperChunks,
                                   const QDateTime& now);
struct PlannedSuperChunk {
    qint64 startMs = 0;
    qint64 endMs = 0;
};
// Inserts the plan's chunks (indexes from 0) in one batch, only when the job
// has no chunks yet; yields the number inserted.
DbResult<int> insertSubtitleJobChunks(DbSession& session, qint64 jobId, const std::vector<PlannedSuperChunk>& plan,
                                      const QDateTime& now);
DbResult<SaveOutcome> setSubtitleJobStatus(DbSession& session, qint64 jobId, SubtitleJobStatus status,
                                           const QDateTime& now);
DbResult<SaveOutcome> failSubtitleJob(DbSession& session, qint64 jobId, const QString& error, const QDateTime& now);
// Chunk writes by job and index; each yields the rows changed.
DbResult<int> markSubtitleChunkRunning(DbSession& session, qint64 jobId, qint64 index, const QDateTime& now);
DbResult<int> markSubtitleChunkCompleted(DbSession& session, qint64 jobId, qint64 index, const QString& srtJson,
                                         std::optional<double> confidence, const QDateTime& now);
DbResult<int> markSubtitleChunkFailed(DbSession& session, qint64 jobId, qint64 index, const QString& error,
                                      const QDateTime& now);

// The job store's reads.
DbResult<std::optional<SubtitleGenJob>> subtitleJobById(DbSession& session, qint64 jobId);
// The newest unfinished job of this media item and audio path.
DbResult<std::optional<SubtitleGenJob>> unfinishedSubtitleJobFor(DbSession& session, qint64 mediaItemId,
                                                                 const QString& audioPath);
// Every unfinished job, most recently written first.
DbResult<std::vector<SubtitleGenJob>> unfinishedSubtitleJobs(DbSession& session);
// The media item's job with the highest id, whatever its status.
DbResult<std::optional<SubtitleGenJob>> newestSubtitleJobOf(DbSession& session, qint64 mediaItemId);
// The completed job with the highest id that read exactly `audioPath`.
DbResult<std::optional<SubtitleGenJob>> newestCompletedSubtitleJobOfAudio(DbSession& session,
                                                                          const QString& audioPath);
DbResult<std::vector<SubtitleGenChunk>> subtitleJobChunks(DbSession& session, qint64 jobId);
DbResult<QSet<qint64>> completedSubtitleChunkIndexes(DbSession& session, qint64 jobId);
DbResult<std::optional<SubtitleGenChunk>> completedSubtitleChunk(DbSession& session, qint64 jobId, qint64 index);

}  // namespace vlx
