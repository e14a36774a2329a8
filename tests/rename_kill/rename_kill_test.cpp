#include "tests/support/rename_tree_fixture.h"

#include <QTemporaryDir>

#include <cctype>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// A batch rename killed at a point of its work, then the program started
// again: nothing of the user's is lost or doubled, the records match the
// disk, and the next run finishes the batch.
class RenameKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The library is closed before the driver starts: one program at a
        // time works in the folder.
        withTestLibrary(appData, [&](LibraryDatabase& database) {
            tree = generateRenameTree(database, dir.filePath(QStringLiteral("tree")), appData, 5);
        });
        before = readTreeContents(tree.root);
    }

    DriverRun rename(const QString& crashPoint = {}) {
        QStringList arguments{appData, QStringLiteral("rename")};
        for (qint64 id : tree.ids()) arguments << QString::number(id);
        return runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), arguments, crashPoint);
    }
    DriverRun undo(const QString& crashPoint = {}) {
        return runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), {appData, QStringLiteral("undo")}, crashPoint);
    }
    DriverRun recover() {
        return runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), {appData, QStringLiteral("recover")});
    }
    std::string problems() {
        QStringList found;
        withTestLibrary(
            appData, [&](LibraryDatabase& database) { found = renameTreeProblems(database, tree, before, appData); });
        return found.join(QLatin1Char('\n')).toStdString();
    }
    std::string unfinished() {
        QStringList found;
        withTestLibrary(appData, [&](LibraryDatabase& database) { found = unfinishedRenames(database, tree, before); });
        return found.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir dir;
    QString appData = dir.filePath(QStringLiteral("appdata"));
    RenameTree tree;
    TreeContents before;
};

TEST_F(RenameKillTest, AnUninterruptedRunRenamesEveryReadyItemAndRecordsEachFileOnce) {
    const DriverRun run = rename();
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(unfinished(), "");
}

TEST_F(RenameKillTest, UndoingTheWholeRunPutsTheTreeBackByteForByte) {
    ASSERT_TRUE(rename().finished);
    const DriverRun undone = undo();
    ASSERT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(readTreeContents(tree.root), before) << undone.output.toStdString();
    EXPECT_EQ(problems(), "");
}

class RenameKillAtPointTest : public RenameKillTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RenameKillAtPointTest, RecoveryLeavesASoundTreeAndTheNextRunFinishesTheBatch) {
    const DriverRun killed = rename(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << "the run was not killed at " << GetParam() << ":\n" << killed.output.toStdString();

    const DriverRun recovered = recover();
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(problems(), "") << recovered.output.toStdString();

    const DriverRun again = rename();
    ASSERT_TRUE(again.finished) << again.output.toStdString();
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(unfinished(), "");
}

// An undo of the whole run killed at a point of its work, then the program
// started again and the undo asked for once more: the tree is exactly as it
// was before the run.
class UndoKillAtPointTest : public RenameKillTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UndoKillAtPointTest, RecoveryAndASecondUndoPutTheTreeBackByteForByte) {
    ASSERT_TRUE(rename().finished);
    const DriverRun killed = undo(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << "the undo was not killed at " << GetParam() << ":\n" << killed.output.toStdString();

    const DriverRun recovered = recover();
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(problems(), "") << recovered.output.toStdString();

    const DriverRun again = undo();
    ASSERT_TRUE(again.finished) << again.output.toStdString();
    EXPECT_EQ(readTreeContents(tree.root), before) << again.output.toStdString();
    EXPECT_EQ(problems(), "");
}

std::string pointName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
}

// Where the run is killed: "<point>:<n>" kills at the n-th pass of the point,
// "intent:<kind>:<n>" right after the n-th journal intent of that kind.
// The first item is an episode with seven sidecars; the copy points and the
// one between the two steps of a case change are only reached across volumes
// and on folders that ignore case, which a batch rename here never meets.
INSTANTIATE_TEST_SUITE_P(KillPoints, RenameKillAtPointTest,
                         ::testing::Values("run-before-intent:4", "run-after-intent:1", "run-after-rename:1",
                                           "run-after-sidecar:3", "sidecar-after-move:2", "run-in-record-transaction:1",
                                           "run-in-library-follow:2", "run-after-record:6", "intent:rename:7",
                                           "intent:sidecar:2", "intent:sidecar:9"),
                         pointName);

// Where the undo is killed: right after a step's intent is durable, before the
// file moves back, and after the move, before the records follow it.
INSTANTIATE_TEST_SUITE_P(KillPoints, UndoKillAtPointTest,
                         ::testing::Values("undo-after-intent:1", "undo-after-intent:9", "undo-after-move:1",
                                           "undo-after-move:12"),
                         pointName);

}  // namespace
}  // namespace vlx::test
