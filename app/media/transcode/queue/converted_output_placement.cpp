#include "app/media/transcode/queue/converted_output_placement.h"

#include "app/db/file_op_journal.h"
#include "app/rename/journalled/journalled_file_op.h"
#include "app/rename/originals/preserved_originals_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <functional>

namespace vlx {

namespace {

FileChangeOrigin originOfConversion(const TranscodeJob& job) {
    return {jobSourceLabel(job), std::nullopt, job.dbId};
}

// One Track Record entry of a conversion, as the conversion undo reads it:
// from the original, with its own type and details.
void describeEntry(std::vector<TrackRecordEntry>& entries, const QString& target, const QString& changeType,
                   const QString& original, const nlohmann::ordered_json& details) {
    for (TrackRecordEntry& entry : entries) {
        if (entry.targetPath != target) continue;
        entry.changeType = changeType;
        entry.sourcePath = original;
        entry.originalFileName = QFileInfo(original).fileName();
        entry.sourceDirectory = QFileInfo(original).path();
        entry.details = QString::fromStdString(details.dump());
    }
}

nlohmann::ordered_json conversionDetails(const TranscodeJob& job) {
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    details["schemaVersion"] = 1;
    if (job.dbId) details["jobId"] = *job.dbId;
    return details;
}

// The converted file never joins the library through these steps: the rows
// of the original follow it in the records of the finished job.
FileChangeRecord conversionRecord(std::function<void(std::vector<TrackRecordEntry>&)> describe) {
    FileChangeRecord record;
    record.changedAt = QDateTime::currentDateTime();
    record.followLibrary = false;
    record.also = [describe = std::move(describe)](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        describe(entries);
        return {};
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

Result<PlacedOutput> placeNewVersion(LibraryDatabase& database, const ConvertedOutput& output) {
    JournalledFileOp change(database, originOfConversion(output.job));
    const Result<QString> placed = renameIntoFreeName(change, output.workPath, output.targetPath);
    if (!placed) return tl::make_unexpected(placed.error());
    nlohmann::ordered_json details = conversionDetails(output.job);
    if (output.job.hdrLost) details["hdrLost"] = true;
    const FileChangeRecord record = conversionRecord([&](std::vector<TrackRecordEntry>& entries) {
        describeEntry(entries, *placed, QStringLiteral("transcode-create"), output.originalPath, details);
    });
    if (const DbResult<void> recorded = change.record(record); !recorded) {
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
    nlohmann::ordered_json details = conversionDetails(output.job);
    details["keptIn"] = "archive";
    details["kept"] = kept->toStdString();
    if (output.job.hdrLost) details["hdrLost"] = true;
    const FileChangeRecord record = conversionRecord([&](std::vector<TrackRecordEntry>& entries) {
        describeEntry(entries, *kept, QStringLiteral("transcode-archive-original"), output.originalPath,
                      nlohmann::ordered_json::object({{"schemaVersion", 1}}));
        describeEntry(entries, *placed, QStringLiteral("transcode-replace"), output.originalPath, details);
    });
    if (const DbResult<void> recorded = change.record(record); !recorded) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: the replace of %1 is not recorded yet: %2")
                                    .arg(output.originalPath, recorded.error().message);
    }
    return PlacedOutput{*placed, *kept};
}

}  // namespace vlx
