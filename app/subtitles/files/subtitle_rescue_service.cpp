/*
 * Saves the subtitle tracks embedded in one video as sidecar files beside another video that is
 * kept. FFmpeg writes each track into a hidden partial file; once the output is checked, it is
 * renamed through the journal to a free sidecar name and recorded. Tracks with different planned
 * names are first extracted together in one read of the source, and those left without a result
 * are then done one by one. A track's own problem goes into its result, while a failed search for
 * a free name ends the whole call with an error.
 */
#include "app/subtitles/files/subtitle_rescue_service.h"

#include "app/core/file_io.h"
#include "app/core/path_helpers.h"
#include "app/core/process_runner.h"
#include "app/core/small_helpers.h"
#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/journalled_partial_file.h"
#include "app/file_changes/recovery/subtitle_rescue_recovery.h"
#include "app/identify/content_analysis/analysis_tools.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/subtitles/files/sidecar_name_grammar.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace vlx {

namespace {

using namespace Qt::StringLiterals;

// Bounds the renames tried for one output, so that names being taken again and again cannot keep
// the loop running.
constexpr int kNameRetries = 8;

// A hidden ".vlx-partial-…" file beside the kept video that the service made
// and may remove (its folder journalled first, so the start after a kill
// sweeps it; the scanner knows the name): FFmpeg writes the track here, and
// only a checked output leaves this name.
class OwnedOutput {
public:
    static std::optional<OwnedOutput> create(LibraryDatabase& database, const QString& folder,
                                             const QString& extension) {
        auto file =
            std::make_unique<JournalledPartialFile>(database, folder, QByteArray(), u"Duplicates"_s, u'.' + extension);
        if (!file->written()) return std::nullopt;
        // The identity is read before FFmpeg starts, because remove() later compares the file at
        // this path with it. Without an identity no output is handed out.
        if (const auto identity = fileIdentity(*file->written())) return OwnedOutput(std::move(file), *identity);
        return std::nullopt;
    }
    const QString& path() const { return *file_->written(); }
    // The output took its sidecar name.
    void kept() const { file_->markPlaced(); }
    // Removes the file when it is still the one made here (FFmpeg writes
    // into it in place); whatever else took the name is left alone.
    void remove() const {
        if (fileIdentity(path()) != identity_) {
            // The same call as after a successful rename: in both cases the file at this path is
            // no longer this object's to handle.
            file_->markPlaced();
            return;
        }
        // A failed removal is only logged; it does not change the result of the track.
        if (const RemovalResult removed = removeFile(path());
            removed.outcome == RemovalOutcome::Failed || removed.outcome == RemovalOutcome::NotAFile) {
            qWarning().noquote() << u"SubtitleRescueService: could not remove %1: %2"_s.arg(path(), removed.message);
        }
    }

private:
    OwnedOutput(std::unique_ptr<JournalledPartialFile> file, FileIdentity identity)
        : file_(std::move(file)), identity_(identity) {}
    // Held by pointer, so an OwnedOutput can move into an optional or a vector while the partial
    // file object stays at one address.
    std::unique_ptr<JournalledPartialFile> file_;
    FileIdentity identity_;
};

struct PlannedTrack {
    size_t index = 0;  // into the input tracks
    SidecarFormat format;
    QString language;
    // Free only at the moment of planning; keepOutput may end up with another name.
    QString plannedPath;
};

// A format marked `convert` is re-encoded as SRT; the others are copied out of the container
// unchanged.
QStringList codecArguments(const SidecarFormat& format) {
    return format.convert ? QStringList{u"-c:s"_s, u"srt"_s} : QStringList{u"-c"_s, u"copy"_s};
}

// FFmpeg prints its banner and stream details first, so the reason for a failure is normally at
// the end. Without a line break lastIndexOf gives -1 and the whole text is returned.
QString lastLine(const QByteArray& standardError) {
    const QString text = QString::fromUtf8(standardError).trimmed();
    return text.mid(text.lastIndexOf(u'\n') + 1).trimmed();
}

QString dvdError() {
    return u"DVD picture subtitles cannot be saved as a separate file yet, so this one was not saved"_s;
}

// Why a finished run's output cannot be kept; none when it can.
std::optional<QString> outputProblem(const ProcessResult& run, const QString& output) {
    // The status comes before the exit code, which tells something only about a process that ran
    // to its end.
    switch (run.status) {
        case ProcessStatus::Finished:
            break;
        case ProcessStatus::TimedOut:
            return u"FFmpeg did not finish in time, so the track was not saved"_s;
        case ProcessStatus::Cancelled:
            return u"The rescue was stopped before FFmpeg finished"_s;
        case ProcessStatus::FailedToStart:
        case ProcessStatus::Crashed:
            return run.errorMessage;
    }
    if (run.exitCode != 0) return u"FFmpeg exit %1: %2"_s.arg(run.exitCode).arg(lastLine(run.standardError));
    // Exit code 0 does not prove that a subtitle was written: the partial file exists before the
    // run and may still be empty. A missing file has size 0 too and is caught here.
    if (QFileInfo(output).size() < 1) return u"the saved subtitle file came out empty"_s;
    return std::nullopt;
}

// The track's facts for its Track Record entry.
nlohmann::ordered_json rescuedTrackDetails(const MediaTrack& track) {
    // `language` starts as null, so the key is present in the entry even when the track names no
    // language.
    nlohmann::ordered_json details{{"streamIndex", track.index},
                                   {"codec", track.codec.toStdString()},
                                   {"language", nullptr},
                                   {"forced", track.isForced}};
    if (track.language) details["language"] = track.language->toStdString();
    return details;
}

}  // namespace

