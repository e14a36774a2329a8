/*
 * Carries one queued transcode job from start to outcome and hands the job back with its status,
 * paths and messages filled in. `runQueueJob` builds a single-use `JobRun`, whose `run` finds the
 * input, loads the profile or track plan, probes the source, claims a work file, lets ffmpeg write
 * into it, checks the result and moves it to its final name. Each stage works on the shared `job_`
 * and returns false once it has set the failed or cancelled status, so `run` stops there. The
 * original is not touched before the placing step, and a rejected result goes to the trash or, if
 * empty, is deleted.
 */
#include "app/media/transcode/queue/transcode_job_run.h"

#include "app/catalog/integrity/structure_probe.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/file_name_split.h"
#include "app/core/path_helpers.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/media/transcode/originals/transcode_follow_ups.h"
#include "app/media/transcode/queue/converted_output_placement.h"
#include "app/media/transcode/queue/picture_subtitle_sidecars.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/surgery/picture_subtitles.h"
#include "app/media/transcode/surgery/surgery_args.h"
#include "app/media/transcode/surgery/track_plan_json.h"
#include "app/media/transcode/surgery/track_surgery_plan.h"
#include "app/media/transcode/transcode_args.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/trash/trash_service.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <cmath>

namespace vlx {

namespace {

using namespace std::chrono_literals;

// Holds the state of one run. The stages lean on members that earlier ones fill: `locateInput`
// sets `original_`, `claimWorkFile` sets `workPath_`, and `keepPictureSubtitles` fills `sidecars_`
// before the track check reads its size. An object therefore serves one call of `run` only.
class JobRun {
public:
    JobRun(TranscodeJob job, const TranscodeRunEnvironment& environment, std::stop_token stop)
        : job_(std::move(job)), env_(environment), stop_(std::move(stop)) {}

    TranscodeJob run();

private:
    // Passes the job as it stands to the listener, if there is one. The final outcome is not
    // announced this way: it reaches the caller as the value `run` returns.
    void tell() const {
        if (env_.changed) env_.changed(job_);
    }
    // Sets the outcome but neither stops the run nor tells the listener, so the caller has to
    // return right after it. Fields filled earlier, such as `outputSizeBytes`, stay as they were.
    void fail(const QString& sentence) {
        job_.status = TranscodeStatus::failed;
        job_.errorMessage = sentence;
    }
    // `sentence` is the full text for the user, `clause` the short reason for the log. The
    // converted file exists by now, so it is also handed to `recordPartialOutput`.
    void refuseReplace(const QString& sentence, const QString& clause) {
        fail(sentence);
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: refused replace-original for %1 — %2").arg(job_.inputPath, clause);
        recordPartialOutput();
    }
    bool locateInput();
    bool claimWorkFile();
    FfmpegRunResult runFfmpeg(const QStringList& arguments);
    bool encode(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory,
                const std::optional<TrackSurgeryPlan>& plan, const std::optional<QString>& hdr);
    void noteHardwareSuccess(const TranscodeProfile& profile) const;
    bool outputPassesChecks(const TranscodeProfile& profile, const std::optional<StreamSummary>& source,
                            const std::optional<TrackSurgeryPlan>& plan);
    bool placeOutput(const TranscodeProfile& profile);
    void recordPartialOutput();
    bool keepPictureSubtitles(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory);

