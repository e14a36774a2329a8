#pragma once

#include "app/db/stored_word.h"

#include <QtGlobal>

#include <utility>

namespace vlx {

// The statuses of a subtitle generation job (subtitle_gen_jobs.status).
// "paused" is only ever read: rows carrying it count as unfinished.
enum class SubtitleJobStatus : quint8 {
    Pending,
    Running,
    Paused,
    Completed,
    Failed,
    Cancelled,
    // A text none of the others is: never resumed.
    Unrecognised,
};

inline constexpr std::pair<SubtitleJobStatus, const char*> kSubtitleJobStatusWords[] = {
    {SubtitleJobStatus::Pending, "pending"},     {SubtitleJobStatus::Running, "running"},
    {SubtitleJobStatus::Paused, "paused"},       {SubtitleJobStatus::Completed, "completed"},
    {SubtitleJobStatus::Failed, "failed"},       {SubtitleJobStatus::Cancelled, "cancelled"},
};

constexpr StoredWords<SubtitleJobStatus> storedWords(SubtitleJobStatus) {
    return kSubtitleJobStatusWords;
}

// The statuses of one planned super chunk of a job (subtitle_gen_chunks.status).
enum class SubtitleChunkStatus : quint8 {
    Pending,
    Running,
    Completed,
    Failed,
    // A text none of the others is: transcribed again like a failed chunk.
    Unrecognised,
};

inline constexpr std::pair<SubtitleChunkStatus, const char*> kSubtitleChunkStatusWords[] = {
    {SubtitleChunkStatus::Pending, "pending"},
    {SubtitleChunkStatus::Running, "running"},
    {SubtitleChunkStatus::Completed, "completed"},
    {SubtitleChunkStatus::Failed, "failed"},
};

constexpr StoredWords<SubtitleChunkStatus> storedWords(SubtitleChunkStatus) {
    return kSubtitleChunkStatusWords;
}

using StoredSubtitleJobStatus = StoredWord<SubtitleJobStatus>;
using StoredSubtitleChunkStatus = StoredWord<SubtitleChunkStatus>;

}  // namespace vlx
