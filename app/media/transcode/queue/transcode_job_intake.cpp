/*
 * Turns a request to convert a file into a queued job, or into a refusal with a reason.
 * `prepareTranscodeJob` checks the version tag and the input, probes the file, reads the source
 * facts from that JSON, settles whether HDR would be lost and fills in the job. It leaves
 * `outputPath` and `jobNumber` unset. Choosing the output path, building the key of a request and
 * looking up a stored HDR format are separate functions for the caller to combine with it.
 */
#include "app/media/transcode/queue/transcode_job_intake.h"

#include "app/core/file_name_split.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/queue/transcode_queue_state.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/version_naming.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <string_view>

namespace vlx {

namespace {

// Only the height counts, and it is rounded down to a known step: a wide film of 1920x800 is
// "720p", not "1080p". Below 720 the height itself is used, so 576 gives "576p".
QString resolutionLabelFor(qint64 height) {
    if (height >= 2160) return QStringLiteral("4k");
    if (height >= 1080) return QStringLiteral("1080p");
    if (height >= 720) return QStringLiteral("720p");
    return QStringLiteral("%1p").arg(height);
}

// One fact of the probe by its ffprobe name; a value that does not read leaves it unknown.
void takeSourceFact(TranscodeSourceFacts& facts, std::string_view key, const QString& value) {
    bool ok = false;
    if (key == "duration") {
        const double duration = value.toDouble(&ok);
        facts.durationSec = ok ? std::optional<double>(duration) : std::nullopt;
    } else if (key == "bit_rate") {
        const qint64 bitRate = value.toLongLong(&ok);
        // ffprobe gives bits per second: 5250999 becomes 5250 kbps, the rest being cut off. Zero
        // or a negative rate leaves the fact unknown.
        if (ok && bitRate > 0) facts.bitrateKbps = bitRate / 1000;
    } else if (key == "codec_name") {
        facts.codec = value;
    } else if (key == "r_frame_rate") {
        // Frame rates come as fractions: "24000/1001" gives about 23.976, and a plain "25" is
        // divided by 1. "0/0", which ffprobe writes for an unknown rate, fails the denominator
        // check and leaves the rate unknown.
        const QStringList parts = value.split(QLatin1Char('/'));
        bool denominatorOk = true;
        const double numerator = parts.value(0).toDouble(&ok);
        const double denominator = parts.size() > 1 ? parts.value(1).toDouble(&denominatorOk) : 1.0;
        if (ok && denominatorOk && denominator > 0.0) facts.fps = numerator / denominator;
    } else if (key == "height") {
        const qint64 height = value.toLongLong(&ok);
        if (ok) {
            facts.height = height;
            facts.resolutionLabel = resolutionLabelFor(height);
        }
    }
}

// ffprobe writes numbers of a stream as numbers and those of the format as texts.
QString probeValueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    // 17 significant digits are enough for the text to read back as the same double.
    if (value.is_number()) return QString::number(value.get<double>(), 'g', 17);
    return {};
}

}  // namespace

// Sections and keys the JSON lacks leave their facts unknown, so a partial probe still gives what
// it has.
TranscodeSourceFacts sourceFactsFromProbe(const nlohmann::ordered_json& probe) {
    TranscodeSourceFacts facts;
    const auto take = [&facts](const nlohmann::ordered_json& object, std::initializer_list<std::string_view> keys) {
        for (const std::string_view key : keys) {
            const auto found = object.find(key);
            if (found != object.end()) takeSourceFact(facts, key, probeValueText(*found));
        }
    };
    // Taken from the container, so the duration and bit rate cover the whole file with its audio,
    // not the video stream alone.
    if (const auto format = probe.find("format"); format != probe.end() && format->is_object())
        take(*format, {"duration", "bit_rate"});
    if (const auto streams = probe.find("streams"); streams != probe.end() && streams->is_array()) {
        for (const nlohmann::ordered_json& stream : *streams) {
            // Only the first video stream is read; the break below keeps a later one, such as
            // embedded cover art, from replacing its facts.
            if (!stream.is_object() || stream.value("codec_type", std::string()) != "video") continue;
            take(stream, {"codec_name", "r_frame_rate", "height"});
            break;
        }
    }
    return facts;
}