    TranscodeJob job_;
    // Kept by reference, so the environment must outlive the run.
    const TranscodeRunEnvironment& env_;
    std::stop_token stop_;
    QString original_;  // the input in its on-disk letter case
    // Empty until `claimWorkFile` has named it; `recordPartialOutput` takes empty to mean there is
    // nothing to clear away.
    QString workPath_;
    // Built up from ffmpeg's progress reports, and reset before the software retry so that figures
    // of the failed attempt do not colour the new estimate.
    OutputSizeProjection projection_;
    QStringList sidecars_;  // picture subtitles saved beside the output
    // Stays empty for a conversion; after a track surgery it is handed to the follow-ups of a
    // replacement.
    std::optional<MediaQualityReport> remuxed_;  // a track surgery's result as its check read it
};

// Picture subtitles an MP4 cannot hold are saved beside the output first. A
// replace that could not save them all is refused before anything runs (the
// saved ones go to the trash); a new version carries a note instead.
bool JobRun::keepPictureSubtitles(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory) {
    // The inventory comes from the probe of the source. With nothing to lose the job goes on
    // before any folder is made or any subtitle read.
    const int lost = static_cast<int>(pictureSubtitlesMp4CannotHold(profile, inventory).size());
    if (lost == 0) return true;
    if (!QDir().mkpath(QFileInfo(job_.outputPath).absolutePath())) {
        fail(QStringLiteral("Could not create the folder for the converted file."));
        return false;
    }
    // Uses `original_`, so `locateInput` must have succeeded first. The stop token goes along
    // because this step can be cancelled too.
    sidecars_ = savePictureSubtitlesBeside({*env_.database, *env_.engine, original_, job_.outputPath,
                                            jobSourceLabel(job_), stop_},
                                           profile, inventory);
    const std::optional<QString> clause = unsavedPictureSubtitlesText(lost, static_cast<int>(sidecars_.size()));
    if (!clause) return true;
    if (job_.outputMode != TranscodeOutputMode::replaceOriginal) {
        // The clause is worded to stand inside a sentence, as in the refusal below. Here it opens
        // one, so its first letter is raised: "x are lost" becomes "X are lost. The original still
        // has them."
        job_.note = clause->at(0).toUpper() + clause->mid(1) + QStringLiteral(". The original still has them.");
        return true;
    }
    fail(QStringLiteral("Kept your original: %1, and MP4 cannot hold them, so converting would lose them. Nothing "
                        "was changed. Convert this file to MKV instead, which keeps them.")
             .arg(*clause));
    qWarning().noquote()
        << QStringLiteral("TranscodeQueueService: refused replace-original for %1 — %2").arg(job_.inputPath, *clause);
    // Only the sidecars need clearing, as the work file is not claimed yet. One that cannot be
    // moved is just logged: the job has already failed with the reason that matters to the user.
    for (const QString& sidecar : std::as_const(sidecars_)) {
        TrashMoveOptions options;
        options.source = jobSourceLabel(job_);
        const auto trashed = moveToTrash(*env_.database, sidecar, options);
        if (!trashed) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: sidecar %1 stays — %2")
                                        .arg(sidecar, trashed.error().text());
        }
    }
    sidecars_.clear();
    return false;
}

// Settles which file the job reads. Later stages use `job_.inputPath` and `original_`, so this has
// to come before the probe and the naming of the result.
bool JobRun::locateInput() {
    if (!QFileInfo::exists(job_.inputPath)) {
        // An earlier job in the queue may have replaced this input and changed its name, for
        // example from "Film.mkv" to "Film.mp4". The job then follows the file to its new name
        // instead of failing.
        if (const std::optional<QString> moved = followReplacedInput(env_.earlierJobs, job_);
            moved && QFileInfo::exists(*moved)) {
            job_.inputPath = TargetPathRegistry::keyOf(*moved);
            job_.displayName = QFileInfo(*moved).fileName();
            job_.inputSizeBytes = QFileInfo(*moved).size();
            // The size is that of the new file, so the bitrate is worked out again: 1,500,000,000
            // bytes over 6000 s is 12,000,000,000 bits / 6000 / 1000 = 2000 kbps. An unknown or
            // zero duration would give no usable divisor, so the old bitrate stays. The duration
            // itself is kept from the earlier probe.
            if (job_.sourceDurationSec.value_or(0.0) > 0.0) {
                job_.sourceBitrateKbps = std::llround(static_cast<double>(job_.inputSizeBytes) * 8.0 /
                                                      *job_.sourceDurationSec / 1000.0);
            }
            tell();
        }
    }
    // Checked whether or not the path was followed. `isFile` also turns away a folder that now has
    // the input's name, which the `exists` test above lets through.
    if (!QFileInfo(job_.inputPath).isFile()) {
        fail(QStringLiteral("Input file no longer exists"));
        return false;
    }
    // `job_.inputPath` may be in key form, as it is after following a replaced file. The spelling
    // on disk is needed because `placeOutput` builds the final name from it.
    original_ = resolveOnDiskCase(job_.inputPath);
    return true;
}

// The work file is made new for this run, so ffmpeg's overwrite can only ever
// meet a file of this job. One an earlier, interrupted run of the same job
// left goes to the trash first.
bool JobRun::claimWorkFile() {
    // Derived from the output path alone, so the same job meets its own leftover here after an
    // interrupted run.
    workPath_ = transcodeWorkPathFor(job_.outputPath);
    if (!QDir().mkpath(QFileInfo(workPath_).path())) {
        fail(QStringLiteral("The folder for the converted file could not be made."));
        return false;
    }
    // A leftover that cannot be moved ends the job, since the exclusive open below would fail on
    // it anyway and this message says more.
    if (QFileInfo::exists(workPath_)) {
        TrashMoveOptions options;
        options.source = jobSourceLabel(job_);
        const auto trashed = moveToTrash(*env_.database, workPath_, options);
        if (!trashed) {
            fail(QStringLiteral("An unfinished earlier attempt at \"%1\" could not be cleared: %2")
                     .arg(QFileInfo(workPath_).fileName(), trashed.error().text()));
            return false;
        }
    }
    // `NewOnly` makes the open fail if a file has appeared under this name since the check above,
    // so a stranger's file is never truncated. The handle closes when the function returns, before
    // ffmpeg starts.
    QFile work(workPath_);
    if (!work.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(QStringLiteral("The converted file could not be started beside the original: %1").arg(work.errorString()));
        return false;
    }
    // ffmpeg truncates this file rather than making another, so the identity
    // read here is the one an interrupted run leaves for the next start.
    job_.workFileIdentity = fileIdentity(workPath_);
    // Gives the listener the work file's identity before ffmpeg writes anything.
    tell();
    return true;
}

// Runs ffmpeg once into the work file, for first attempts, retries and track surgeries alike.
// Judging the result is left to `encode`.
FfmpegRunResult JobRun::runFfmpeg(const QStringList& arguments) {
    FfmpegRunOptions options;
    options.inputPath = job_.inputPath;
    options.outputPath = workPath_;
    options.stopToken = stop_;
    // Each report updates the job and passes it on. The lambda holds `this`, and the run's options
    // live only for this call.
    options.onProgress = [this](const FfmpegProgress& progress) {
        job_.progress = progress.fraction;
        job_.projectedOutputBytes = projection_.update(progress);
        job_.speed = progress.speed;
        tell();
        crashPoint("transcode-mid-encode");
    };
    return env_.engine->runFfmpegArgs(arguments, options);
}

// Reports a hardware encoder as working once an encode with it has succeeded. The encoder is
// looked up again from the profile, and one that is not in the table of hardware encoders is not
// reported. A success of the software retry does not come here.
void JobRun::noteHardwareSuccess(const TranscodeProfile& profile) const {
    if (!profile.useGpuAcceleration || !env_.hardwareEncoderProven) return;
    const QString encoder = encoderForProfile(profile, env_.capabilities);
    if (isTableHardwareEncoder(encoder)) env_.hardwareEncoderProven(encoder);
}

// Text of the exit code for messages. A run with any outcome other than finished has no code of
// its own and shows as "-1".
QString exitText(const FfmpegRunResult& ran) {
    return QString::number(ran.outcome == FfmpegRunOutcome::finished ? ran.exitCode : -1);
}

// Runs the encode (and the one software retry of a failed graphics-card
// encode); true when ffmpeg succeeded. Otherwise the job has its outcome.
bool JobRun::encode(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory,
                    const std::optional<TrackSurgeryPlan>& plan, const std::optional<QString>& hdr) {
    // Both attempts share paths, track inventory and HDR format; only the recipe differs. The
    // retry thus writes over the same work file, and the identity recorded for it still holds.
    const auto argumentsFor = [&](const TranscodeProfile& recipe) {
        return buildTranscodeArgs(recipe, job_.inputPath, workPath_, env_.capabilities, inventory, hdr);
    };
    // A track surgery copies the picture, so there is no place of encoding to report.
    if (!plan) {
        job_.encodesOnGpu = encodePlaceOf(profile, env_.capabilities) != EncodePlace::cpu;
        tell();
    }
    FfmpegRunResult ran =
        runFfmpeg(plan ? trackSurgeryArgs(job_.inputPath, workPath_, *plan) : argumentsFor(profile));
    // Asked before success: once a stop is requested the job counts as cancelled, even if ffmpeg
    // finished its work in the same moment.
    if (stop_.stop_requested() || ran.outcome == FfmpegRunOutcome::cancelled) {
        job_.status = TranscodeStatus::cancelled;
        return false;
    }
    if (ran.succeeded()) {
        if (!plan) noteHardwareSuccess(profile);
        return true;
    }
    // An ffmpeg that never ran has no exit code to report, and the other
    // encoder would not start either: the reason it could not start stands.
    if (ran.outcome == FfmpegRunOutcome::failedToStart) {
        fail(ran.errorMessage);
        return false;
    }
    if (ran.outcome == FfmpegRunOutcome::ffmpegMissing) {
        fail(QStringLiteral("FFmpeg is not installed — transcoding needs it. Install it from the Dashboard (Install "
                            "FFmpeg) and retry."));
        return false;
    }
    if (ran.outcome == FfmpegRunOutcome::notEnoughSpace) {
        fail(QStringLiteral("Not enough free space on the destination drive to write the result. Free some space and "
                            "retry."));
        return false;
    }
    // The retry below exists only to swap the graphics card for a software encoder. A track
    // surgery encodes no picture and a profile without GPU use has already tried software, so for
    // them the first failure is final.
    if (plan || !profile.useGpuAcceleration) {
        fail(QStringLiteral("FFmpeg exited with code %1").arg(exitText(ran)));
        return false;
    }
    // A profile without a codec counts as "hevc" for this test.
    const QString codec = profile.targetVideoCodec.value_or(QStringLiteral("hevc"));
    // Without a named encoder the retry needs a software encoder for the codec. If there is none,
    // a second run could only fail, so the job ends with both facts in the message: the card's
    // exit code and the lack of another encoder. A profile that names its encoder skips this test.
    if (profile.videoCodecKey.value_or(QString()).isEmpty() && !hasSoftwareEncoder(env_.capabilities, codec)) {
        fail(QStringLiteral("The graphics card encoder failed (exit %1). ").arg(exitText(ran)) +
             noEncoderMessage(profile.targetVideoCodec));
        return false;
    }
    qInfo().noquote() << QStringLiteral(
                             "TranscodeQueueService: GPU encode failed (exit %1), retrying with software encoder")
                             .arg(exitText(ran));
    // The retry starts from the beginning, so the fraction and size estimate of the failed attempt
    // are dropped; otherwise the user would see progress from a file that is being overwritten.
    job_.errorMessage.reset();
    job_.progress = 0.0;
    job_.projectedOutputBytes.reset();
    projection_.reset();
    TranscodeProfile software = profile;
    software.useGpuAcceleration = false;
    // A profile that names its encoder keeps it on the retry.
    job_.encodesOnGpu = encodePlaceOf(software, env_.capabilities) != EncodePlace::cpu;
    // The software encoder may be unable to keep HDR where the card's could. The flag is only ever
    // raised here: a loss already noted on the job stays noted.
    if (hdrEncoderWarning(encoderForProfile(software, env_.capabilities), software, hdr)) job_.hdrLost = true;
    tell();
    const FfmpegRunResult retried = runFfmpeg(argumentsFor(software));
    if (stop_.stop_requested() || retried.outcome == FfmpegRunOutcome::cancelled) {
        job_.status = TranscodeStatus::cancelled;
        return false;
    }
    if (retried.succeeded()) return true;
    if (retried.outcome == FfmpegRunOutcome::failedToStart) {
        fail(retried.errorMessage);
        return false;
    }
    // Names both codes, as the two failures often have different causes.
    fail(QStringLiteral("FFmpeg failed with both GPU (exit %1) and software (exit %2) encoders")
             .arg(exitText(ran), exitText(retried)));
    return false;
}

// Decides whether the work file may take its place, cheapest test first: it exists, it has
// content, its container is sound, its tracks are right. On false the job has already failed and
// any file was passed to `recordPartialOutput`. With a plan, `source` must hold a value; `run` has
// made sure of that.
bool JobRun::outputPassesChecks(const TranscodeProfile& profile, const std::optional<StreamSummary>& source,
                                const std::optional<TrackSurgeryPlan>& plan) {
    const QFileInfo output(workPath_);
    if (!output.isFile()) {
        fail(QStringLiteral("Output file was not created"));
        return false;
    }
    // Set before the tests, so a job refused below still shows how large its result was.
    job_.outputSizeBytes = output.size();
    if (output.size() == 0) {
        fail(QStringLiteral("Output file is empty (0 bytes)"));
        recordPartialOutput();
        return false;
    }
    // Only the container's soundness matters here: the converted file gets its
    // fingerprint when the library next checks it, so none is computed now.
    // The same probe lists the tracks the checks below read back.
    const ConvertedOutputProbe probed = probeConvertedOutput(env_.locator, workPath_);
    if (probed.structure.status == IntegrityStatus::structuralError) {
        fail(QStringLiteral("Output failed structural integrity check: ") + probed.structure.detail.value_or(QString()));
        recordPartialOutput();
        return false;
    }
    const std::optional<StreamSummary>& converted = probed.tracks;
    // A track surgery is compared with its plan in either output mode. A result whose tracks
    // cannot be read counts as failed, not as unchecked.
    if (plan) {
        remuxed_ = probed.report;
        const Result<void> checked = converted ? checkSurgeryResult(*converted, *plan, *source)
                                               : tl::make_unexpected(QStringLiteral("could not be read back"));
        if (!checked) {
            fail(QStringLiteral("Kept your original: the new file %1. Nothing was replaced. The new file is kept if you "
                                "want to look at it.")
                     .arg(checked.error()));
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: refused track surgery on %1 — %2")
                                        .arg(job_.inputPath, checked.error());
            recordPartialOutput();
            return false;
        }
        return true;
    }
    // A new version leaves its original in place: its tracks need no reading back.
    if (job_.outputMode != TranscodeOutputMode::replaceOriginal) return true;
    // Without the source's track list there is nothing to compare with, and a replace would remove
    // the only other copy. The original therefore stays.
    if (!source) {
        refuseReplace(QStringLiteral("Kept your original: VLX could not read what was in it, so it cannot tell whether "
                                     "the converted file kept everything. The converted file is still on disk if you "
                                     "want to check it yourself."),
                      QStringLiteral("the source could not be probed"));
        return false;
    }
    if (!converted) return true;
    // The number of saved sidecars goes in as well, because those picture subtitles are expected
    // to be absent from the MP4 itself.
    if (const std::optional<QString> clause =
            missingTracksText(source->inventory, converted->inventory, profile, static_cast<int>(sidecars_.size()))) {
        refuseReplace(QStringLiteral("Kept your original: the converted file is missing %1. Nothing was replaced. The "
                                     "converted file is still on disk if you want to look at it.")
                          .arg(*clause),
                      *clause);
        return false;
    }
    return true;
}

// The first name from `target` on ("<name> (2).<ext>", "(3)", ...) that no
// file or folder has and no other operation is writing; `target` becomes it.
std::optional<TargetPathReservation> reserveFreeName(QString& target) {
    const QFileInfo wanted(target);
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? target
                   : wanted.dir().filePath(QStringLiteral("%1 (%2)%3")
                                               .arg(fileStemOf(wanted.fileName()), QString::number(n),
                                                    dottedExtensionOf(wanted.fileName())));
        // A name reserved by another operation is skipped at once, not waited for, since the next
        // number serves as well.
        std::optional<TargetPathReservation> held = reserveTargetPath(candidate);
        if (!held) continue;
        const QFileInfo onDisk(candidate);
        if (onDisk.exists() || onDisk.isSymLink()) continue;  // the reservation goes back as `held` ends
        target = candidate;
        return held;
    }
}

