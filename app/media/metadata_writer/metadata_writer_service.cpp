/*
 * Tags a video by having FFmpeg write a temporary copy beside it, measuring that copy against the
 * original with FFprobe, and swapping it in only when the checks pass. `embedMetadata` settles the
 * refusals first, then opens a journal step whose body runs FFmpeg and hands the copy to
 * `placeTaggedCopy`. That method opens a second step of its own, inside the first, for the swap,
 * the Track Record entry and the trash move. The outer step therefore closes without an entry. The
 * two probe methods return nothing when they fail, and `placeTaggedCopy` decides what an unknown
 * value means.
 */
#include "app/media/metadata_writer/metadata_writer_service.h"

#include "app/core/file_name_split.h"
#include "app/core/media_tool_input.h"
#include "app/core/path_helpers.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/media/replacement/set_aside_swap.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/conversion_entries.h"
#include "app/track_record/file_product_steps.h"
#include "app/trash/aside_disposal.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace vlx {
namespace {

// Limits one FFprobe run. `placeTaggedCopy` makes up to four of them in a row, so its probes can
// take two minutes at worst.
constexpr std::chrono::seconds kEmbedProbeTimeLimit{30};
// In seconds, and the limit itself still passes: for an original of 3600.0 s a copy of 3599.0 s is
// accepted, one of 3598.9 s is not.
constexpr double kEmbedLengthTolerance = 1.0;

void logEmbed(const QString& line) {
    qWarning().noquote() << QStringLiteral("MetadataWriterService: ") + line;
}

// FFmpeg, another process, wrote the data, so the file is opened again just to flush it. A
// read-only descriptor is enough, because fsync works on the file and not on what this descriptor
// wrote. The close stands first in the return expression so that it also runs after a failed
// fsync, and its own failure counts as well.
bool syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Where an embed's entry says the original is until the trash takes it.
QString keptAsideDetails(const QString& aside) {
    // The ordered JSON type keeps the keys as listed. For an aside at /films/a.old the text is
    // {"keptIn":"aside","kept":"/films/a.old"}.
    return QString::fromStdString(nlohmann::ordered_json{{"keptIn", "aside"}, {"kept", aside.toStdString()}}.dump());
}

// Drops the default entries of a step that the caller records itself.
FileChangeRecord closingOnly() {
    return FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt,
                            [](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                // The embed's entry is saved by `recordIn` in the inner step, so
                                // an entry left in this list would be a second one for the same
                                // change.
                                entries.clear();
                                return {};
                            },
                            false};
}

}  // namespace

MetadataWriterService::MetadataWriterService(LibraryDatabase& database, FfmpegLocator tools, ProcessRunner runner)
    : database_(database), tools_(std::move(tools)), runner_(runner) {}

// FFprobe prints one index per line for each stream, and the lines are counted, not parsed. The
// output "0\n1\n2\n" splits into four pieces, the last one empty, and gives 3. A successful run
// that prints nothing gives 0, which differs from the empty result of a failed run.
std::optional<int> MetadataWriterService::countStreams(const QString& path) const {
    const std::optional<QString> ffprobe = tools_.ffprobePath();
    if (!ffprobe) return std::nullopt;
    const ProcessResult result = runner_.run(
        ProcessRequest(*ffprobe,
                       QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=index"), QStringLiteral("-of"), QStringLiteral("csv=p=0")} +
                           localInput(path),
                       kEmbedProbeTimeLimit));
    if (!result.succeeded()) return std::nullopt;
    int count = 0;
    for (const QByteArray& line : result.standardOutput.split('\n')) {
        if (!line.trimmed().isEmpty()) ++count;
    }
    return count;
}

// Reads a single number such as "5400.042000" from the container, not from a stream. Text that is
// no number, such as the "N/A" FFprobe prints for an unknown length, gives an empty result.
std::optional<double> MetadataWriterService::durationSeconds(const QString& path) const {
    const std::optional<QString> ffprobe = tools_.ffprobePath();
    if (!ffprobe) return std::nullopt;
    const ProcessResult result = runner_.run(ProcessRequest(
        *ffprobe,
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0")} +
            localInput(path),
        kEmbedProbeTimeLimit));
    if (!result.succeeded()) return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(result.standardOutput).trimmed().toDouble(&ok);
    return ok ? std::optional(seconds) : std::nullopt;
}

