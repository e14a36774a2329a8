/*
 * Checks that recoverUnfinishedFileOps finishes, rolls back or reports a file step that was
 * journalled but never closed. A test puts small files in a temporary folder, gets an intent into
 * the journal, and brings the disk to the moment of the cut with raw rename or link calls, a
 * deletion or the application's own move. It then runs the recovery once and compares four things
 * that must agree: the counts in the report, the phase of the journal row, the Track Record
 * entries and the names left on disk. The intent goes in before the disk changes, because the
 * recovery starts from open journal rows.
 */
#include "app/track_record/recovery/file_op_recovery.h"

#include "app/db/file_op_journal.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/left_file_details.h"
#include "tests/platform/file_ops_test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx::test {
using namespace Qt::StringLiterals;
namespace {

// Each case leaves the disk as a step cut off at some moment would, with the
// step's intent journalled before the cut, as the run does.
class FileOpRecoveryTest : public ::testing::Test {
protected:
    // The checks are fatal because no test can write its files without this folder. The files sit
    // in media/, one level below the path given to the database, so a listing of media/ shows just
    // what a test and the recovery put there.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("media")));
    }
    // An empty name gives the path of the folder itself with a trailing slash, which is how the
    // tests list or recreate it.
    QString media(const QString& name) const { return dir.filePath(QStringLiteral("media/") + name); }

    // The id is read back from the item after the save, so saveMediaItem has to write it into the
    // object it is given. The check is EXPECT because ASSERT needs a function that returns void.
    // The extension is .mkv for whatever path is passed, subtitles included.
    qint64 addItem(const QString& path) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = QStringLiteral(".mkv");
        item.status = YardStatus::Ready;
        auto saved = database->run([&](DbSession& session) { return saveMediaItem(session, item); });
        EXPECT_TRUE(saved);
        return item.id;
    }
    // Writes an intent with a fixed origin and batch and with no details; a test that needs other
    // values builds its FileOpIntent itself. A failed write marks the test as failed and returns
    // 0.
    qint64 journal(const QString& op, const QString& source, const QString& target, std::optional<qint64> item) {
        const FileOpIntent intent{
            op, source, target, QStringLiteral("Switching Yard"), QStringLiteral("batch-9"), item, std::nullopt};
        auto id = journalFileOpIntent(*database, intent);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // Sorted by id, so an index in the result is the order in which the entries were recorded, and
    // tests may rely on [0] coming before [1].
    std::vector<TrackRecordEntry> entries() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    // The outer check is for a query that ran, the inner one for a value that was found. Either
    // failure gives an empty string, which matches none of the phases the tests expect.
    QString phaseOf(qint64 id) {
        auto value = database->run([&](DbSession& session) {
            return session.queryValue("SELECT phase FROM file_op_journal WHERE id = ?", {id});
        });
        return value && *value ? std::get<QString>(**value) : QString();
    }
    // A failed query gives -1, which cannot be mistaken for an empty table.
    qint64 itemCount() {
        auto value =
            database->run([](DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM media_items"); });
        return value && *value ? std::get<qint64>(**value) : -1;
    }

    // Keep this above the database: members are built in the order they are declared and destroyed
    // in reverse, so the folder exists when its path is passed on and outlives the database
    // handle.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.path());
};

// The rename reached the disk but neither the sidecar nor the records followed. The recovery has
// to swap the stem and keep the rest of the name: show.s01e01.en.srt loses show.s01e01, takes Show
// - S01E01 and ends as Show - S01E01.en.srt.
TEST_F(FileOpRecoveryTest, ARenameDoneOnDiskIsRecordedItsSidecarFollowsAndItsItemLeavesTheYard) {
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("show.s01e01.mkv")), "video"));
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("show.s01e01.en.srt")), "subtitle"));
    const qint64 item = addItem(media(QStringLiteral("show.s01e01.mkv")));
    const qint64 step = journal(QString(kFileOpRename), media(QStringLiteral("show.s01e01.mkv")),
                                media(QStringLiteral("Show - S01E01.mkv")), item);
    // Called directly on the system, so that only the video moves and the journal row stays open.
    // The encoded names are temporaries that live until the whole expression ends, long enough for
    // the call.
    ASSERT_EQ(::rename(QFile::encodeName(media(QStringLiteral("show.s01e01.mkv"))).constData(),
                       QFile::encodeName(media(QStringLiteral("Show - S01E01.mkv"))).constData()),
              0);

    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(report.completed, 1);
    EXPECT_TRUE(report.unresolved.isEmpty());
    EXPECT_EQ(phaseOf(step), QStringLiteral("done"));
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(testFileContent(media(QStringLiteral("Show - S01E01.en.srt"))), "subtitle");
    const auto recorded = entries();
    // One journalled step gives two entries, the video first and its sidecar second. The size
    // check is fatal because the lines below index into the list.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].newFileName, QStringLiteral("Show - S01E01.mkv"));
    EXPECT_EQ(test::detailsWithoutStamp(recorded[0].details), QStringLiteral(R"({"recovered":true})"));
    EXPECT_EQ(recorded[0].batchId, QStringLiteral("batch-9"));
    EXPECT_EQ(recorded[1].newFileName, QStringLiteral("Show - S01E01.en.srt"));
    EXPECT_TRUE(recorded[1].details->contains(QStringLiteral("sidecarOf")));
    // Nothing is left open: the sidecar's own step was closed with it.
    auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->empty());
}

