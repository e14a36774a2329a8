#include "app/media/transcode/queue/converted_output_placement.h"

#include "app/db/file_op_journal.h"
#include "app/rename/journalled/journalled_file_op.h"
#include "app/rename/originals/preserved_originals_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

FileChangeOrigin originOfConversion(const TranscodeJob& job) {
    return {jobSourceLabel(job), std::nullopt, job.dbId};
}

// The converted file never joins the library through these steps: the rows
// of the original follow it in the records of the finished job.
FileChangeRecord conversionRecord() {
    FileChangeRecord record;
    record.changedAt = QDateTime::currentDateTime();
    record.followLibrary = false;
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

Result<PlacedOutput> placeNewVersion(LibraryDatabase& database, const ConvertedOutput& output) {
    JournalledFileOp change(database, originOfConversion(output.job));
    const Result<QString> placed = renameIntoFreeName(change, output.workPath, output.targetPath);
    if (!placed) return tl::make_unexpected(placed.error());
    if (const DbResult<void> recorded = change.record(conversionRecord()); !recorded) {
        // The step stays open in the journal: the next start records it.
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: the new version at %1 is not recorded yet: %2")
                                    .arg(*placed, recorded.error().message);
    }
    return PlacedOutput{*placed, std::nullopt};
}

Result<PlacedOutput> keepOriginalBesideAndReplace(LibraryDatabase& database, const ConvertedOutput& output) {
    JournalledFileOp change(database, originOfConversion(output.job));
    const Result<QString> kept =
        moveIntoOriginalsFolder(change, output.originalPath, QFileInfo(output.originalPath).fileName());
    if (!kept) {
        return tl::make_unexpected(
            QStringLiteral("Kept your original: it could not be set aside (%1), so the converted copy was not put in "
                           "its place.")
                .arg(kept.error()));
    }
    const Result<QString> placed = renameIntoFreeName(change, output.workPath, output.targetPath);
    if (!placed) {
        const RenameResult back = change.putBack();
        if (back.outcome != RenameOutcome::Done) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: the original stays at %1 for now: %2")
                                        .arg(*kept, back.message);
        }
        return tl::make_unexpected(placed.error());
    }
    if (const DbResult<void> recorded = change.record(conversionRecord()); !recorded) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: the replace of %1 is not recorded yet: %2")
                                    .arg(output.originalPath, recorded.error().message);
    }
    return PlacedOutput{*placed, *kept};
}

}  // namespace vlx