// A missing tag and an empty one give the same key. The audio preset, the originals choice and the
// accepted HDR loss are not part of it, so requests that differ only in those share a key.
QString transcodeAddKey(const TranscodeEnqueueRequest& request) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(transcodePathKey(request.inputPath))
        .arg(request.profile.id)
        .arg(transcodeOutputModeName(request.outputMode), request.versionTag.value_or(QString()));
}

// `jobOutputs` must hold paths in the form `transcodePathKey` gives, since that is how they are
// looked up. The result is only a name that was free at this moment; nothing is created to hold
// it.
std::optional<QString> outputPathFor(const QString& sourcePath, const TranscodeProfile& profile,
                                     TranscodeOutputMode mode, const std::optional<QString>& versionTag,
                                     const QSet<QString>& jobOutputs) {
    const QFileInfo source(sourcePath);
    // For a replace, the stem "Film" and the container "mp4" give "Film_transcoding.mp4" in the
    // source's folder. The added word keeps the work file from taking the original's name when
    // both have the same extension.
    const QString name =
        mode == TranscodeOutputMode::spawnVersion
            ? versionedFileName(sourcePath, profile, mode, versionTag.value_or(QString()))
            : fileStemOf(source.fileName()) + QStringLiteral("_transcoding.") + profile.outputContainer;
    const QDir folder = source.dir();
    const QFileInfo candidate(folder.filePath(name));
    // exists() follows links and says no for one whose target is gone, so links are tested
    // separately. `jobOutputs` covers names that other jobs have claimed but that are not on disk
    // yet.
    const auto isFree = [&](const QString& path) {
        return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink() && !jobOutputs.contains(transcodePathKey(path));
    };
    if (isFree(candidate.filePath())) return candidate.filePath();
    const QString suffix = dottedExtensionOf(candidate.fileName());
    // The number goes before the extension: "Film_transcoding (2).mp4", then (3) and so on. When
    // 999 is taken too, there is no path.
    for (int n = 2; n <= 999; ++n) {
        const QString numbered = folder.filePath(
            QStringLiteral("%1 (%2)%3").arg(fileStemOf(candidate.fileName()), QString::number(n), suffix));
        if (isFree(numbered)) return numbered;
    }
    return std::nullopt;
}

