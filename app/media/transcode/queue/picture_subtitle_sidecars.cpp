/*
 * Saves the picture subtitles a conversion would drop, one track after another: ffmpeg copies the
 * stream into a scratch folder, the bytes are read into memory, and a new file is placed beside
 * the output and then recorded. A track that fails on the way is skipped and the rest go on. The
 * job's stop token reaches the running ffmpeg and is also checked between tracks.
 */
#include "app/media/transcode/queue/picture_subtitle_sidecars.h"

#include "app/core/file_io.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/media/transcode/queue/ffmpeg_engine.h"
#include "app/media/transcode/surgery/picture_subtitles.h"
#include "app/platform/file_ops/file_identity.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace vlx {

namespace {

const QString kExtractSubtitle = QStringLiteral("transcode-extract-subtitle");

// The stream copied into a private temporary file of the program's, read back
// whole; none when ffmpeg failed or wrote nothing.
std::optional<QByteArray> extractedStream(const PictureSidecarJob& job, const QTemporaryDir& scratch,
                                          const MediaTrack& track) {
    // The stream index names the file, so tracks sharing the scratch folder cannot overwrite one
    // another.
    const QString extracted = scratch.filePath(QStringLiteral("%1.mks").arg(track.index));
    FfmpegRunOptions options;
    options.inputPath = job.inputPath;
    options.outputPath = extracted;
    options.stopToken = job.stop;
    const FfmpegRunResult ran =
        job.engine.runFfmpegArgs(pictureSubtitleExtractArgs(job.inputPath, track.index, extracted), options);
    std::optional<QByteArray> bytes;
    // A file that cannot be read back becomes empty bytes, so the check below drops it just like
    // an empty one. A run ended by the stop token is no success either and ends in the same
    // warning.
    if (ran.succeeded()) bytes = readWholeFile(extracted).value_or(QByteArray());
    if (!bytes || bytes->isEmpty()) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: subtitle extract failed (stream %1, exit %2)")
                                    .arg(track.index)
                                    .arg(ran.exitCode);
        return std::nullopt;
    }
    return bytes;
}

// Places the bytes under the first free sidecar name; the path, or none.
std::optional<QString> placeSidecar(const PictureSidecarJob& job, const MediaTrack& track, const QByteArray& bytes) {
    // The content is handed over once, before a name is chosen; the loop below only tries names
    // for it.
    NewSidecarFile file(job.database, QFileInfo(job.outputPath).absolutePath(), bytes, job.sourceLabel);
    if (file.writeError()) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: sidecar not written: ") + *file.writeError();
        return std::nullopt;
    }
    QSet<QString> lost;  // names another file took while this one was placed
    // Choosing a name and placing the file are separate steps, so another file can take the name
    // in between. Each such loss goes into `lost`, which makes the next search pass over that name
    // even if the other file has vanished again. After 20 losses the track is given up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::optional<QString> name = pictureSubtitleSidecarPath(
            job.inputPath, job.outputPath, track,
            [&lost](const QString& path) { return lost.contains(path) || fileIdentity(path).has_value(); });
        if (!name) return std::nullopt;
        const PlacementOutcome placed = file.placeAt(*name);
        if (placed == PlacementOutcome::Taken) {
            lost.insert(*name);
            continue;
        }
        if (placed == PlacementOutcome::Failed) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: sidecar not placed: ") + file.message();
            return std::nullopt;
        }
        // The hash is taken from the bytes in memory, which ties the entry to the content handed
        // over for placing.
        const nlohmann::ordered_json details{
            {"streamIndex", track.index},
            {"resultSha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()}};
        const auto recorded = file.record([&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
            entries.push_back(transcodeRecordEntry(kExtractSubtitle, job.sourceLabel, job.inputPath, *name,
                                                   QString::fromStdString(details.dump()),
                                                   QDateTime::currentDateTimeUtc()));
            return {};
        });
        // The sidecar is already in place here, so a failed record is only logged and the path
        // still counts as written.
        if (!recorded) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: sidecar %1 not recorded yet: %2")
                                        .arg(*name, recorded.error().message);
        }
        return name;
    }
    return std::nullopt;
}

}  // namespace

QStringList savePictureSubtitlesBeside(const PictureSidecarJob& job, const TranscodeProfile& profile,
                                       const std::optional<TrackInventory>& inventory) {
    const TrackInventory lost = pictureSubtitlesMp4CannotHold(profile, inventory);
    // Tested first, so no temporary folder is made when there is nothing to save.
    if (lost.empty()) return {};
    // QTemporaryDir replaces the X's with random characters and deletes the folder and its
    // contents when this function returns. The sidecars do not depend on it, as they are written
    // from memory.
    const QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("vlx-sidecars-XXXXXX")));
    if (!scratch.isValid()) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: no private folder for subtitle extraction");
        return {};
    }
    QStringList written;
    for (const MediaTrack& track : lost) {
        // Sidecars placed before a stop stay where they are and are still returned.
        if (job.stop.stop_requested()) break;
        const std::optional<QByteArray> bytes = extractedStream(job, scratch, track);
        if (!bytes) continue;
        if (const std::optional<QString> placed = placeSidecar(job, track, *bytes)) written << *placed;
    }
    return written;
}

}  // namespace vlx
