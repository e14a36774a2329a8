#include "app/trash/originals/originals_restore_step.h"

#include "app/core/clock.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/originals/originals_audit.h"
#include "app/trash/originals/restored_library_rows.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

nlohmann::ordered_json stepObject(const std::optional<QString>& details) {
    if (!details) return nlohmann::ordered_json::object();
    auto parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::ordered_json::object();
}

DbResult<void> closeStep(LibraryDatabase& database, qint64 id, bool done) {
    return database.run(
        [&](DbSession& session) { return done ? markFileOpsDone(session, {id}) : markFileOpsAborted(session, {id}); });
}

// The file that stepped aside for a copy goes to the trash under its place's
// name, as the restore would have sent it (or further, while the trash is off).
bool trashSetAside(LibraryDatabase& database, const QString& aside, const QString& place,
                   const std::optional<QString>& batchId) {
    if (!fileIdentity(aside)) return true;
    TrashMoveOptions options;
    options.batchId = batchId.value_or(QString());
    options.originalPath = place;
    options.source = originalsRestoreSource();
    return moveToTrash(database, aside, options).has_value();
}

// Whether the replacement named in a set-aside step took a name since: a
// later step of the journal that moved it left its file at that step's
// target. (A replacement still under the program's temporary name may have
// gone with the start's sweep of such files; that is no placing.)
bool replacementPlaced(LibraryDatabase& database, const FileOpJournalEntry& step, const QString& replacement) {
    const auto placers = database.run([&](DbSession& session) {
        return selectWhere<FileOpJournal>(session, "WHERE source_path = ? AND id > ? AND phase <> 'aborted'",
                                          {replacement, step.id});
    });
    if (!placers) return false;
    for (const FileOpJournalEntry& placer : *placers) {
        // Told by the one identity rule, so a drive plugged back under
        // another device number still shows the replacement in its place.
        const std::optional<FileIdentity> placed = journalledSource(placer);
        if (placed && lastingFileIdentity(placer.targetPath) == placed) return true;
    }
    return false;
}

DbResult<void> recordRecoveredSetAside(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const nlohmann::ordered_json details = stepObject(step.details);
    // Its way back, cut off after it took its place: nothing more to do.
    if (details.value("putBack", false)) return closeStep(database, step.id, true);
    // The replacement took the original's place (under the same name or
    // another): the change happened, and the original goes on to the trash
    // rather than stand beside it.
    const bool replaced =
        details.contains("replacedBy") && details["replacedBy"].is_string() &&
        replacementPlaced(database, step, QString::fromStdString(details["replacedBy"].get<std::string>()));
    JournalledFileOp back(database, FileChangeOrigin{step.recordSource, step.batchId, step.itemId});
    if (!replaced && back.rename(kFileOpSetAside, step.targetPath, step.sourcePath, putBackStepDetails()).outcome ==
                         RenameOutcome::Done) {
        if (auto closed = back.record(unrecordedChange()); !closed) return closed;
        return closeStep(database, step.id, false);
    }
    if (!trashSetAside(database, step.targetPath, step.sourcePath, step.batchId))
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("the file set aside as \"%1\" could not go to the trash").arg(step.targetPath));
    return closeStep(database, step.id, true);
}

// An original moved away for a replacement, with nothing recorded yet. Cut
// off before the replacement took its place, the move is undone: the
// original gets its name back and the replacement is made again. Its way
// back, cut off after it took place, has nothing left to do.
std::optional<DbResult<void>> recordRecoveredArchiveForReplacement(LibraryDatabase& database,
                                                                   const FileOpJournalEntry& step) {
    const nlohmann::ordered_json details = stepObject(step.details);
    if (details.value("putBack", false)) return closeStep(database, step.id, true);
    if (!details.contains("replacedBy") || !details["replacedBy"].is_string()) return std::nullopt;
    // The replacement left its own name only by taking the original's place.
    if (!fileIdentity(QString::fromStdString(details["replacedBy"].get<std::string>()))) return std::nullopt;
    JournalledFileOp back(database, FileChangeOrigin{step.recordSource, step.batchId, step.itemId});
    MoveStepFacts facts;
    facts.videoDetails = putBackStepDetails();
    if (auto moved = back.move(step.targetPath, step.sourcePath, facts, false); !moved) {
        qWarning().noquote() << QStringLiteral("Recovery: %1 stays at %2, where its entry says it is (%3)")
                                    .arg(step.sourcePath, step.targetPath, moved.error().message);
        return std::nullopt;
    }
    if (auto closed = back.record(unrecordedChange()); !closed) return closed;
    return closeStep(database, step.id, false);
}

