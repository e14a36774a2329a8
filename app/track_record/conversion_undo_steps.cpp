/*
 * Carries a conversion's undo through an interruption by writing its facts as JSON for the trash
 * step and reading them back at start-up. settleCutOffConversionUndo trusts the disk over the
 * journal: where the original, the kept file and the converted file now lie decides whether to
 * record, finish or reverse the undo. File moves come before the database writes, and the trash
 * step is closed together with the records, so a failed write leaves a step that can be settled
 * again.
 */
#include "app/track_record/conversion_undo_steps.h"

#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"
#include "app/trash/trash_step_recovery.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

constexpr const char* kConversionUndo = "conversionUndo";

std::optional<QString> textOf(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The records of a change whose own writes say everything: no new entry, and
// the library rows left to `also`.
FileChangeRecord undoRecord(const ConversionUndoFacts& facts, const QList<qint64>& alsoClosed) {
    // One timestamp serves both the record and the reverted marks. The lambda runs after this
    // function has returned, when the change is recorded, so it must capture facts and ids by
    // value.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    FileChangeRecord record{now, std::nullopt, {}, false};
    record.also = [facts, alsoClosed, now](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        if (auto written = recordConversionUndoIn(session, facts, now); !written) return written;
        return markFileOpsDone(session, alsoClosed);
    };
    return record;
}

// Tells a finished move from one that never happened: the kept place must be empty and a plain
// file must stand at the original path. The size guards against another file that has taken the
// name: with keptSize 700, a 500-byte file there gives false. A negative keptSize means the size
// is unknown and skips that check.
bool originalIsBack(const ConversionUndoFacts& facts) {
    if (existsAtAll(facts.kept) || !isPlainFileAt(facts.original)) return false;
    return facts.keptSize < 0 || QFileInfo(facts.original).size() == facts.keptSize;
}

}  // namespace

FileChangeRecord stepsOnlyRecord(const QList<qint64>& alsoClosed) {
    FileChangeRecord record{QDateTime::currentDateTimeUtc(), std::nullopt, {}, false};
    record.also = [alsoClosed](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return markFileOpsDone(session, alsoClosed);
    };
    return record;
}

nlohmann::ordered_json conversionUndoStepFacts(const ConversionUndoFacts& facts) {
    nlohmann::ordered_json undo{{"undone", facts.undone},
                                {"converted", facts.converted.toStdString()},
                                {"original", facts.original.toStdString()},
                                {"kept", facts.kept.toStdString()},
                                {"keptInTrash", facts.keptInTrash},
                                {"keptSize", facts.keptSize}};
    // Left out when unset, so the reader finds no member and leaves the optional empty.
    if (facts.keptRecordOf) undo["keptRecordOf"] = *facts.keptRecordOf;
    return nlohmann::ordered_json{{kConversionUndo, undo}};
}

// Unparsable text gives a discarded value instead of an exception, which then fails the is_object
// test. Missing paths or ids make the whole result empty, since a partial undo could not be
// settled.
std::optional<ConversionUndoFacts> conversionUndoFactsOf(const std::optional<QString>& stepDetails) {
    if (!stepDetails) return std::nullopt;
    const auto details = nlohmann::ordered_json::parse(stepDetails->toStdString(), nullptr, false);
    if (!details.is_object() || !details.contains(kConversionUndo) || !details[kConversionUndo].is_object())
        return std::nullopt;
    const nlohmann::ordered_json& undo = details[kConversionUndo];
    ConversionUndoFacts facts;
    const auto undone = undo.find("undone");
    // An empty list is refused because settleCutOffConversionUndo takes undone.front() for the
    // step details.
    if (undone == undo.end() || !undone->is_array() || undone->empty()) return std::nullopt;
    for (const auto& id : *undone) {
        if (!id.is_number_integer()) return std::nullopt;
        facts.undone.push_back(id.get<qint64>());
    }
    const auto converted = textOf(undo, "converted");
    const auto original = textOf(undo, "original");
    const auto kept = textOf(undo, "kept");
    if (!converted || !original || !kept) return std::nullopt;
    facts.converted = *converted;
    facts.original = *original;
    facts.kept = *kept;
    facts.keptInTrash = undo.value("keptInTrash", false);
    // A missing size becomes -1, which turns off the size comparison in originalIsBack.
    facts.keptSize = undo.value("keptSize", qint64{-1});
    const auto keptRecordOf = undo.find("keptRecordOf");
    if (keptRecordOf != undo.end() && keptRecordOf->is_number_integer()) facts.keptRecordOf = keptRecordOf->get<qint64>();
    return facts;
}