Result<TranscodeJob, EnqueueError> prepareTranscodeJob(const TranscodeEnqueueRequest& request,
                                                       const TranscodeIntakeEnvironment& environment) {
    // The tag is checked before any disk access or probe, so a bad one is refused at once and wins
    // over a missing input.
    if (const Result<void> tagChecked = checkVersionTag(request.outputMode, request.versionTag.value_or(QString()));
        !tagChecked) {
        return tl::make_unexpected(EnqueueError{EnqueueRefusal::badVersionTag, tagChecked.error()});
    }
    const QFileInfo input(request.inputPath);
    if (!input.isFile()) {
        return tl::make_unexpected(EnqueueError{EnqueueRefusal::missingInput,
                                                QStringLiteral("Input file does not exist: %1").arg(request.inputPath)});
    }
    // One probe for the facts here, the HDR format of a file the library has
    // not stored one for, and the run's track list: the run takes what it
    // read while the file is still this one.
    const std::optional<FileRecordFacts> before = fileRecordFacts(request.inputPath);
    // Read before the probe starts, as `before` is, so that a file changed while it was being
    // probed can be told from the one these values describe.
    const QDateTime modifiedBefore = input.lastModified();
    // This can hold the calling thread for as long as the 15-second limit allows. A failed probe
    // is no refusal: the job is made with its source facts unknown and without a time estimate.
    const std::optional<nlohmann::ordered_json> probe =
        probeSourceJson(environment.locator, request.inputPath, std::chrono::seconds{15});
    const TranscodeSourceFacts facts = probe ? sourceFactsFromProbe(*probe) : TranscodeSourceFacts{};
    const std::shared_ptr<const AddedSourceTracks> added =
        addedSourceTracks(probe, request.inputPath, before, modifiedBefore);
    // A format the library has stored wins. The probe is asked only when there is none, and the
    // track list read from it is preferred to a second look at the JSON.
    std::optional<QString> hdr = environment.hdrFormatOf ? environment.hdrFormatOf(request.inputPath) : std::nullopt;
    if (!hdr && probe) hdr = added ? added->read.hdrFormat : hdrFormatOfProbe(*probe);
    // The two encoders serve different ends: `verifiedEncoder` decides the refusal below, while
    // `plannedEncoder` decides `hdrLost` and the time estimate.
    const QString plannedEncoder = encoderForProfile(request.profile, environment.capabilities);
    const QString verifiedEncoder = runnableEncoderFor(request.profile, environment.capabilities);
    // An expected loss of HDR stops the add unless the request accepts it, so it never gets past
    // this point unannounced.
    if (hdrEncoderWarning(verifiedEncoder, request.profile, hdr) && !request.acceptHdrLoss) {
        return tl::make_unexpected(EnqueueError{
            EnqueueRefusal::hdrLossRefused,
            QStringLiteral("Keeping HDR needs a graphics card that can encode HEVC, and VLX has not been able to use "
                           "one on this computer. Converted without it, the file is SDR (8-bit, tone-mapped): the HDR "
                           "is lost.")});
    }

    TranscodeJob job;
    job.status = TranscodeStatus::queued;
    job.inputPath = request.inputPath;
    job.profileId = request.profile.id;
    job.profileName = request.profile.name;
    job.outputMode = request.outputMode;
    // A tag sent along with a replace is dropped here, so the stored job carries one only for a
    // version.
    if (request.outputMode == TranscodeOutputMode::spawnVersion) job.versionTag = request.versionTag;
    job.originalHandling = request.originalHandling;
    job.audioPreset = request.audioPreset;
    job.inputSizeBytes = input.size();
    job.queuedAt = QDateTime::currentDateTime();
    job.sourceDurationSec = facts.durationSec;
    job.probedDurationSec = facts.durationSec;
    job.sourceBitrateKbps = facts.bitrateKbps;
    job.sourceCodec = facts.codec;
    job.sourceFps = facts.fps;
    job.sourceHeight = facts.height;
    job.kind = TranscodeJobKind::transcode;
    job.addedTracks = added;
    job.hdrLost = hdrEncoderWarning(plannedEncoder, request.profile, hdr).has_value();
    job.displayName = QFileInfo(resolveOnDiskCase(request.inputPath)).fileName();
    // An unknown duration counts as 0, which skips the estimate and keeps the dereference below
    // valid.
    if (facts.durationSec.value_or(0.0) > 0.0) {
        const double fps = estimatedEncoderFps(plannedEncoder, facts.resolutionLabel);
        // The frame count assumes 24 frames a second whatever the source's rate is: 7200 seconds
        // make 172800 frames, and at 120 fps that is 1440 seconds. The check on `fps` avoids a
        // division by zero.
        if (fps > 0.0) job.estimatedEncodeTime = std::chrono::seconds(std::llround(*facts.durationSec * 24.0 / fps));
    }
    return job;
}

// Looks for the path among the episodes first and then among the movies. An episode whose stored
// format is missing or empty does not end the search.
std::optional<QString> storedHdrFormatOf(LibraryDatabase& database, const QString& path) {
    const auto stored = database.run([&path](DbSession& session) -> DbResult<std::optional<QString>> {
        const auto episode = libraryEpisodeByPath(session, path);
        if (!episode) return tl::make_unexpected(episode.error());
        if (*episode && (*episode)->hdrFormat && !(*episode)->hdrFormat->isEmpty()) return (*episode)->hdrFormat;
        const auto movie = libraryMovieByPath(session, path);
        if (!movie) return tl::make_unexpected(movie.error());
        if (*movie && (*movie)->hdrFormat && !(*movie)->hdrFormat->isEmpty()) return (*movie)->hdrFormat;
        return std::optional<QString>();
    });
    // A failed read gives the same empty result as a file without a stored format; only the log
    // tells them apart. An add that gets this answer falls back on its probe.
    if (!stored) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: HDR format unavailable for %1: %2")
                                    .arg(path, stored.error().message);
        return std::nullopt;
    }
    return *stored;
}

}  // namespace vlx
