#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The persistent side of the transcode queue: one row per job the queue has
// taken (re-encodes, track surgery, speech boosts). Finished rows stay.
// The record lists `kind`, `surgeryJson`, `hdrLost` and the work file's
// identity right after `audioPreset`, ahead of the source facts, unlike the
// columns. The identity (device and inode) is that of the work file the last
// run made, so that a start deletes the file the run left and never another
// one that took its name since. `originalHandling` is what a replacing job
// does with its original (JSON text), so that every start carries out the
// choice the job was queued with.
// clang-format off
#define VLX_TRANSCODE_QUEUE_HEAD_COLUMNS(COL) \
    COL(id,                 "id",                   Integer,  NotNull,  AutoId,                         0,                                 NoExtra) \
    COL(inputPath,          "input_path",           Text,     NotNull,  NoDefault,                      {},                                NoExtra) \
    COL(outputPath,         "output_path",          Text,     NotNull,  NoDefault,                      {},                                NoExtra) \
    COL(profileId,          "profile_id",           Integer,  NotNull,  NoDefault,                      0,                                 NoExtra) \
    COL(profileName,        "profile_name",         Text,     NotNull,  NoDefault,                      {},                                NoExtra) \
    COL(status,             "status",               Text,     NotNull,  DefaultText("queued"),          QStringLiteral("queued"),          NoExtra) \
    COL(outputMode,         "output_mode",          Text,     NotNull,  DefaultText("replaceOriginal"), QStringLiteral("replaceOriginal"), NoExtra) \
    COL(versionTag,         "version_tag",          Text,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(progress,           "progress",             Real,     NotNull,  DefaultReal(0.0),               0.0,                               NoExtra) \
    COL(speed,              "speed",                Real,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(errorMessage,       "error_message",        Text,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(inputSizeBytes,     "input_size_bytes",     Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(outputSizeBytes,    "output_size_bytes",    Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(estimatedSizeBytes, "estimated_size_bytes", Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(startedAt,          "started_at",           DateTime, Nullable, NoDefault,                      {},                                NoExtra) \
    COL(completedAt,        "completed_at",         DateTime, Nullable, NoDefault,                      {},                                NoExtra) \
    COL(queuedAt,           "queued_at",            DateTime, NotNull,  NoDefault,                      QDateTime::currentDateTime(),      NoExtra) \
    COL(audioPreset,        "audio_preset",         Text,     Nullable, NoDefault,                      {},                                NoExtra)
#define VLX_TRANSCODE_QUEUE_SOURCE_COLUMNS(COL) \
    COL(sourceBitrateKbps,  "source_bitrate_kbps",  Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(sourceDurationSec,  "source_duration_sec",  Real,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(sourceCodec,        "source_codec",         Text,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(sourceFps,          "source_fps",           Real,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(sourceHeight,       "source_height",        Integer,  Nullable, NoDefault,                      {},                                NoExtra)
#define VLX_TRANSCODE_QUEUE_KIND_COLUMNS(COL) \
    COL(kind,               "kind",                 Text,     NotNull,  DefaultText("transcode"),       QStringLiteral("transcode"),       NoExtra) \
    COL(surgeryJson,        "surgery_json",         Text,     Nullable, NoDefault,                      {},                                NoExtra) \
    COL(hdrLost,            "hdr_lost",             Boolean,  NotNull,  DefaultBool(false),             false,                             NoExtra) \
    COL(workFileDevice,     "work_file_device",     Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(workFileInode,      "work_file_inode",      Integer,  Nullable, NoDefault,                      {},                                NoExtra) \
    COL(originalHandling,   "original_handling",    Text,     Nullable, NoDefault,                      {},                                NoExtra)
#define VLX_TRANSCODE_QUEUE_ITEMS_COLUMNS(COL) \
    VLX_TRANSCODE_QUEUE_HEAD_COLUMNS(COL) VLX_TRANSCODE_QUEUE_SOURCE_COLUMNS(COL) VLX_TRANSCODE_QUEUE_KIND_COLUMNS(COL)
// clang-format on

struct TranscodeQueueItem {
    VLX_ROW_FIELDS(VLX_TRANSCODE_QUEUE_HEAD_COLUMNS)
    VLX_ROW_FIELDS(VLX_TRANSCODE_QUEUE_KIND_COLUMNS)
    VLX_ROW_FIELDS(VLX_TRANSCODE_QUEUE_SOURCE_COLUMNS)
};
struct TranscodeQueueItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_TRANSCODE_QUEUE_ITEMS_COLUMNS)
};
VLX_TABLE_CLASS(TranscodeQueueItems, TranscodeQueueItem, TranscodeQueueItemsCompanion)

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back.
DbResult<SaveOutcome> saveTranscodeQueueItem(DbSession& session, TranscodeQueueItem& item);
DbResult<SaveOutcome> saveTranscodeQueueItem(LibraryDatabase& database, TranscodeQueueItem& item);
// Every row, in id order.
DbResult<std::vector<TranscodeQueueItem>> allTranscodeQueueItems(DbSession& session);
DbResult<qint64> transcodeQueueItemCount(DbSession& session);

// The status a stored text stands for: "queued", "pending", "running",
// "completed", "failed" and "cancelled" as they are; any other text (such as
// "paused" or "analyzing") is "queued".
QString knownTranscodeStatus(const QString& stored);

// A job to take up again at start-up.
struct RestartedTranscodeJob {
    // The row with its status read as a known one; a run that was left
    // "running" comes back "queued" with progress 0 (the row keeps "running"
    // until the job is next written).
    TranscodeQueueItem item;
    // The work file that the interrupted run may have left
    // (`transcodeWorkPathFor` of the output path). A finished output under
    // its final name is never named here.
    std::optional<QString> interruptedWorkFile;
};

// The unfinished rows (status other than "completed", "failed" and
// "cancelled"), in id order.
DbResult<std::vector<RestartedTranscodeJob>> restartableTranscodeJobs(DbSession& session);
// Whether `path` names a transcoder work file.
bool isTranscodeWorkFile(const QString& path);
// The work file a run writes before its output takes the name `outputPath`:
// the path itself when it already names a work file (a replace's in-progress
// name), else "<base>_transcoding.<extension>" beside it.
QString transcodeWorkPathFor(const QString& outputPath);

// The rows other features queued for adoption: status exactly "queued" and
// an id the queue does not hold yet.
DbResult<std::vector<TranscodeQueueItem>> adoptableTranscodeQueueItems(DbSession& session, const QSet<qint64>& heldIds);

}  // namespace vlx