void tidyKeptPlace(const ConversionUndoFacts& facts) {
    // While anything still lies at the kept path, its note and folder stay with it.
    if (existsAtAll(facts.kept)) return;
    if (facts.keptInTrash) removeTrashNote(facts.kept);
    removeEmptyArchiveFolder(facts.kept);
}

// Call this only once the original is back on disk, because its size is read there and stored in
// the library rows. The register row is kept as long as the kept file still exists. The first
// error returns at once, leaving the caller's transaction to deal with the earlier writes.
DbResult<void> recordConversionUndoIn(DbSession& session, const ConversionUndoFacts& facts, const QDateTime& when) {
    if (auto pointed = repointConvertedRowsIn(session, facts.converted, facts.original,
                                              QFileInfo(facts.original).size());
        !pointed)
        return pointed;
    if (!existsAtAll(facts.kept)) {
        if (auto removed = deletePreservedOriginalsOf(session, facts.keptRecordOf, facts.kept); !removed)
            return tl::make_unexpected(removed.error());
    }
    for (const qint64 id : facts.undone) {
        if (auto marked = markEntryReverted(session, id, when); !marked) return marked;
    }
    return {};
}

// An empty optional means the step is not one of these undos, while a contained error means it is
// but could not be settled. The order of the cases matters: the original being back is tested
// first, then whether it can still be moved, and the converted file is restored only when neither
// leads to an end.
std::optional<DbResult<void>> settleCutOffConversionUndo(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op != kFileOpTrash) return std::nullopt;
    const std::optional<ConversionUndoFacts> facts = conversionUndoFactsOf(step.details);
    if (!facts) return std::nullopt;
    const QString& trashed = step.targetPath;
    const FileChangeOrigin origin{step.recordSource, step.batchId, std::nullopt};

    // The original took its name again before the kill: only the records are missing.
    if (originalIsBack(*facts)) {
        if (auto written = writeMissingTrashNote(step); !written) return written;
        tidyKeptPlace(*facts);
        return database.run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (auto recorded = recordConversionUndoIn(session, *facts, QDateTime::currentDateTimeUtc());
                    !recorded)
                    return recorded;
                return markFileOpsDone(session, {step.id});
            });
        });
    }
    // The original is still kept and its place free: the rest of the undo.
    if (isPlainFileAt(facts->kept) && !existsAtAll(facts->original)) {
        if (auto written = writeMissingTrashNote(step); !written) return written;
        JournalledFileOp rest(database, origin);
        // A conversion may have kept the file name, as when film.mkv replaced film.mkv. The move
        // back then refills the path that the trash step emptied, so the trashed file is passed as
        // the one being replaced; for film.avi and film.mkv nothing is passed.
        const bool samePlace = canonicalPathOf(facts->converted) == canonicalPathOf(facts->original);
        const std::optional<QString> refused =
            takeKeptFileBack(rest, undoStepDetails(facts->undone.front()), facts->kept, facts->original,
                             samePlace ? std::optional(trashed) : std::nullopt);
        if (!refused) {
            tidyKeptPlace(*facts);
            // The trash step was journalled before this start and is not one of the steps of
            // `rest`, so its id is passed to be closed with them.
            return rest.record(undoRecord(*facts, {step.id}));
        }
        // A refusal does not end the settling: control falls through to bringing the converted
        // file back.
        qWarning().noquote() << "Recovery: the original" << facts->kept << "could not be put back:" << *refused;
    }
    // The undo cannot go on: the converted file takes its place again.
    JournalledFileOp back(database, origin);
    if (!existsAtAll(facts->converted) &&
        back.rename(kFileOpTrashRestore, trashed, facts->converted, trashRestoreStepDetails({nullptr, std::nullopt}))
                .outcome == RenameOutcome::Done) {
        (void)removeFile(trashed + kTrashSidecarSuffix);
        return back.record(stepsOnlyRecord({step.id}));
    }
    qWarning().noquote() << "Recovery: the converted file stays in the trash at" << trashed;
    // Reached when the converted file's place is occupied or the rename failed; the step is then
    // recorded as an ordinary trash step.
    return recordRecoveredTrashStep(database, step);
}

}  // namespace vlx