// The final name is reserved while the converted file moves into it, so no
// other job or rename of this program writes it at the same moment.
bool JobRun::placeOutput(const TranscodeProfile& profile) {
    // Right as it stands for a new version. A replace works out its own target, because its output
    // path is only an in-progress name.
    QString target = job_.outputPath;
    std::optional<TargetPathReservation> reservation;
    if (job_.outputMode == TranscodeOutputMode::replaceOriginal) {
        const QFileInfo original(original_);
        // The folder and stem come from the input, the extension from the profile: "Film.mkv" with
        // container "mp4" gives "Film.mp4", or "Film (2).mp4" if that name is taken.
        target = QFileInfo(job_.inputPath)
                     .dir()
                     .filePath(fileStemOf(original.fileName()) + QLatin1Char('.') + profile.outputContainer);
        // Only the original's own name is freed by the swap; a new container's
        // name may belong to an unrelated file, which is never replaced.
        if (TargetPathRegistry::keyOf(target) != TargetPathRegistry::keyOf(original_)) {
            reservation = reserveFreeName(target);
        }
    }
    // Reached without a reservation by a new version and by a replace that keeps its name. Both
    // want this exact name, so another holder is waited for: 50 tries with 100 ms between them,
    // about five seconds. A free name reserved above skips the loop.
    for (int attempt = 0; attempt < 50 && !reservation; ++attempt) {
        reservation = reserveTargetPath(target);
        if (!reservation) QThread::msleep(100);
    }
    if (!reservation) {
        fail(QStringLiteral("Another task was writing \"%1\" at the same moment, so the converted copy was not put in "
                            "its place. The original is unchanged.")
                 .arg(QFileInfo(target).fileName()));
        recordPartialOutput();
        return false;
    }
    if (job_.outputMode == TranscodeOutputMode::spawnVersion) {
        const Result<QString> placed = placeNewVersion(*env_.database, ConvertedOutput{job_, workPath_, original_, target});
        // Released on success and failure alike, and only after the move, so that the name is
        // guarded for as long as the file is on its way.
        reservation->release();
        if (!placed) {
            fail(placed.error());
            recordPartialOutput();
            return false;
        }
        // The path that was really used is recorded, not the one asked for. It has to be set
        // before the follow-ups, which receive the job.
        job_.outputPath = *placed;
        if (env_.followUps) env_.followUps->completeVersion(job_, original_);
        return true;
    }
    const auto replaced =
        replaceOriginalWithConverted(*env_.database, *env_.settings, job_, ReplacementFiles{workPath_, original_, target});
    reservation->release();
    if (!replaced) {
        fail(replaced.error().sentence);
        recordPartialOutput();
        return false;
    }
    // The job leaves its in-progress name, such as "Film_transcoding.mp4", for the final
    // "Film.mp4". As above, this comes before the follow-ups read the job.
    job_.outputPath = target;
    if (env_.followUps) env_.followUps->completeReplacement(job_, original_, target, *replaced, remuxed_);
    return true;
}