// Two ways for a rename not to have happened: the new name is still free, or it belongs to a
// different file. In both the source is still in place, so the step is closed as aborted, with no
// entry recorded and the items kept. The names differ only in letter case, so the test needs a
// file system that tells them apart.
TEST_F(FileOpRecoveryTest, StepsThatNeverHappenedAreClosedAndTouchNothing) {
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("a.mkv")), "a"));
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("b.mkv")), "b"));
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("B.mkv")), "stranger"));
    // No journal row names this file, so it adds nothing to the rolled back count of 2, and the
    // listing checked below does not contain it.
    ASSERT_TRUE(writeTestFile(media(QStringLiteral(".vlx-partial-x1")), "half a copy"));
    const qint64 notStarted = journal(QString(kFileOpRename), media(QStringLiteral("a.mkv")),
                                      media(QStringLiteral("A.mkv")), addItem(media(QStringLiteral("a.mkv"))));
    // Another file took the name before the rename: it was never replaced.
    const qint64 taken = journal(QString(kFileOpRename), media(QStringLiteral("b.mkv")), media(QStringLiteral("B.mkv")),
                                 addItem(media(QStringLiteral("b.mkv"))));

    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(report.rolledBack, 2);
    EXPECT_EQ(phaseOf(notStarted), QStringLiteral("aborted"));
    EXPECT_EQ(phaseOf(taken), QStringLiteral("aborted"));
    // Capitals sort before small letters here, hence B.mkv ahead of a.mkv.
    EXPECT_EQ(folderEntries(media(QString())), (QStringList{u"B.mkv"_s, u"a.mkv"_s, u"b.mkv"_s}));
    EXPECT_EQ(testFileContent(media(QStringLiteral("B.mkv"))), "stranger");
    EXPECT_EQ(itemCount(), 2);
    EXPECT_TRUE(entries().empty());
}

// Both steps had begun, so they are completed and not rolled back. Neither has an item, and each
// still gets its own entry.
TEST_F(FileOpRecoveryTest, HalfDoneRenamesAreFinished) {
    // Cut off between the link and the unlink of a rename without replace.
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("linked.mkv")), "linked"));
    const qint64 linked =
        journal(QString(kFileOpSidecar), media(QStringLiteral("linked.mkv")), media(QStringLiteral("Linked.mkv")), {});
    // Both names now lead to the same file. That is what separates this case from a target taken
    // by a stranger, where both names exist too: here the old name can go without losing any
    // content.
    ASSERT_EQ(::link(QFile::encodeName(media(QStringLiteral("linked.mkv"))).constData(),
                     QFile::encodeName(media(QStringLiteral("Linked.mkv"))).constData()),
              0);
    // Cut off between the two steps of a change of letter case.
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("case.mkv")), "case"));
    const qint64 cased =
        journal(QString(kFileOpSidecar), media(QStringLiteral("case.mkv")), media(QStringLiteral("Case.mkv")), {});
    // The file now has neither its old nor its new name, only the new name with a suffix. The
    // recovery must look for that form before it gives the file up as lost.
    ASSERT_EQ(::rename(QFile::encodeName(media(QStringLiteral("case.mkv"))).constData(),
                       QFile::encodeName(media(QStringLiteral("Case.mkv.vlxcase17.tmp"))).constData()),
              0);

    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(report.completed, 2);
    EXPECT_EQ(phaseOf(linked), QStringLiteral("done"));
    EXPECT_EQ(phaseOf(cased), QStringLiteral("done"));
    EXPECT_EQ(folderEntries(media(QString())), (QStringList{u"Case.mkv"_s, u"Linked.mkv"_s}));
    EXPECT_EQ(testFileContent(media(QStringLiteral("Case.mkv"))), "case");
    EXPECT_EQ(entries().size(), 2u);
}

// With the file at neither name there is nothing to finish or roll back. The step moves to the
// phase unresolved, which takes it out of the open ones, so a second run has nothing to report.
TEST_F(FileOpRecoveryTest, AFileAtNeitherNameIsReportedToTheUserAndNotAskedAboutAgain) {
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("gone.mkv")), "gone"));
    const qint64 step =
        journal(QString(kFileOpRename), media(QStringLiteral("gone.mkv")), media(QStringLiteral("Gone.mkv")), {});
    ASSERT_TRUE(QFile::remove(media(QStringLiteral("gone.mkv"))));

    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    ASSERT_EQ(report.unresolved.size(), 1);
    EXPECT_TRUE(report.unresolved[0].contains(QStringLiteral("gone.mkv"))) << report.unresolved[0].toStdString();
    EXPECT_TRUE(report.unresolved[0].contains(QStringLiteral("neither name")));
    EXPECT_EQ(phaseOf(step), QStringLiteral("unresolved"));
    EXPECT_TRUE(recoverUnfinishedFileOps(*database).unresolved.isEmpty());
}

