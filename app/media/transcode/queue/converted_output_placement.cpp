#include "app/media/transcode/queue/converted_output_placement.h"

#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace vlx {

namespace {

FileChangeOrigin originOfConversion(const TranscodeJob& job) {
    return {jobSourceLabel(job), std::nullopt, job.dbId};
}

// One Track Record entry of a conversion, as the conversion undo reads it:
// from the original, with its own type and details.
void describeEntry(std::vector<TrackRecordEntry>& entries, const QString& target, const QString& changeType,
                   const QString& original, const std::optional<QString>& details) {
    for (TrackRecordEntry& entry : entries) {
        if (entry.targetPath != target) continue;
        entry.changeType = changeType;
        entry.sourcePath = original;
        entry.originalFileName = QFileInfo(original).fileName();
        entry.sourceDirectory = QFileInfo(original).path();
        entry.details = details;
    }
}

// The converted file never joins the library through these steps: the rows
// of the original follow it in the records of the finished job. The job's
// row is completed in the same transaction.
FileChangeRecord conversionRecord(const TranscodeJob& job, std::function<void(std::vector<TrackRecordEntry>&)> describe) {
    FileChangeRecord record;
    record.changedAt = QDateTime::currentDateTime();
    record.followLibrary = false;
    record.also = [&job, describe = std::move(describe)](DbSession& session,
                                                         std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        describe(entries);
        return markJobCompletedIn(session, job);
    };
    return record;
}

// Gives the work file the first free name from `target` on, never replacing
// anything. The name it took, or why it stayed.
Result<QString> renameIntoFreeName(JournalledFileOp& change, const QString& workPath, const QString& target) {
    QString candidate = findFreeFileName(target);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const RenameResult renamed = change.rename(kFileOpRename, workPath, candidate);
        if (renamed.outcome == RenameOutcome::Done) return candidate;
        if (renamed.outcome != RenameOutcome::Taken) {
            return tl::make_unexpected(QStringLiteral("The converted file could not be put in place: %1")
                                           .arg(renamed.message));
        }
        candidate = findFreeFileName(target);
    }
    return tl::make_unexpected(
        QStringLiteral("Every free name beside \"%1\" was taken while the converted file was put in place.")
            .arg(QFileInfo(target).fileName()));
}

}  // namespace

Result<QString> placeNewVersion(LibraryDatabase& database, const ConvertedOutput& output) {
    JournalledFileOp change(database, originOfConversion(output.job));
    const Result<QString> placed = renameIntoFreeName(change, output.workPath, output.targetPath);
    if (!placed) return tl::make_unexpected(placed.error());
    const std::optional<QString> details = transcodeCreateDetails(output.job);
    const FileChangeRecord record = conversionRecord(output.job, [&](std::vector<TrackRecordEntry>& entries) {
        describeEntry(entries, *placed, kTranscodeCreate, output.originalPath, details);
    });
    if (const DbResult<void> recorded = change.record(record); !recorded) {
        // The step stays open in the journal: the next start records it.
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: the new version at %1 is not recorded yet: %2")
                                    .arg(*placed, recorded.error().message);
    }
    return *placed;
}

}  // namespace vlx
