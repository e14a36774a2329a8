#pragma once

#include "app/db/db_error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vlx {

class DbSession;
class LibraryDatabase;

// One disk step of a rename run, written down before the step is taken.
struct RenameJournalStep {
    QString op;  // "rename" for the video, "sidecar" for a file that follows it
    QString source;
    QString target;
    QString batchId;
    std::optional<qint64> itemId;
    std::optional<QString> details;  // JSON text of the step's Track Record details
};

// Where a rename run writes what it is about to do to a file, so that a step
// whose record never got written is finished or undone at the next start.
class RenameJournal {
public:
    virtual ~RenameJournal() = default;
    // Durable before it returns; gives the step's id.
    virtual DbResult<qint64> intent(const RenameJournalStep& step) = 0;
    // Many steps durable together before it returns (all or none); gives
    // their ids in list order. By default one `intent` after another.
    virtual DbResult<QList<qint64>> intents(const QList<RenameJournalStep>& steps);
    // Inside the transaction that writes the steps' Track Record entries.
    virtual DbResult<void> markDone(DbSession& session, const QList<qint64>& ids) = 0;
    // The disk steps did not happen.
    virtual DbResult<void> markAborted(const QList<qint64>& ids) = 0;
};

// The journal of file operations in the library database.
std::shared_ptr<RenameJournal> libraryRenameJournal(LibraryDatabase& database);

}  // namespace vlx