// Clears the work file of a run that did not succeed and notes on the job where it went. It leaves
// status and error message alone, so a problem here never hides the real reason for the failure.
void JobRun::recordPartialOutput() {
    const QFileInfo work(workPath_);
    if (workPath_.isEmpty() || !work.isFile()) return;
    // `claimWorkFile` makes the file empty, so an ffmpeg that wrote nothing leaves 0 bytes behind.
    // Such a file is worth no place in the trash and is not recorded as partial output.
    if (work.size() == 0) {
        if (const RemovalResult removed = removeFile(workPath_); removed.outcome == RemovalOutcome::Failed) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: could not stat partial output for job %1: %2")
                                        .arg(job_.jobNumber)
                                        .arg(removed.message);
        }
        return;
    }
    // Noted before the move, so that if the move fails the job still points to the file where it
    // lies. After a move that yields a trash entry, the path becomes the entry's.
    job_.partialOutputPath = workPath_;
    job_.partialOutputBytes = work.size();
    TrashMoveOptions options;
    options.source = jobSourceLabel(job_);
    const auto trashed = moveToTrash(*env_.database, workPath_, options);
    if (!trashed) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: partial output for job %1 stays in place — %2")
                                    .arg(job_.jobNumber)
                                    .arg(trashed.error().text());
        return;
    }
    if (*trashed) job_.partialOutputPath = (*trashed)->path;
}

