#pragma once

#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/transcode_handling.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/originals/original_handling.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vlx {

// Where a job stands. The order is meaningful: the queue's state label and
// the pipeline's phase read it.
enum class TranscodeStatus {
    queued,     // waiting; the only status the queue picks to run
    pending,    // waiting but never picked; only ever read from a stored "pending"
    analyzing,  // no operation sets it and no stored text reads as it
    running,
    paused,  // no operation sets it; a stored "paused" reads as queued
    completed,
    failed,
    cancelled,
};

// A re-encode through a profile, or a remux by a track plan.
enum class TranscodeJobKind { transcode, trackSurgery };

// The stored texts: each value's own name.
QString transcodeStatusName(TranscodeStatus status);
// "queued", "running", "completed", "failed", "cancelled" and "pending" as
// they are (exact letter case); any other text is queued.
TranscodeStatus parseTranscodeStatus(const QString& stored);

// A replace puts the converted file in the original's place; a version is a
// new file beside the original, named with a version tag.
QString transcodeOutputModeName(TranscodeOutputMode mode);
// Exactly "replaceOriginal" is a replace; every other text (also other
// writers' "preserveOriginal") is a version, which never touches the original.
TranscodeOutputMode parseTranscodeOutputMode(const QString& stored);

QString transcodeJobKindName(TranscodeJobKind kind);
// Exactly "trackSurgery" is track surgery; anything else a transcode.
TranscodeJobKind parseTranscodeJobKind(const QString& stored);

// One queued conversion of one media file. The queue service owns its jobs;
// everyone else sees copies. The fields from `dbId` to `workFileIdentity` are stored
// in the job's row of transcode_queue_items; the rest live in memory only.
struct AddedSourceTracks;

struct TranscodeJob {
    int jobNumber = 0;  // 1 for the first job after start, then one more each; for log lines
    std::optional<qint64> dbId;
    QString inputPath;     // as given; re-pointed when an earlier job moved the file
    QString outputPath;    // where ffmpeg writes; after a replace, the final path
    qint64 profileId = 0;  // built-in profiles have negative ids
    QString profileName;
    TranscodeStatus status = TranscodeStatus::queued;
    TranscodeOutputMode outputMode = TranscodeOutputMode::replaceOriginal;
    std::optional<QString> versionTag;
    double progress = 0.0;  // share of the source duration done, 0 to 1
    std::optional<double> speed;
    std::optional<QString> errorMessage;  // the sentence shown for a failed job
    qint64 inputSizeBytes = 0;            // 0 when it could not be read
    std::optional<qint64> outputSizeBytes;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
    QDateTime queuedAt;
    std::optional<QString> audioPreset;
    std::optional<qint64> sourceBitrateKbps;
    std::optional<double> sourceDurationSec;
    std::optional<QString> sourceCodec;
    std::optional<double> sourceFps;
    std::optional<qint64> sourceHeight;
    TranscodeJobKind kind = TranscodeJobKind::transcode;
    std::optional<QString> surgeryJson;  // the track plan, for track surgery
    bool hdrLost = false;                // the result is SDR from an HDR source
    // The work file the last run made, as it made it: a start deletes what an
    // interrupted run left only while it is still this very file.
    std::optional<FileIdentity> workFileIdentity;

    // What a successful replace does with the original. Not stored: a job
    // read back from its row keeps the original where it was.
    OriginalHandlingChoice originalHandling;
    std::optional<double> probedDurationSec;
    std::optional<std::chrono::seconds> estimatedEncodeTime;
    std::optional<qint64> projectedOutputBytes;
    std::optional<QString> partialOutputPath;  // unfinished output a failed or cancelled run left
    std::optional<qint64> partialOutputBytes;
    QString displayName;  // the input's file name in the letter case on disk
    std::optional<QString> note;
    std::optional<int> encoderLoadPercent;
    std::optional<int> decoderLoadPercent;
    // While it runs: whether the encoder of the run is a graphics card's (a
    // profile that asks for the card may run on the processor). Not stored.
    std::optional<bool> encodesOnGpu;
    bool inputOnNetworkShare = false;
    // The input's tracks as the add read them, with the file they were read
    // from. Not stored: the run takes them instead of probing again only
    // while the input is still that very file.
    std::shared_ptr<const AddedSourceTracks> addedTracks;
};

// "Zuzad Odedore" for track surgery, "Transcode" otherwise: the source name
// of the Track Record entries and trash moves a job causes.
QString jobSourceLabel(const TranscodeJob& job);

// The job's complete row. The estimated size column is always written empty.
TranscodeQueueItem transcodeQueueRowOf(const TranscodeJob& job);

// The job a stored row stands for, as the queue takes it back: its stored
// facts, with the run's results (speed, error, output size, times) left out
// and the default originals choice. `jobNumber` and `displayName` are left to
// the caller.
TranscodeJob transcodeJobFromRow(const TranscodeQueueItem& row);

}  // namespace vlx
