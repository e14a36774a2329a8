#include "app/media/transcode/queue/transcode_job.h"

#include <array>
#include <utility>

namespace vlx {

namespace {

constexpr std::array<std::pair<TranscodeStatus, const char*>, 8> kStatusNames{{
    {TranscodeStatus::queued, "queued"},
    {TranscodeStatus::pending, "pending"},
    {TranscodeStatus::analyzing, "analyzing"},
    {TranscodeStatus::running, "running"},
    {TranscodeStatus::paused, "paused"},
    {TranscodeStatus::completed, "completed"},
    {TranscodeStatus::failed, "failed"},
    {TranscodeStatus::cancelled, "cancelled"},
}};

// The statuses a stored text can give; "analyzing" and "paused" are not among them.
constexpr std::array<TranscodeStatus, 6> kReadableStatuses{
    TranscodeStatus::queued, TranscodeStatus::running,   TranscodeStatus::completed,
    TranscodeStatus::failed, TranscodeStatus::cancelled, TranscodeStatus::pending,
};

}  // namespace

QString transcodeStatusName(TranscodeStatus status) {
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) return QString::fromLatin1(name);
    }
    return QStringLiteral("queued");
}

TranscodeStatus parseTranscodeStatus(const QString& stored) {
    for (TranscodeStatus status : kReadableStatuses) {
        if (stored == transcodeStatusName(status)) return status;
    }
    return TranscodeStatus::queued;
}

QString transcodeOutputModeName(TranscodeOutputMode mode) {
    return mode == TranscodeOutputMode::spawnVersion ? QStringLiteral("spawnVersion")
                                                     : QStringLiteral("replaceOriginal");
}

TranscodeOutputMode parseTranscodeOutputMode(const QString& stored) {
    return stored == QLatin1String("replaceOriginal") ? TranscodeOutputMode::replaceOriginal
                                                      : TranscodeOutputMode::spawnVersion;
}

QString transcodeJobKindName(TranscodeJobKind kind) {
    return kind == TranscodeJobKind::trackSurgery ? QStringLiteral("trackSurgery") : QStringLiteral("transcode");
}

TranscodeJobKind parseTranscodeJobKind(const QString& stored) {
    return stored == QLatin1String("trackSurgery") ? TranscodeJobKind::trackSurgery : TranscodeJobKind::transcode;
}

QString jobSourceLabel(const TranscodeJob& job) {
    return job.kind == TranscodeJobKind::trackSurgery ? QStringLiteral("Zuzad Odedore") : QStringLiteral("Transcode");
}

TranscodeQueueItem transcodeQueueRowOf(const TranscodeJob& job) {
    TranscodeQueueItem row;
    row.id = job.dbId.value_or(0);
    row.inputPath = job.inputPath;
    row.outputPath = job.outputPath;
    row.profileId = job.profileId;
    row.profileName = job.profileName;
    row.status = transcodeStatusName(job.status);
    row.outputMode = transcodeOutputModeName(job.outputMode);
    row.versionTag = job.versionTag;
    row.progress = job.progress;
    row.speed = job.speed;
    row.errorMessage = job.errorMessage;
    row.inputSizeBytes = job.inputSizeBytes;
    row.outputSizeBytes = job.outputSizeBytes;
    row.estimatedSizeBytes = std::nullopt;
    row.startedAt = job.startedAt;
    row.completedAt = job.completedAt;
    row.queuedAt = job.queuedAt;
    row.audioPreset = job.audioPreset;
    row.kind = transcodeJobKindName(job.kind);
    row.surgeryJson = job.surgeryJson;
    row.hdrLost = job.hdrLost;
    row.sourceBitrateKbps = job.sourceBitrateKbps;
    row.sourceDurationSec = job.sourceDurationSec;
    row.sourceCodec = job.sourceCodec;
    row.sourceFps = job.sourceFps;
    row.sourceHeight = job.sourceHeight;
    return row;
}

TranscodeJob transcodeJobFromRow(const TranscodeQueueItem& row) {
    TranscodeJob job;
    job.dbId = row.id;
    job.inputPath = row.inputPath;
    job.outputPath = row.outputPath;
    job.profileId = row.profileId;
    job.profileName = row.profileName;
    job.status = parseTranscodeStatus(row.status);
    job.outputMode = parseTranscodeOutputMode(row.outputMode);
    job.versionTag = row.versionTag;
    job.progress = row.progress;
    job.inputSizeBytes = row.inputSizeBytes.value_or(0);
    job.queuedAt = row.queuedAt;
    job.audioPreset = row.audioPreset;
    job.kind = parseTranscodeJobKind(row.kind);
    job.surgeryJson = row.surgeryJson;
    job.hdrLost = row.hdrLost;
    job.sourceBitrateKbps = row.sourceBitrateKbps;
    job.sourceDurationSec = row.sourceDurationSec;
    job.sourceCodec = row.sourceCodec;
    job.sourceFps = row.sourceFps;
    job.sourceHeight = row.sourceHeight;
    return job;
}

}  // namespace vlx
