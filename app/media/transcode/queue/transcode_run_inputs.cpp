/*
 * Works out what a queued transcode job runs on and with: where its input lies now, which profile
 * applies, and what ffprobe says of its source or its result. The probing functions share one
 * ffprobe command line and one JSON reader, which turns a failed run into an empty optional; track
 * summaries and HDR names are then read from that JSON. A reading made when a job is added is kept
 * with the file's facts from before that probe, and a later request compares those facts to decide
 * between the stored reading and a new probe. Nothing is remembered here between calls.
 */
#include "app/media/transcode/queue/transcode_run_inputs.h"

#include "app/media/audio/speech_boost.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <QDebug>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vlx {

// One forward pass is enough because the jobs come in queue order. With earlier jobs a.avi to
// a.mkv and a.mkv to a.mp4, a job on a.avi goes to a.mkv and then to a.mp4. The disk is not
// consulted, so the result is a candidate and no proof that a file is there.
std::optional<QString> followReplacedInput(std::span<const TranscodeJob> earlierJobs, const TranscodeJob& job) {
    QString candidate = job.inputPath;
    bool moved = false;
    for (const TranscodeJob& earlier : earlierJobs) {
        // The span may hold this job and later ones; a replacement queued after this job must not
        // redirect its input.
        if (earlier.jobNumber == job.jobNumber) break;
        if (earlier.status != TranscodeStatus::completed || earlier.outputMode != TranscodeOutputMode::replaceOriginal)
            continue;
        // Paths are compared by registry key, not by spelling. A job whose input and output share
        // a key replaced the file in place, so there is no move to follow.
        const QString from = TargetPathRegistry::keyOf(earlier.inputPath);
        if (from != TargetPathRegistry::keyOf(candidate) || from == TargetPathRegistry::keyOf(earlier.outputPath))
            continue;
        candidate = earlier.outputPath;
        moved = true;
    }
    // The flag is needed because the path alone cannot tell: after moves from a to b and back to
    // a, the candidate equals the input again, yet it still has to be returned.
    if (!moved) return std::nullopt;
    return candidate;
}

// The recipe carries id 0, outside the negative range that profileForJob treats as built-ins, and
// keeps the name it is given.
TranscodeProfile fallbackTranscodeProfile(const QString& name) {
    TranscodeProfile profile;
    profile.id = 0;
    profile.name = name;
    profile.targetVideoCodec = QStringLiteral("hevc");
    profile.qualityValue = 24;
    profile.presetKey = QStringLiteral("medium");
    return profile;
}

namespace {

// A Speech Boost chosen with a conversion re-encodes the sound to AAC (at the
// profile's audio bitrate, else 192 kbit/s) through the boost's chain,
// whatever the profile does with the sound; a profile that drops the sound
// still drops it.
TranscodeProfile withAudioPreset(TranscodeProfile profile, const std::optional<QString>& audioPreset) {
    if (parseAudioFixKind(audioPreset) != AudioFixKind::speechBoost || profile.audioHandling == AudioHandling::strip)
        return profile;
    // Handling and filter have to change together: ffmpeg can filter only sound it decodes, so a
    // profile that copies the sound could not carry the boost chain.
    profile.audioHandling = AudioHandling::aac;
    profile.audioFilter = speechBoostFilterChain(parseSpeechBoostSettings(audioPreset));
    return profile;
}

}  // namespace

// The order of the tests matters. Track surgery and audio fixes are recognised before the profile
// id is looked at, so their ids never reach the built-in or database lookup.
Result<std::optional<TranscodeProfile>> profileForJob(LibraryDatabase& database, const TranscodeJob& job) {
    if (job.kind == TranscodeJobKind::trackSurgery) return copyPlanFor(job.inputPath, job.profileName);
    if (isAudioFixJob(job.profileId, job.audioPreset, job.profileName)) {
        TranscodeProfile plan = audioFixPlanFor(job.inputPath, job.profileName);
        // Only a Speech Boost has its filter rebuilt from the settings in the job's preset; the
        // other fixes keep the filter audioFixPlanFor gave them.
        if (parseAudioFixKind(job.audioPreset) == AudioFixKind::speechBoost) {
            plan.audioFilter = speechBoostFilterChain(parseSpeechBoostSettings(job.audioPreset));
        }
        return plan;
    }
    if (job.profileId < 0) {
        return withAudioPreset(builtInProfileById(job.profileId).value_or(fallbackTranscodeProfile(job.profileName)),
                               job.audioPreset);
    }
    // The id is captured by value, so the database work holds no reference to the job.
    const auto row = database.run([id = job.profileId](DbSession& session) { return transcodeProfileById(session, id); });
    if (!row) return tl::make_unexpected(row.error().message);
    // The outer result tells whether the read worked, the inner optional whether the row exists. A
    // deleted profile is therefore returned as a success holding nothing, which callers can tell
    // apart from a database error.
    if (!*row) return std::optional<TranscodeProfile>();
    return withAudioPreset(profileFromRow(**row), job.audioPreset);
}