TEST_F(FileOpRecoveryTest, ARecoveredCascadeKeepsItsKindOfEntryAndItsChildItemFollows) {
    ASSERT_TRUE(writeTestFile(media(QStringLiteral("old.en.srt")), "subtitle"));
    const qint64 child = addItem(media(QStringLiteral("old.en.srt")));
    // Built by hand because journal() leaves the details empty, and the recovery finds the child
    // item through them. For an item with id 7 the text is {"childItemId":7}.
    const FileOpIntent intent{QString(kFileOpCascade),
                              media(QStringLiteral("old.en.srt")),
                              media(QStringLiteral("New.en.srt")),
                              QStringLiteral("Workflow"),
                              std::nullopt,
                              std::nullopt,
                              QStringLiteral(R"({"childItemId":%1})").arg(child)};
    ASSERT_TRUE(journalFileOpIntent(*database, intent));
    ASSERT_EQ(::rename(QFile::encodeName(media(QStringLiteral("old.en.srt"))).constData(),
                       QFile::encodeName(media(QStringLiteral("New.en.srt"))).constData()),
              0);

    EXPECT_EQ(recoverUnfinishedFileOps(*database).completed, 1);

    const auto recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].changeType, QStringLiteral("workflow_cascade_rename"));
    EXPECT_EQ(recorded[0].source, QStringLiteral("Workflow"));
    auto item = database->run([&](DbSession& session) { return selectById<MediaItems>(session, child); });
    // The first test is for the query, the second for the row. Unlike the item of a recovered Yard
    // rename, this one must survive and point to the new path.
    ASSERT_TRUE(item && *item);
    EXPECT_EQ((*item)->originalPath, media(QStringLiteral("New.en.srt")));
    EXPECT_EQ(itemCount(), 1);
}

// A change whose entries have a type of their own (a pipeline's rename or
// move, a watch folder's move), cut off after its disk steps and before its
// record: the start records the file and its sidecar with that type.
TEST_F(FileOpRecoveryTest, ACutOffChangeKeepsTheTypeOfItsEntries) {
    // The type is handed to the change and expected again in its entries. Two of the targets lie
    // in subfolders that the setup does not create, so the move has to make them.
    const struct Case {
        const char* type;
        const char* target;  // below media/
    } cases[] = {{"pipeline_rename", "Renamed.mkv"}, {"pipeline_move", "Sorted/Moved.mkv"},
                 {"watchfolder_move", "Library/Arrived.mkv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Files and entries are reset for each case but the journal is not. The count of exactly 2
        // below therefore also shows that the previous case left no step open.
        ASSERT_TRUE(QDir(dir.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(media(QString())));
        ASSERT_TRUE(database->run([](DbSession& session) { return clearTrackRecordEntries(session); }));
        ASSERT_TRUE(writeTestFile(media(QStringLiteral("film.mkv")), "video"));
        ASSERT_TRUE(writeTestFile(media(QStringLiteral("film.en.srt")), "subtitle"));
        const QString target = media(QString::fromLatin1(c.target));
        {
            // The inner block destroys the change before the recovery runs, without a call that
            // records it. The one move takes the sidecar along, so two steps are left to complete.
            JournalledFileOp change(*database, FileChangeOrigin{QStringLiteral("Automation"), std::nullopt,
                                                                std::nullopt, QString::fromLatin1(c.type)});
            ASSERT_TRUE(change.move(media(QStringLiteral("film.mkv")), target, MoveStepFacts{}));
            // Killed here: nothing of it is recorded.
        }

        EXPECT_EQ(recoverUnfinishedFileOps(*database).completed, 2);

        const auto recorded = entries();
        ASSERT_EQ(recorded.size(), 2u);
        for (const TrackRecordEntry& entry : recorded) {
            EXPECT_EQ(entry.changeType, QString::fromLatin1(c.type)) << entry.newFileName.toStdString();
            // The details must not show the recordAs key to the user. An entry without details
            // counts as empty text and passes.
            EXPECT_FALSE(entry.details.value_or(QString()).contains(u"recordAs"_s));
        }
        EXPECT_EQ(recorded[0].targetPath, target);
        // Only the last extension is cut off, so Sorted/Moved.mkv leads to Sorted/Moved.en.srt,
        // next to the video in its new folder.
        EXPECT_EQ(testFileContent(QFileInfo(target).path() + u'/' + QFileInfo(target).completeBaseName() + u".en.srt"_s),
                  "subtitle");
    }
}

}  // namespace
}  // namespace vlx::test
