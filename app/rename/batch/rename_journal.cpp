#include "app/rename/batch/rename_journal.h"

#include "app/db/file_op_journal.h"

namespace vlx {

namespace {

class LibraryRenameJournal final : public RenameJournal {
public:
    explicit LibraryRenameJournal(LibraryDatabase& database) : database_(database) {}

    DbResult<qint64> intent(const RenameJournalStep& step) override {
        return journalFileOpIntent(
            database_, FileOpIntent{step.op, step.source, step.target, QStringLiteral("Switching Yard"), step.batchId,
                                    step.itemId, step.details});
    }
    DbResult<void> markDone(DbSession& session, const QList<qint64>& ids) override {
        return markFileOpsDone(session, ids);
    }
    DbResult<void> markAborted(const QList<qint64>& ids) override { return markFileOpsAborted(database_, ids); }

private:
    LibraryDatabase& database_;
};

}  // namespace

std::shared_ptr<RenameJournal> libraryRenameJournal(LibraryDatabase& database) {
    return std::make_shared<LibraryRenameJournal>(database);
}

}  // namespace vlx