// Ten minutes plus one second for every 20 million bytes, as the subtitles are spread through the
// whole source. A source of 40,000,000,000 bytes gets 2000 seconds more, 43 minutes 20 seconds in
// all. A negative size counts as 0.
std::chrono::milliseconds rescueTimeLimitFor(qint64 sourceBytes) {
    constexpr qint64 kBytesPerSecond = 20LL * 1000 * 1000;
    return std::chrono::minutes(10) + std::chrono::seconds(std::max<qint64>(0, sourceBytes) / kBytesPerSecond);
}

SubtitleRescueService::SubtitleRescueService(LibraryDatabase& database, std::optional<QString> ffmpeg,
                                             SubtitleRescueOptions options)
    : database_(database), ffmpeg_(std::move(ffmpeg)), options_(std::move(options)) {}

Result<std::vector<SubtitleRescueResult>> SubtitleRescueService::saveEmbeddedSubtitles(
    const QString& sourceVideo, const QString& keptVideo, const TrackInventory& tracks) const {
    std::vector<SubtitleRescueResult> results;
    // One result per track in the same order, so an index into `tracks` is also the index into
    // `results`. Both passes rely on this.
    for (const MediaTrack& track : tracks) results.push_back({track, std::nullopt, std::nullopt});
    if (tracks.empty()) return results;
    if (!ffmpeg_) {
        for (SubtitleRescueResult& result : results) result.error = u"FFmpeg is not available"_s;
        return results;
    }
    const QString kept = resolveOnDiskCase(keptVideo);
    const QString folder = QFileInfo(kept).absolutePath();
    // The limit holds for one FFmpeg run, not for the whole call; the one-by-one pass can use it
    // once for each track.
    const std::chrono::milliseconds limit =
        options_.timeLimit.value_or(rescueTimeLimitFor(QFileInfo(sourceVideo).size()));
    const ProcessRunner runner;
    const auto runFfmpeg = [&](const QStringList& outputs) {
        // `-y` is needed because the partial files already exist when FFmpeg starts, and it would
        // otherwise not overwrite them.
        ProcessRequest request(*ffmpeg_, ffmpegArgumentsFor(sourceVideo, {u"-y"_s}, outputs), limit);
        request.stopToken = options_.stop;
        request.tracked = true;
        return runner.run(request);
    };
    const auto freeName = [&](const PlannedTrack& planned) {
        return freeSidecarName(planned.format.extension, planned.language, kept, tracks[planned.index].isForced);
    };
    // Gives a checked output its sidecar name and records it; the planned
    // name is taken again from the grammar when something appeared there.
    const auto keepOutput = [&](const PlannedTrack& planned, const OwnedOutput& output) -> Result<void> {
        // An error is returned only when no free name can be found, which stops the caller. Other
        // failures are put into this result and return success, so the remaining tracks go on.
        SubtitleRescueResult& result = results[planned.index];
        JournalledFileOp change(database_, FileChangeOrigin{u"Duplicates"_s, std::nullopt, std::nullopt});
        const QString details =
            QString::fromStdString(nlohmann::ordered_json{{"rescuedFrom", sourceVideo.toStdString()}}.dump());
        QString target = planned.plannedPath;
        for (int attempt = 0; attempt < kNameRetries; ++attempt) {
            // Only the outcome Taken leads to another try with a new name; any other failure would
            // not be cured by one, so the output is removed and the message kept.
            const RenameResult renamed = change.rename(kFileOpSubtitleRescue, output.path(), target, details);
            if (renamed.outcome == RenameOutcome::Done) {
                output.kept();
                FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
                // The callback refers to `target`, `record` and `planned` by reference, so it must
                // not be called after this block has ended.
                record.also = [&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                    entries = {subtitleRescueEntry(sourceVideo, target, record.changedAt,
                                                   rescuedTrackDetails(tracks[planned.index]))};
                    return {};
                };
                if (auto written = change.record(record); !written) {
                    qWarning().noquote() << u"SubtitleRescueService: %1 was saved but not recorded: %2"_s.arg(
                        target, written.error().message);
                }
                // Set even when recording failed, because the file already has its final name by
                // then.
                result.savedPath = target;
                return {};
            }
            if (renamed.outcome != RenameOutcome::Taken) {
                output.remove();
                result.error = renamed.message;
                return {};
            }
            auto next = freeName(planned);
            if (!next) {
                output.remove();
                return tl::make_unexpected(next.error());
            }
            target = *next;
        }
        output.remove();
        result.error = u"every free name for it was taken while it was being saved"_s;
        return {};
    };

    // The plan: one output per free name; a track whose name another track
    // already holds waits for the one-by-one pass.
    std::vector<PlannedTrack> plan;
    // Names are compared in lower case, since two that differ only in case are one file on a file
    // system that ignores case.
    QSet<QString> plannedNames;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const auto format = sidecarFormatForCodec(tracks[i].codec);
        if (!format) {
            // The error also keeps the track out of the one-by-one pass, which relies on every
            // track it handles having a format.
            results[i].error = dvdError();
            continue;
        }
        PlannedTrack planned{i, *format, languageOrUnd(tracks[i].language), {}};
        auto path = freeName(planned);
        if (!path) return tl::make_unexpected(path.error());
        planned.plannedPath = *path;
        // Two tracks of the same language, format and forced flag can get the same free name while
        // neither is on disk. The second is left without a saved path or error, so the later pass
        // picks it up and asks for a name again once the first is saved.
        if (plannedNames.contains(path->toLower())) continue;
        plannedNames.insert(path->toLower());
        plan.push_back(std::move(planned));
    }

    // One read of the source for every planned track.
    if (plan.size() >= 2) {
        std::vector<OwnedOutput> outputs;
        QStringList arguments;
        for (const PlannedTrack& planned : plan) {
            auto output = OwnedOutput::create(database_, folder, planned.format.extension);
            // One missing output makes the counts differ, so the shared run is skipped, the files
            // made so far are removed and each track is tried alone.
            if (!output) break;
            // FFmpeg applies these options to the next output file it is given, so every output
            // needs its own map and codec arguments before its path.
            arguments << u"-map"_s << u"0:%1"_s.arg(tracks[planned.index].index) << codecArguments(planned.format)
                      << mediaInputArgument(output->path());
            outputs.push_back(std::move(*output));
        }
        const bool ready = outputs.size() == plan.size();
        const ProcessResult run = ready ? runFfmpeg(arguments) : ProcessResult{};
        const bool usable = ready && run.status == ProcessStatus::Finished && run.exitCode == 0;
        // A run that ran out of time or was stopped is not tried again track
        // by track: that would only wait as long once more for each of them.
        const bool final = ready && (run.status == ProcessStatus::TimedOut || run.status == ProcessStatus::Cancelled);
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (!usable) {
                outputs[k].remove();
                // After any other failure the error stays empty on purpose: one bad track can fail
                // the shared run, and the pass below then gives each track its own run.
                if (final) results[plan[k].index].error = outputProblem(run, outputs[k].path());
                continue;
            }
            // The shared run succeeded, but a single output may still be empty. That track gets
            // its error here and is not tried again.
            if (const auto problem = outputProblem(run, outputs[k].path())) {
                outputs[k].remove();
                results[plan[k].index].error = problem;
                continue;
            }
            if (auto kept = keepOutput(plan[k], outputs[k]); !kept) {
                // keepOutput has already removed output k; the later ones have not been looked at
                // yet and would otherwise be left to it.
                for (size_t rest = k + 1; rest < outputs.size(); ++rest) outputs[rest].remove();
                return tl::make_unexpected(kept.error());
            }
        }
    }

    for (size_t i = 0; i < tracks.size(); ++i) {
        SubtitleRescueResult& result = results[i];
        if (result.savedPath || result.error) continue;
        const auto format = sidecarFormatForCodec(tracks[i].codec);
        // The format can be read without a test because tracks without one got an error while
        // planning and were skipped above.
        PlannedTrack planned{i, *format, languageOrUnd(tracks[i].language), {}};
        // Asked anew, as the shared run and earlier rounds of this loop may have put files under
        // names that were free before.
        auto path = freeName(planned);
        if (!path) return tl::make_unexpected(path.error());
        planned.plannedPath = *path;
        // Tested before a partial file is made. After a stop each track still open gets this
        // message, and tracks already saved keep their files.
        if (options_.stop.stop_requested()) {
            result.error = u"The rescue was stopped before FFmpeg finished"_s;
            continue;
        }
        const auto output = OwnedOutput::create(database_, folder, planned.format.extension);
        if (!output) {
            result.error = u"no file could be made in %1 for the saved subtitle"_s.arg(folder);
            continue;
        }
        const ProcessResult run =
            runFfmpeg(QStringList{u"-map"_s, u"0:%1"_s.arg(tracks[i].index)} + codecArguments(planned.format) +
                      QStringList{mediaInputArgument(output->path())});
        if (const auto problem = outputProblem(run, output->path())) {
            output->remove();
            result.error = problem;
            continue;
        }
        if (auto kept = keepOutput(planned, *output); !kept) return tl::make_unexpected(kept.error());
    }
    return results;
}

}  // namespace vlx