bool MetadataWriterService::embedMetadata(const QString& requested, const EmbedTags& tags, std::stop_token stop) {
    const std::optional<QString> ffmpeg = tools_.ffmpegPath();
    if (!ffmpeg) {
        logEmbed(QStringLiteral("ffmpeg not found"));
        return false;
    }
    // From here on only the resolved spelling is used, so the reservation, the journal steps, the
    // swap and the entry name the same path.
    const QString path = resolveOnDiskCase(requested);
    if (!isPlainFileAt(path)) return false;
    const QString extension = dottedExtensionOf(QFileInfo(path).fileName());
    const std::optional<QString> muxer = muxerForExtension(extension);
    if (!muxer) {
        logEmbed(QStringLiteral("no muxer for %1").arg(extension));
        return false;
    }
    // Held in a local until the method returns, so it covers the FFmpeg run, the swap and the
    // closing of the journal step. Releasing it earlier would let a rename or conversion start on
    // the path in between.
    std::optional<TargetPathReservation> reservation = reserveTargetPath(path);
    if (!reservation) {
        logEmbed(QStringLiteral("%1 is being renamed or converted; keeping the original").arg(path));
        return false;
    }
    // The step stays open while the temporary copy exists, so that the next
    // start removes one a kill left behind.
    JournalledFileOp guard(database_, FileChangeOrigin{kEmbedRecordSource, std::nullopt, std::nullopt});
    // Source and target are the same path because the content changes and the name does not. The
    // body returns true only when the tagged copy has taken the video's name.
    const bool embedded = guard.take(kFileOpContent, path, path, std::nullopt, [&] {
        // The copy is made in the video's own folder because it later gets the video's name by a
        // rename, which cannot cross file systems.
        const auto copy = createPartialFile(QFileInfo(path).absolutePath(), {});
        if (!copy) {
            logEmbed(QStringLiteral("error: %1").arg(copy.error()));
            return false;
        }
        ProcessRequest request(*ffmpeg, embedArguments(path, tags, *muxer, *copy), kEmbedTimeLimit);
        // A stop request makes the run unsuccessful, so it takes the same path as an FFmpeg
        // failure: the copy is removed and the video is not touched.
        request.stopToken = stop;
        request.tracked = true;
        const ProcessResult result = runner_.run(request);
        bool placed = false;
        if (!result.succeeded()) {
            // A process that ran to its end explains itself on standard error. For any other
            // status the reason is in the runner's own message.
            logEmbed(result.status == ProcessStatus::Finished
                         ? QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(result.standardError)
                         : QStringLiteral("error: ") + result.errorMessage);
        } else {
            placed = placeTaggedCopy(path, *copy);
        }
        // After a successful swap the copy's name is gone, since the rename used it up. On the
        // failure paths it may or may not still exist, so it is looked for first. Whether the
        // removal works does not change the result.
        if (!placed && existsAtAll(*copy)) (void)removeFile(*copy);
        return placed;
    });
    // A journal step that cannot be closed is only a warning: the video already carries the new
    // tags, so the result stays true.
    if (embedded) {
        if (auto closed = guard.record(closingOnly()); !closed) {
            qWarning().noquote() << "Journal: could not close the embed of" << path << ":" << closed.error().message;
        }
    }
    return embedded;
}

