// The program the kill tests start and kill: as the application does at start,
// it finishes or rolls back the file steps a killed run left open, and then
// renames a batch of Switching Yard items, or undoes every change the Track
// Record holds, and exits.
//
//   vlx_rename_kill_driver <application-data folder> recover
//   vlx_rename_kill_driver <application-data folder> rename <item id>...
//   vlx_rename_kill_driver <application-data folder> undo
//
// The test library's key is the fixed one of the tests; the review decisions
// live in the application-data folder. VLX_TEST_CRASHPOINT kills it at a
// named point, VLX_KILL_AFTER_INTENT=<step kind>:<n> right after the n-th
// journal intent of that kind. Exit code 0 after a complete pass, 3
// when recovery left steps it could not resolve, 4 when an undo left entries
// it could not put back, 2 on a wrong call.
#include "app/rename/batch/batch_rename_run.h"
#include "app/rename/batch/rename_journal.h"
#include "app/rename/batch/rename_run_hooks.h"
#include "app/rename/recovery/file_op_recovery.h"
#include "app/rename/track_record/track_record_store.h"
#include "app/rename/track_record/undo_dispatcher.h"
#include "app/rename/yard/review_dismissal_store.h"
#include "app/rename/yard/switching_yard_state.h"
#include "tests/library/test_database.h"
#include "tests/support/rename_tree_fixture.h"

#include <QCoreApplication>
#include <QFutureWatcher>

#include <csignal>
#include <cstdio>

namespace {

// The library's journal, which kills the program right after the n-th intent
// of one kind of step is durable, before its disk step: the moment between
// the two that no crash point of the run marks. VLX_KILL_AFTER_INTENT=<op>:<n>.
class KillingJournal final : public vlx::RenameJournal {
public:
    KillingJournal(std::shared_ptr<vlx::RenameJournal> journal, QString op, int count)
        : journal_(std::move(journal)), op_(std::move(op)), left_(count) {}

    vlx::DbResult<qint64> intent(const vlx::RenameJournalStep& step) override {
        auto written = journal_->intent(step);
        if (written && step.op == op_ && --left_ == 0) std::raise(SIGKILL);
        return written;
    }
    vlx::DbResult<void> markDone(vlx::DbSession& session, const QList<qint64>& ids) override {
        return journal_->markDone(session, ids);
    }
    vlx::DbResult<void> markAborted(const QList<qint64>& ids) override { return journal_->markAborted(ids); }

private:
    std::shared_ptr<vlx::RenameJournal> journal_;
    QString op_;
    int left_;
};

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Undoes every entry not undone yet, as the Track Record's Undo does for a
// selection of all of them; yields how many could not be put back.
int undoEverything(QCoreApplication& app, const std::shared_ptr<vlx::LibraryDatabase>& database) {
    const auto entries = vlx::loadTrackRecordEntries(*database);
    if (!entries) {
        say(QStringLiteral("unreadable: ") + entries.error().message);
        return 1;
    }
    QList<qint64> ids;
    for (const vlx::TrackRecordEntry& entry : *entries) {
        if (!entry.revertedAt) ids << entry.id;
    }
    QFutureWatcher<vlx::TrackRecordUndoResult> watcher;
    QObject::connect(&watcher, &QFutureWatcher<vlx::TrackRecordUndoResult>::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(vlx::undoTrackRecordEntries(database, nullptr, ids));
    app.exec();
    const vlx::TrackRecordUndoResult result = watcher.future().result();
    say(QStringLiteral("undone: %1").arg(result.undone));
    for (const QString& message : result.messages) say(QStringLiteral("not undone: ") + message);
    return static_cast<int>(result.messages.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool recoverOnly = arguments.size() == 3 && arguments[2] == QLatin1String("recover");
    const bool undoAll = arguments.size() == 3 && arguments[2] == QLatin1String("undo");
    if (!recoverOnly && !undoAll && (arguments.size() < 4 || arguments[2] != QLatin1String("rename"))) {
        say(QStringLiteral("usage: vlx_rename_kill_driver <folder> recover | rename <id>... | undo"));
        return 2;
    }
    const QString appData = arguments[1];
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(appData);

    const vlx::FileOpRecoveryReport recovered = vlx::recoverUnfinishedFileOps(*database);
    say(QStringLiteral("recovered: %1 completed, %2 rolled back").arg(recovered.completed).arg(recovered.rolledBack));
    for (const QString& line : recovered.unresolved) say(QStringLiteral("unresolved: ") + line);
    if (!recovered.unresolved.isEmpty() || recoverOnly) {
        (void)vlx::closeLibraryDatabase(database, std::chrono::seconds(20));
        return recovered.unresolved.isEmpty() ? 0 : 3;
    }

    if (undoAll) {
        const int failed = undoEverything(app, database);
        (void)vlx::closeLibraryDatabase(database, std::chrono::seconds(20));
        return failed == 0 ? 0 : 4;
    }

    QList<qint64> ids;
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        bool number = false;
        ids << arguments[i].toLongLong(&number);
        if (!number) return 2;
    }
    vlx::SwitchingYardState yard;
    vlx::ReviewDismissalStore dismissals(appData);
    vlx::RenameRunHooks hooks;
    hooks.readSettings = [] {
        vlx::RenameRunSettings settings;
        settings.naming.organiseKey = vlx::test::renameTreeLayoutText();
        return settings;
    };
    vlx::BatchRenameRun run(*database, yard, &dismissals, hooks);
    const QStringList killAfterIntent = qEnvironmentVariable("VLX_KILL_AFTER_INTENT").split(QLatin1Char(':'));
    if (killAfterIntent.size() == 2) {
        run.setJournal(std::make_shared<KillingJournal>(vlx::libraryRenameJournal(*database), killAfterIntent[0],
                                                        killAfterIntent[1].toInt()));
    }
    QFutureWatcher<int> watcher;
    QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(run.renameReady(ids));
    app.exec();
    say(QStringLiteral("renamed: %1").arg(watcher.future().result()));
    (void)vlx::closeLibraryDatabase(database, std::chrono::seconds(20));
    return 0;
}