// Takes the job through its stages in order. Every return hands back `job_` with its outcome set,
// whether that is failed, cancelled or completed.
TranscodeJob JobRun::run() {
    job_.status = TranscodeStatus::running;
    job_.startedAt = QDateTime::currentDateTime();
    // A share path, or a file on a mounted network file system.
    job_.inputOnNetworkShare = isNetworkLocation(job_.inputPath);
    tell();
    if (!locateInput()) return job_;
    // Two different misses: an error means the library could not be read, while an empty value
    // means the profile is gone. They get different messages, as only the second calls for
    // choosing another profile.
    const Result<std::optional<TranscodeProfile>> found = profileForJob(*env_.database, job_);
    if (!found) {
        fail(QStringLiteral("Could not read the profile \"%1\" from the library: %2").arg(job_.profileName, found.error()));
        return job_;
    }
    const std::optional<TranscodeProfile>& profile = *found;
    if (!profile) {
        fail(QStringLiteral("The profile \"%1\" was deleted after this file was queued. Queue it again with another "
                            "profile.")
                 .arg(job_.profileName));
        return job_;
    }
    // Whether this holds a plan decides the rest of the run: with one, tracks are copied and
    // checked against it; without one, the file is encoded with the profile.
    std::optional<TrackSurgeryPlan> plan;
    if (job_.kind == TranscodeJobKind::trackSurgery) {
        plan = planFromJsonText(job_.surgeryJson);
        if (!plan) {
            fail(QStringLiteral("The track plan for this file is unreadable. Queue it again from Tracks."));
            return job_;
        }
        // Ends as completed before any work file is made, so the original stays as it is instead
        // of being rewritten with the same content.
        if (isNoOpPlan(*plan)) {
            job_.status = TranscodeStatus::completed;
            job_.completedAt = QDateTime::currentDateTime();
            job_.progress = 1.0;
            job_.note = QStringLiteral("Nothing to remove");
            return job_;
        }
    } else if (!availableEncoderFor(env_.capabilities, profile->targetVideoCodec, profile->videoCodecKey,
                                    profile->useGpuAcceleration)) {
        fail(noEncoderMessage(profile->targetVideoCodec));
        return job_;
    }
    // Comes after `locateInput`, since the path may have changed there. This one probe supplies
    // the tracks for the arguments and checks, and the HDR format as a fallback.
    const std::optional<SourceTracks> read = sourceTracksOf(env_.locator, job_.inputPath, job_.addedTracks);
    const std::optional<StreamSummary> source = read ? std::optional<StreamSummary>(read->probe) : std::nullopt;
    if (plan) {
        if (!source) {
            fail(QStringLiteral("VLX could not read the file's tracks just now, so nothing was changed. Check that the "
                                "file opens, then queue it again."));
            return job_;
        }
        // The plan was made from the tracks the file had when it was queued. If the file has
        // changed since, the plan could pick out the wrong ones, so it is refused.
        if (const std::optional<QString> stale = staleTrackPlanMessage(*plan, source->inventory)) {
            fail(*stale);
            return job_;
        }
    }
    const std::optional<TrackInventory> inventory =
        source ? std::optional<TrackInventory>(source->inventory) : std::nullopt;
    // Done before the work file is claimed, so a refusal here has no work file to clear up.
    if (!plan && !keepPictureSubtitles(*profile, inventory)) return job_;
    // A remux copies the picture as it is; a conversion tone-maps by the
    // library's stored format, else by what the probe of the input read.
    std::optional<QString> hdr;
    if (!plan) {
        hdr = env_.hdrFormatOf ? env_.hdrFormatOf(job_.inputPath) : std::nullopt;
        if (!hdr && read) hdr = read->hdrFormat;
    }
    if (!claimWorkFile()) return job_;
    if (!encode(*profile, inventory, plan, hdr)) {
        recordPartialOutput();
        return job_;
    }
    crashPoint("transcode-after-encode");
    // The last look at the stop token in this function. A stop that arrives after it no longer
    // holds back the checks and the placing.
    if (stop_.stop_requested()) {
        job_.status = TranscodeStatus::cancelled;
        recordPartialOutput();
        return job_;
    }
    // This stage and the next deal with their own rejected file, so unlike the two exits above
    // nothing is recorded here.
    if (!outputPassesChecks(*profile, source, plan)) return job_;
    if (!placeOutput(*profile)) return job_;
    crashPoint("transcode-after-place");
    // Set only once the file has its final name, so a completed job has an `outputPath` that was
    // really filled.
    job_.status = TranscodeStatus::completed;
    job_.completedAt = QDateTime::currentDateTime();
    job_.progress = 1.0;
    return job_;
}

}  // namespace

// Blocks until the job has its outcome, ffmpeg runs included. `environment` is only referenced, so
// it must stay alive until this returns.
TranscodeJob runQueueJob(TranscodeJob job, const TranscodeRunEnvironment& environment, std::stop_token stop) {
    return JobRun(std::move(job), environment, std::move(stop)).run();
}

}  // namespace vlx
