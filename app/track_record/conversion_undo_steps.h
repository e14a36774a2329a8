#pragma once

// The undo of a conversion that replaced its original is one journalled
// change of two steps (the converted file into the trash, the original back
// from where it was kept) recorded together. The trash step carries what the
// whole undo is, so that the start after a kill between the steps finishes
// the undo or puts the converted file back.

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

struct ConversionUndoFacts {
    std::vector<qint64> undone;  // the conversion first, then the entry that held its original
    QString converted;           // where the converted file was
    QString original;            // where the original goes back to
    QString kept;                // where the original was kept
    bool keptInTrash = false;
    std::optional<qint64> keptRecordOf;  // the entry the kept original's register row names
    qint64 keptSize = -1;                // the kept original's size as the undo began
};

// The member the converted file's trash step holds, and its reader (none for
// any other step).
nlohmann::ordered_json conversionUndoStepFacts(const ConversionUndoFacts& facts);
std::optional<ConversionUndoFacts> conversionUndoFactsOf(const std::optional<QString>& stepDetails);

// How the steps of a change that tells nothing new are recorded: they close
// (with the open steps `alsoClosed`), no entry is written, no row moves.
FileChangeRecord stepsOnlyRecord(const QList<qint64>& alsoClosed = {});

// Once the original is back: its trash note (kept in the trash) and its
// emptied "_originals" folder go.
void tidyKeptPlace(const ConversionUndoFacts& facts);

// The records of the finished undo, in the caller's transaction: the library
// rows of the converted file describe the original again, the kept
// original's register row goes and the entries are marked undone.
DbResult<void> recordConversionUndoIn(DbSession& session, const ConversionUndoFacts& facts, const QDateTime& when);

// At start-up, a converted file's trash step of such an undo that the disk
// shows done: when the original is back, the undo is recorded; when it is
// still where it was kept and its name is free, it is moved back as the rest
// of the undo; otherwise the converted file comes back out of the trash and
// the entries stay. The trash step closes with that record. Nothing for any
// other step. Blocking.
std::optional<DbResult<void>> settleCutOffConversionUndo(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