namespace {

// What the queue's own probes find is logged under its name.
constexpr QStringView kTranscodeAsker = u"TranscodeQueueService";

// With "-v error" ffprobe limits its log on standard error to errors, so that stream can serve as
// evidence in the structure check while the JSON arrives on standard output.
Result<ProbeResult> runJsonProbe(const QString& ffprobe, const QString& path, std::chrono::milliseconds timeLimit) {
    return runProbeNow(ProcessRunner(), ffprobe,
                       QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                   QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json")} +
                           localInput(path),
                       timeLimit);
}

// The JSON object of a probe that ran to a good end; none otherwise.
std::optional<nlohmann::ordered_json> jsonOfProbe(const Result<ProbeResult>& ran, const QString& path) {
    // The failed-run test must come first, since the other two read through the result. A non-zero
    // exit code rejects the output even if it holds JSON.
    if (!ran || ran->timedOut() || ran->exitCode != 0) return std::nullopt;
    try {
        auto json = parseUntrustedJson<nlohmann::ordered_json>(ran->standardOutput.toUtf8());
        // An array or a bare value is valid JSON too, but the readers of this document expect an
        // object with format and stream entries.
        if (!json.is_object()) return std::nullopt;
        return json;
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: could not read the probe of %1: %2").arg(path, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

}  // namespace

std::optional<nlohmann::ordered_json> probeSourceJson(const FfmpegLocator& locator, const QString& path,
                                                      std::chrono::milliseconds timeLimit) {
    const std::optional<QString> ffprobe = locator.ffprobePath();
    if (!ffprobe) return std::nullopt;
    return jsonOfProbe(runJsonProbe(*ffprobe, path, timeLimit), path);
}

ConvertedOutputProbe probeConvertedOutput(const FfmpegLocator& locator, const QString& path) {
    const std::optional<QString> ffprobe = locator.ffprobePath();
    if (!ffprobe) return {};
    const Result<ProbeResult> ran = runJsonProbe(*ffprobe, path, kProbeTimeLimit);
    // The lines below read through `ran` without testing it, so they rely on this check returning
    // a verdict for a run that produced no result.
    if (std::optional<StructureVerdict> hindered = probeHindrance(ran, path, kTranscodeAsker))
        return {*hindered, std::nullopt, std::nullopt};
    const std::optional<nlohmann::ordered_json> json = jsonOfProbe(ran, path);
    ConvertedOutputProbe read;
    // The structure is judged even without usable JSON: an empty document goes in with the exit
    // code, the size on disk and the error text, so a file ffprobe rejects still gets a verdict.
    read.structure = parseStructureProbeJson(ran->exitCode, sizeOnDisk(path), path, ran->standardError,
                                             json.value_or(nlohmann::ordered_json()), kTranscodeAsker);
    if (!json) return read;
    read.tracks = trackProbeOfJson(*json, path);
    // This parser takes the raw output, not the parsed object. If it fails, only the report stays
    // empty; structure and tracks are kept.
    if (Result<MediaQualityReport> report = parseFfprobeReport(ran->standardOutput.toUtf8())) read.report = *report;
    return read;
}

std::optional<StreamSummary> trackProbeOfJson(const nlohmann::ordered_json& probe, const QString& path) {
    // An exception from the summary is logged and becomes an empty result, so an oddly shaped
    // document does not end the caller's work.
    try {
        return summarizeStreams(probe);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: could not read the streams of %1: %2").arg(path, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

std::optional<QString> hdrFormatOfProbe(const nlohmann::ordered_json& probe) {
    // The library's own reading of the same document, so a file reads as the
    // same HDR kind here as in its row.
    const Result<MediaQualityReport> report = parseFfprobeReport(QByteArray::fromStdString(probe.dump()));
    if (!report) return std::nullopt;
    return hdrFormatName(report->hdr);
}

namespace {

std::optional<SourceTracks> sourceTracksOfJson(const nlohmann::ordered_json& probe, const QString& path) {
    std::optional<StreamSummary> tracks = trackProbeOfJson(probe, path);
    if (!tracks) return std::nullopt;
    // Only the tracks are required; an HDR format that could not be read leaves its field empty
    // and the reading still counts.
    return SourceTracks{std::move(*tracks), hdrFormatOfProbe(probe)};
}

}  // namespace

std::shared_ptr<const AddedSourceTracks> addedSourceTracks(const std::optional<nlohmann::ordered_json>& probe,
                                                           const QString& path,
                                                           const std::optional<FileRecordFacts>& before,
                                                           const QDateTime& modifiedBefore) {
    // The facts must predate the probe. If a file of 700 bytes grows to 900 while being probed,
    // the stored 700 no longer matches in sourceTracksOf and the file is probed again; facts taken
    // afterwards would tie the old reading to the new file.
    if (!probe || !before || !modifiedBefore.isValid()) return nullptr;
    std::optional<SourceTracks> read = sourceTracksOfJson(*probe, path);
    if (!read) return nullptr;
    return std::make_shared<const AddedSourceTracks>(
        AddedSourceTracks{std::move(*read), before->identity, before->size, modifiedBefore});
}

std::optional<SourceTracks> sourceTracksOf(const FfmpegLocator& locator, const QString& path,
                                           const std::shared_ptr<const AddedSourceTracks>& added) {
    if (added) {
        const std::optional<FileRecordFacts> now = fileRecordFacts(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        // Identity alone is not enough, as a file rewritten in place can keep it; size and
        // modification time catch that. If the current facts cannot be read, the code falls
        // through to a fresh probe.
        if (now && now->identity == added->identity && now->size == added->size && modified == added->modified)
            return added->read;
    }
    const std::optional<nlohmann::ordered_json> probe = probeSourceJson(locator, path, kProbeTimeLimit);
    if (!probe) return std::nullopt;
    return sourceTracksOfJson(*probe, path);
}

}  // namespace vlx