// The checks run from probing to flushing, and each one returns before anything has been renamed.
// Up to the swap, giving up therefore costs no more than the copy, which the caller deletes.
bool MetadataWriterService::placeTaggedCopy(const QString& path, const QString& copy) {
    crashPoint("embed-after-copy");
    const std::optional<FileRecordFacts> before = fileRecordFacts(path);
    const std::optional<int> fileStreams = countStreams(path);
    const std::optional<int> copyStreams = countStreams(copy);
    // An unknown count on either side refuses the copy, because a loss could not be ruled out.
    // Extra streams are accepted: with 4 in the original, a copy with 4 or 5 passes and one with 3
    // does not.
    if (!fileStreams || !copyStreams || *copyStreams < *fileStreams) {
        logEmbed(QStringLiteral("tagged copy has %1 streams, original %2; keeping the original")
                     .arg(copyStreams ? QString::number(*copyStreams) : QStringLiteral("unknown"),
                          fileStreams ? QString::number(*fileStreams) : QStringLiteral("unknown")));
        return false;
    }
    const std::optional<double> fileLength = durationSeconds(path);
    const std::optional<double> copyLength = durationSeconds(copy);
    // Milder than the stream check: an original without a readable length skips the comparison,
    // since there is nothing to compare with. Once the original's length is known, the copy must
    // have one too. Lengths of 5400.0 s and 5399.2 s differ by 0.8 s and pass.
    if (fileLength && (!copyLength || std::abs(*copyLength - *fileLength) > kEmbedLengthTolerance)) {
        logEmbed(QStringLiteral("tagged copy is %1 s long, original %2 s; keeping the original")
                     .arg(copyLength ? QString::number(*copyLength) : QStringLiteral("unknown"))
                     .arg(*fileLength));
        return false;
    }
    // The data must reach the disk before the copy takes the video's name. Otherwise a power loss
    // after the rename could leave that name on a file with missing content.
    if (!syncToDisk(copy)) {
        logEmbed(QStringLiteral("error: the tagged copy could not be written to disk; keeping the original"));
        return false;
    }
    // Someone else's change of the file while FFmpeg read it wins.
    const std::optional<FileRecordFacts> now = fileRecordFacts(path);
    if (!before || !now || now->identity != before->identity || now->size != before->size) {
        logEmbed(QStringLiteral("%1 changed while it was tagged; keeping it as it is").arg(path));
        return false;
    }
    // The callbacks below capture `copy`, `path` and `entryId` by reference, which holds because
    // the swap runs them before this method returns.
    JournalledFileOp change(database_, FileChangeOrigin{kEmbedRecordSource, std::nullopt, std::nullopt});
    std::optional<qint64> entryId;
    SetAsideSwapSteps steps;
    steps.crashPrefix = "embed";
    steps.replacement = copy;
    // The step carries the entry's details, so that a kill before the record
    // still leaves the change recorded as what it was.
    steps.placeNew = [&](JournalledFileOp& op, const QString& aside) -> Result<QString> {
        // The entries that name the video (an earlier rename of it) know the
        // tagged copy by its stamp from now on.
        const RenameResult renamed = op.renameInPlaceOf(kFileOpTaggedCopy, copy, path, aside, keptAsideDetails(aside));
        if (renamed.outcome != RenameOutcome::Done) return tl::make_unexpected(renameFailureText(renamed, path));
        return path;
    };
    steps.recordIn = [&](DbSession& session, const SwappedFiles& swapped) -> DbResult<void> {
        // The original goes to the trash next; a kill before that leaves the
        // move to the next start.
        TrackRecordEntry entry = metadataEmbedEntry(
            path, kEmbedRecordSource, QDateTime::currentDateTimeUtc(),
            detailsAwaitingDisposal(keptAsideDetails(swapped.aside), swapped.aside, path, AsideDisposal::trash));
        if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        // Links two callbacks: `disposeOf` passes this id on, so the entry has to be recorded
        // before the original is disposed of. The id stays empty when saving fails.
        entryId = entry.id;
        return {};
    };
    // The trash move points the entry at the trashed original in its own record.
    steps.disposeOf = [&](const SwappedFiles& swapped) {
        auto trashed = writeTrashSidecar(database_, swapped.aside, libraryRootPathsOf(database_), path, std::nullopt,
                                         nullptr, entryId);
        // A failed trash move is only logged. The tagged copy is already in place, so the embed
        // still counts as done, and the log line says where the original is.
        if (!trashed) logEmbed(QStringLiteral("the original stays at %1: %2").arg(swapped.aside, trashed.error()));
        markDisposalDone(database_, entryId);
    };
    auto swapped = swapInPlaceOfSetAside(change, path, steps);
    if (!swapped) {
        const SwapError& error = swapped.error();
        // Only in this case is the original not back under its own name, so the log line has to
        // give the path where it waits.
        if (error.failure == SwapFailure::notPutBack)
            logEmbed(QStringLiteral("error: %1; the original waits at %2").arg(error.reason, error.aside));
        else
            logEmbed(QStringLiteral("error: %1; keeping the original").arg(error.reason));
        return false;
    }
    // Unrecorded, the set-aside step stays open and the next start sends the
    // original to the trash.
    if (!swapped->recorded)
        logEmbed(QStringLiteral("error: the change could not be recorded: %1").arg(swapped->recordError));
    // Also reached when recording failed, because the result tells whether the file at `path`
    // carries the tags, not whether the change was recorded.
    return true;
}

}  // namespace vlx
