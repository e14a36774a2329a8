/*
 * Ties the file move or rewrite of an undo to the Track Record entries it puts back, and marks
 * those entries undone. The entry ids travel as JSON in the journal step's details, so a step
 * found again after a crash still tells which entries it was undoing. undoStepRecord and
 * undoRewriteRecord supply the marking as a callback, while recordUndoStep and
 * closeRecoveredRewrite take a journal entry and mark and close it in one transaction. All four
 * end in markEntryReverted, so an entry marked twice keeps its first time.
 */
#include "app/track_record/undo_step.h"

#include "app/db/library_database.h"
#include "app/db/sql_value.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/rename_records.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

namespace vlx {
namespace {

// Both keys are stored in journal rows: a changed spelling would leave steps already written
// unrecognised.
constexpr const char* kUndoOf = "undoOf";
constexpr const char* kUndoAlso = "undoAlso";

}  // namespace

FileOpIntent undoStepIntent(const TrackRecordEntry& entry, const QString& current, const QString& target) {
    FileOpIntent intent;
    intent.op = QString(kFileOpMove);
    intent.source = current;
    intent.target = target;
    // Origin and details come from the helpers that a JournalledFileOp caller uses too, so both
    // routes describe the step alike. The step joins the batch of the entry it undoes and carries
    // no item id.
    const FileChangeOrigin origin = undoStepOrigin(entry);
    intent.recordSource = origin.recordSource;
    intent.batchId = origin.batchId;
    intent.itemId = origin.itemId;
    intent.details = undoStepDetails(entry);
    return intent;
}

FileChangeOrigin undoStepOrigin(const TrackRecordEntry& entry) {
    return FileChangeOrigin{QStringLiteral("Undo"), entry.batchId, std::nullopt};
}

QString undoStepDetails(const TrackRecordEntry& entry) {
    return undoStepDetails(entry.id);
}

QString undoStepDetails(qint64 entryId) {
    return QString::fromStdString(nlohmann::ordered_json{{kUndoOf, entryId}}.dump());
}

FileChangeRecord undoStepRecord(qint64 entryId) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return FileChangeRecord{now, std::nullopt,
                            [entryId, now](DbSession& session, std::vector<TrackRecordEntry>& entries) {
                                // The entry put back is marked, not a new one written.
                                entries.clear();
                                return markEntryReverted(session, entryId, now);
                            }};
}

// The ids {5, 8, 9} become {"undoOf":5,"undoAlso":[8,9]}. A single id gives the same text as the
// one-entry overload, and an empty list writes 0 as the id.
QString undoStepDetails(const std::vector<qint64>& entryIds) {
    nlohmann::ordered_json details{{kUndoOf, entryIds.empty() ? 0 : entryIds.front()}};
    if (entryIds.size() > 1) details[kUndoAlso] = std::vector<qint64>(entryIds.begin() + 1, entryIds.end());
    return QString::fromStdString(details.dump());
}

std::vector<qint64> entriesUndoneBy(const std::optional<QString>& stepDetails) {
    const std::optional<qint64> first = entryUndoneBy(stepDetails);
    if (!first) return {};
    std::vector<qint64> ids{*first};
    // This second parse needs no check of its own: entryUndoneBy has just found an object with an
    // integer id in the same text.
    const auto details = nlohmann::ordered_json::parse(stepDetails->toStdString(), nullptr, false);
    const auto also = details.find(kUndoAlso);
    if (also == details.end() || !also->is_array()) return ids;
    for (const auto& id : *also) {
        // An element that is not an integer is passed over, and the other ids still count.
        if (id.is_number_integer()) ids.push_back(id.get<qint64>());
    }
    return ids;
}

FileChangeRecord undoRewriteRecord(std::vector<qint64> entryIds) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return FileChangeRecord{now, std::nullopt,
                            [ids = std::move(entryIds), now](DbSession& session,
                                                             std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                entries.clear();
                                // The first failure ends the loop and is handed to the caller.
                                // Every id gets the same time, taken when the record was built.
                                for (const qint64 id : ids) {
                                    if (auto marked = markEntryReverted(session, id, now); !marked) return marked;
                                }
                                return {};
                            },
                            false};
}

// A step whose details name no entry skips the marking but still has its stamps renewed and is
// closed.
DbResult<void> closeRecoveredRewrite(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const std::vector<qint64> undone = entriesUndoneBy(step.details);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto renewed = renewStampsOfRecoveredStepIn(session, step); !renewed) return renewed;
            for (const qint64 id : undone) {
                if (auto marked = markEntryReverted(session, id, now); !marked) return marked;
            }
            return markFileOpsDone(session, {step.id});
        });
    });
}

std::optional<qint64> entryUndoneBy(const std::optional<QString>& stepDetails) {
    if (!stepDetails) return std::nullopt;
    const auto details = nlohmann::ordered_json::parse(stepDetails->toStdString(), nullptr, false);
    // Text that does not parse yields a discarded value instead of an exception, and that is no
    // object. The key must be checked before it is read, since operator[] on a const object is
    // undefined for a missing key.
    if (!details.is_object() || !details.contains(kUndoOf) || !details[kUndoOf].is_number_integer()) {
        return std::nullopt;
    }
    return details[kUndoOf].get<qint64>();
}

DbResult<void> markEntryReverted(DbSession& session, qint64 entryId, const QDateTime& when) {
    const std::vector<TableChange> changes{{QStringLiteral("track_record_entries"), TableChangeKind::Update}};
    // An entry already undone, or an id with no row, matches nothing, and the update still
    // succeeds. That lets a recovered step be marked again without harm.
    return session.execute("UPDATE track_record_entries SET reverted_at = ? WHERE id = ? AND reverted_at IS NULL",
                           {toSqlValue(when), entryId}, changes);
}

DbResult<void> recordUndoStep(LibraryDatabase& database, qint64 entryId, const FileOpJournalEntry& step) {
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto followed = followRenameInLibraryIn(session, step.sourcePath, step.targetPath); !followed)
                return followed;
            if (auto renewed = renewStampsOfRecoveredStepIn(session, step); !renewed) return renewed;
            if (auto marked = markEntryReverted(session, entryId, QDateTime::currentDateTimeUtc()); !marked) {
                return marked;
            }
            // Closing comes last, so any earlier error returns before the step is marked done.
            return markFileOpsDone(session, {step.id});
        });
    });
}

}  // namespace vlx