DbResult<void> recordRecoveredRestore(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const std::optional<OriginalRestoreFacts> facts = originalRestoreFactsOf(step.details);
    if (!facts) return dbFailure(DbError::Kind::Failed, QStringLiteral("the restore's details cannot be read"));
    if (facts->aside && !trashSetAside(database, *facts->aside, step.targetPath, step.batchId))
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("the file set aside as \"%1\" could not go to the trash").arg(*facts->aside));
    TrackRecordEntry entry =
        originalRestoreEntry(step.sourcePath, step.targetPath, step.batchId.value_or(QString()), step.createdAt, true);
    auto recorded = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            if (auto dropped = deletePreservedOriginal(session, facts->rowId); !dropped)
                return tl::make_unexpected(dropped.error());
            return markFileOpsDone(session, {step.id});
        });
    });
    if (!recorded) return recorded;
    refreshRestoredLibraryRows(database, step.targetPath);
    recordOriginalsAudit(database, SystemClock::instance(), QStringLiteral("preserved_original_restore"),
                         step.targetPath,
                         nlohmann::ordered_json{{"id", facts->rowId},
                                                {"source_feature", facts->sourceFeature.toStdString()},
                                                {"preserved_path", step.sourcePath.toStdString()},
                                                {"recovered", true}});
    return {};
}

}  // namespace

QString originalsRestoreSource() {
    return QStringLiteral("Preserved originals");
}

QString originalRestoreStepDetails(const OriginalRestoreFacts& facts) {
    nlohmann::ordered_json details{{"rowId", facts.rowId}, {"sourceFeature", facts.sourceFeature.toStdString()}};
    if (facts.aside) details["aside"] = facts.aside->toStdString();
    return QString::fromStdString(details.dump());
}

std::optional<OriginalRestoreFacts> originalRestoreFactsOf(const std::optional<QString>& stepDetails) {
    const nlohmann::ordered_json details = stepObject(stepDetails);
    if (!details.contains("rowId") || !details["rowId"].is_number_integer()) return std::nullopt;
    OriginalRestoreFacts facts;
    facts.rowId = details["rowId"].get<qint64>();
    if (details.contains("sourceFeature") && details["sourceFeature"].is_string())
        facts.sourceFeature = QString::fromStdString(details["sourceFeature"].get<std::string>());
    if (details.contains("aside") && details["aside"].is_string())
        facts.aside = QString::fromStdString(details["aside"].get<std::string>());
    return facts;
}

QString archivedForReplacementStepDetails(const QString& replacement) {
    return QString::fromStdString(nlohmann::ordered_json{{"replacedBy", replacement.toStdString()}}.dump());
}

bool archivedForReplacement(const std::optional<QString>& stepDetails) {
    const nlohmann::ordered_json details = stepObject(stepDetails);
    return details.contains("replacedBy") && details["replacedBy"].is_string();
}

QString putBackStepDetails() {
    return QStringLiteral(R"({"putBack":true})");
}

TrackRecordEntry originalRestoreEntry(const QString& preservedPath, const QString& originalPath, const QString& batchId,
                                      const QDateTime& changedAt, bool recovered) {
    TrackRecordEntry entry;
    entry.sourcePath = preservedPath;
    entry.targetPath = originalPath;
    entry.originalFileName = fileNameOf(preservedPath);
    entry.newFileName = fileNameOf(originalPath);
    entry.sourceDirectory = QFileInfo(preservedPath).path();
    entry.changedAt = changedAt;
    entry.source = originalsRestoreSource();
    entry.changeType = QStringLiteral("move");
    entry.details = recovered ? QStringLiteral(R"({"preservedOriginalRestore":true,"recovered":true})")
                              : QStringLiteral(R"({"preservedOriginalRestore":true})");
    entry.batchId = batchId;
    return entry;
}

FileChangeRecord unrecordedChange() {
    return FileChangeRecord{QDateTime::currentDateTime(), std::nullopt,
                            [](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                entries.clear();
                                return {};
                            },
                            false};
}

std::optional<DbResult<void>> recordRecoveredOriginalsStep(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op == kFileOpSetAside) return recordRecoveredSetAside(database, step);
    if (step.op == kFileOpOriginalRestore) return recordRecoveredRestore(database, step);
    if (step.op == kFileOpMove) return recordRecoveredArchiveForReplacement(database, step);
    return std::nullopt;
}

}  // namespace vlx
