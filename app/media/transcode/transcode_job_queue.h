#pragma once

#include "app/core/result.h"
#include "app/media/transcode/transcode_handling.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
struct TranscodeQueueItem;

// One file the user asked to convert from the Shrink & Convert screen.
struct QueueTranscodeRequest {
    QString inputPath;
    TranscodeProfile profile;
    TranscodeOutputMode outputMode = TranscodeOutputMode::replaceOriginal;
    QString versionTag;  // as typed; only a new version uses it
    std::optional<qint64> inputSizeBytes;
    std::optional<qint64> estimatedSizeBytes;
};

// Why a file cannot be queued.
enum class QueueRefusal { alreadyConverting, badVersionTag, storeFailed };
struct QueueTranscodeError {
    QueueRefusal reason = QueueRefusal::storeFailed;
    QString message;
};

// What the queue shows for a job that has not finished: "Queued" (also
// pending or analysing), "Converting · 40%", "Paused"; none once it has.
std::optional<QString> transcodeJobStateLabel(const TranscodeQueueItem& job);
// The state of a file in the queue: that of its first unfinished job.
std::optional<QString> transcodeStateLabel(const std::vector<TranscodeQueueItem>& jobs, const QString& path);

// Adds a "queued" row to the transcode queue, which the queue converts in
// turn: the output beside the original, named by `versionedFileName`. A file
// with a job not yet finished (queued, pending, analysing, running or paused)
// is refused with "This file is already being converted (<state>)", and so is
// a version tag a file name cannot hold. Yields the new row's id.
// The check and the insert run in one call on the database worker.
tl::expected<qint64, QueueTranscodeError> queueTranscodeJob(LibraryDatabase& database,
                                                           const QueueTranscodeRequest& request);

}  // namespace vlx
