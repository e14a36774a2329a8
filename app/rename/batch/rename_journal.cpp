/*
 * Writes rename steps to the library's file operation journal by turning each into a
 * `FileOpIntent`. The base class also gets its step-by-step `intents` here, which the library's
 * journal replaces with one call for the whole list.
 */
#include "app/rename/batch/rename_journal.h"

#include "app/db/file_op_journal.h"

namespace vlx {

namespace {

FileOpIntent fileOpIntentOf(const RenameJournalStep& step) {
    return FileOpIntent{step.op,      step.source, step.target, QStringLiteral("Switching Yard"),
                        step.batchId, step.itemId, step.details};
}

class LibraryRenameJournal final : public RenameJournal {
public:
    explicit LibraryRenameJournal(LibraryDatabase& database) : database_(database) {}

    DbResult<qint64> intent(const RenameJournalStep& step) override {
        return journalFileOpIntent(database_, fileOpIntentOf(step));
    }
    DbResult<QList<qint64>> intents(const QList<RenameJournalStep>& steps) override {
        QList<FileOpIntent> planned;
        planned.reserve(steps.size());
        for (const RenameJournalStep& step : steps) planned.append(fileOpIntentOf(step));
        return journalFileOpIntents(database_, planned);
    }
    DbResult<void> markDone(DbSession& session, const QList<qint64>& ids) override {
        return markFileOpsDone(session, ids);
    }
    DbResult<void> markAborted(const QList<qint64>& ids) override { return markFileOpsAborted(database_, ids); }

private:
    // Kept by reference, so the database must outlive the journal.
    LibraryDatabase& database_;
};

}  // namespace

DbResult<QList<qint64>> RenameJournal::intents(const QList<RenameJournalStep>& steps) {
    QList<qint64> ids;
    for (const RenameJournalStep& step : steps) {
        auto written = intent(step);
        // If the third of five steps fails, the first two are marked aborted and the last two are
        // never written; the caller gets an error, not a partial list.
        if (!written) {
            // The steps written so far are closed: none of them is taken.
            if (auto aborted = markAborted(ids); !aborted) return tl::make_unexpected(aborted.error());
            // Reached only when closing the earlier steps worked; otherwise the closing error is
            // returned in place of this one.
            return tl::make_unexpected(written.error());
        }
        ids.append(*written);
    }
    return ids;
}

std::shared_ptr<RenameJournal> libraryRenameJournal(LibraryDatabase& database) {
    return std::make_shared<LibraryRenameJournal>(database);
}

}  // namespace vlx
