#include "app/file_changes/journalled/journalled_file_op.h"

#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/left_file_details.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;

using Steps = std::vector<std::pair<std::string, std::string>>;

// One change to real files, journalled and recorded in a real encrypted library.
class JournalledFileOpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(appData.isValid());
    }

    QString path(const char* name) const { return files.filePath(QString::fromUtf8(name)); }

    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }
    // (file name, phase) of every journal step, oldest first.
    Steps journal() {
        const auto rows = onWorker([](DbSession& s) { return selectWhere<FileOpJournal>(s, "ORDER BY id"); });
        Steps steps;
        for (const FileOpJournalEntry& row : rows) {
            steps.emplace_back(QFileInfo(row.sourcePath).fileName().toStdString(), row.phase.toStdString());
        }
        return steps;
    }
    std::vector<TrackRecordEntry> trackRecord() {
        return onWorker([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    }
    qint64 addEpisode(const char* video) {
        LibraryEpisode episode;
        episode.filePath = path(video);
        episode.fileName = QString::fromUtf8(video);
        episode.extension = QStringLiteral(".mkv");
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode.id;
    }
    QString episodePath(qint64 id) {
        return onWorker([id](DbSession& s) { return selectById<LibraryEpisodes>(s, id); })->filePath;
    }

    QTemporaryDir files;
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData.path());
    const FileChangeOrigin origin{QStringLiteral("Test"), QStringLiteral("batch-1"), std::nullopt};
};

TEST_F(JournalledFileOpTest, ATakenRenameIsRecordedWithItsRowAndItsStepClosedTogether) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    const qint64 row = addEpisode("a.mkv");
    JournalledFileOp change(*database, origin);

    EXPECT_EQ(change.rename(kFileOpRename, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Done);
    // Written down before the disk step, still open until recorded.
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "intent"}}));
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));

    EXPECT_EQ(testFileContent(path("b.mkv")), "a");
    EXPECT_EQ(episodePath(row), path("b.mkv"));
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "done"}}));
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].sourcePath, path("a.mkv"));
    EXPECT_EQ(entries[0].targetPath, path("b.mkv"));
    EXPECT_EQ(entries[0].changeType, QStringLiteral("rename"));
    EXPECT_EQ(entries[0].batchId, QStringLiteral("batch-1"));
    // Recording again writes nothing twice.
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
    EXPECT_EQ(trackRecord().size(), 1U);
}

TEST_F(JournalledFileOpTest, ARecordWhoseRowsStayLeavesTheLibraryRowsAlone) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    const qint64 row = addEpisode("a.mkv");
    JournalledFileOp change(*database, origin);
    ASSERT_EQ(change.rename(kFileOpTrash, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Done);

    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}, false}));

    EXPECT_EQ(episodePath(row), path("a.mkv"));
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "done"}}));
    ASSERT_EQ(trackRecord().size(), 1U);
}

TEST_F(JournalledFileOpTest, ARefusedStepIsClosedAtOnceAndNothingIsRecorded) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    ASSERT_TRUE(writeTestFile(path("b.mkv"), "b"));
    JournalledFileOp change(*database, origin);

    EXPECT_EQ(change.rename(kFileOpRename, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Taken);
    EXPECT_FALSE(change.take(kFileOpRename, path("a.mkv"), path("c.mkv"), std::nullopt, [] { return false; }));
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "aborted"}, {"a.mkv", "aborted"}}));
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_EQ(testFileContent(path("a.mkv")), "a");
    EXPECT_EQ(testFileContent(path("b.mkv")), "b");
}

// A disk step that says it failed but left the disk changed (the file under
// another name, as a case change whose way back failed leaves it) is not
// closed as never done: the next start settles it from the disk.
TEST_F(JournalledFileOpTest, AStepThatFailedPartWayStaysOpenForTheNextStart) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    JournalledFileOp change(*database, origin);

    const bool taken = change.take(kFileOpRename, path("a.mkv"), path("A.mkv"), std::nullopt, [&] {
        return renameNoReplace(path("a.mkv"), path(".vlxcase-1.tmp")).outcome != RenameOutcome::Done;
    });

    EXPECT_FALSE(taken);
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "intent"}}));
    EXPECT_TRUE(change.taken().empty());
}

TEST_F(JournalledFileOpTest, AFailedRecordLeavesTheTakenStepOpenForTheNextStart) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    const qint64 row = addEpisode("a.mkv");
    JournalledFileOp change(*database, origin);
    ASSERT_EQ(change.rename(kFileOpRename, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Done);

    const FileChangeRecord failing{QDateTime::currentDateTimeUtc(), std::nullopt,
                                   [](DbSession& session, std::vector<TrackRecordEntry>&) -> DbResult<void> {
                                       return session.execute("INSERT INTO no_such_table VALUES (1)");
                                   }};
    EXPECT_FALSE(change.record(failing));
    // All or nothing: the row did not follow, no entry, the step still open.
    EXPECT_EQ(episodePath(row), path("a.mkv"));
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "intent"}}));
}

TEST_F(JournalledFileOpTest, AMoveJournalsEachFileThatFollowsAndRecordsThemUnderOneType) {
    ASSERT_TRUE(writeTestFile(path("Show.S01E01.mkv"), "video"));
    ASSERT_TRUE(writeTestFile(path("Show.S01E01.en.srt"), "subtitle"));
    JournalledFileOp change(*database, origin);

    const QString target = files.filePath(QStringLiteral("Season 01/Show.S01E01.mkv"));
    const MoveStepFacts facts{kFileOpMove, std::nullopt, QStringLiteral(R"({"sidecarOf":"video"})")};
    const auto moved = change.move(path("Show.S01E01.mkv"), target, facts);
    ASSERT_TRUE(moved) << moved.error().message.toStdString();
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), QStringLiteral("move"), {}}));

    EXPECT_EQ(testFileContent(files.filePath(QStringLiteral("Season 01/Show.S01E01.en.srt"))), "subtitle");
    EXPECT_EQ(journal(), (Steps{{"Show.S01E01.mkv", "done"}, {"Show.S01E01.en.srt", "done"}}));
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].changeType, QStringLiteral("move"));
    EXPECT_EQ(entries[1].changeType, QStringLiteral("move"));
    EXPECT_EQ(test::detailsWithoutStamp(entries[1].details), QStringLiteral(R"({"sidecarOf":"video"})"));
}

TEST_F(JournalledFileOpTest, AFollowerThatStaysLeavesNoOpenStepAndTheVideoIsStillRecorded) {
    ASSERT_TRUE(writeTestFile(path("Film.mkv"), "video"));
    ASSERT_TRUE(writeTestFile(path("Film.srt"), "subtitle"));
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Films")));
    ASSERT_TRUE(writeTestFile(files.filePath(QStringLiteral("Films/Film (2001).srt")), "someone else's"));
    JournalledFileOp change(*database, origin);

    const auto moved = change.move(path("Film.mkv"), files.filePath(QStringLiteral("Films/Film (2001).mkv")), {});
    ASSERT_TRUE(moved) << moved.error().message.toStdString();
    ASSERT_EQ(moved->left.size(), 1);
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));

    EXPECT_EQ(testFileContent(path("Film.srt")), "subtitle");
    EXPECT_EQ(testFileContent(files.filePath(QStringLiteral("Films/Film (2001).srt"))), "someone else's");
    for (const auto& [name, phase] : journal()) {
        EXPECT_EQ(phase, name == "Film.mkv" ? "done" : "aborted") << name;
    }
    ASSERT_EQ(trackRecord().size(), 1U);
    EXPECT_EQ(trackRecord()[0].sourcePath, path("Film.mkv"));
}

TEST_F(JournalledFileOpTest, APutBackStepIsRenamedBackAndClosedAsNeverDone) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    const qint64 row = addEpisode("a.mkv");
    JournalledFileOp change(*database, origin);
    ASSERT_EQ(change.rename(kFileOpRename, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Done);

    EXPECT_EQ(change.putBack().outcome, RenameOutcome::Done);
    EXPECT_TRUE(change.taken().empty());
    EXPECT_EQ(testFileContent(path("a.mkv")), "a");
    EXPECT_FALSE(QFileInfo::exists(path("b.mkv")));
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "aborted"}}));
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_EQ(episodePath(row), path("a.mkv"));
}

TEST_F(JournalledFileOpTest, AStepThatCannotGoBackStaysOpenAndTaken) {
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "a"));
    JournalledFileOp change(*database, origin);
    ASSERT_EQ(change.rename(kFileOpRename, path("a.mkv"), path("b.mkv")).outcome, RenameOutcome::Done);
    ASSERT_TRUE(writeTestFile(path("a.mkv"), "someone else's"));

    EXPECT_EQ(change.putBack().outcome, RenameOutcome::Taken);
    EXPECT_EQ(change.taken().size(), 1U);
    EXPECT_EQ(testFileContent(path("a.mkv")), "someone else's");
    EXPECT_EQ(testFileContent(path("b.mkv")), "a");
    EXPECT_EQ(journal(), (Steps{{"a.mkv", "intent"}}));
}

TEST_F(JournalledFileOpTest, SidecarsFollowingAVideoAreJournalledAndRecordedWithTheirRows) {
    // The video itself was renamed by another feature.
    ASSERT_TRUE(writeTestFile(path("New.mkv"), "video"));
    ASSERT_TRUE(writeTestFile(path("Film.srt"), "subtitle"));
    ASSERT_TRUE(writeTestFile(path("Film.nfo"), "nfo"));
    ASSERT_TRUE(writeTestFile(path("New.nfo"), "someone else's"));
    const qint64 row = addEpisode("Film.srt");
    JournalledFileOp change(*database, origin);

    const SidecarResult result =
        change.moveSidecars(path("Film.mkv"), path("New.mkv"), QStringLiteral(R"({"sidecarOf":"New.mkv"})"));
    ASSERT_EQ(result.moved.size(), 1);
    ASSERT_EQ(result.left.size(), 1);
    ASSERT_TRUE(change.record({QDateTime::currentDateTimeUtc(), std::nullopt, {}}));

    EXPECT_EQ(testFileContent(path("New.srt")), "subtitle");
    EXPECT_EQ(testFileContent(path("Film.nfo")), "nfo");
    EXPECT_EQ(testFileContent(path("New.nfo")), "someone else's");
    EXPECT_EQ(episodePath(row), path("New.srt"));
    for (const auto& [name, phase] : journal()) {
        EXPECT_EQ(phase, name == "Film.srt" ? "done" : "aborted") << name;
    }
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].targetPath, path("New.srt"));
    EXPECT_EQ(test::detailsWithoutStamp(entries[0].details), QStringLiteral(R"({"sidecarOf":"New.mkv"})"));
}

}  // namespace
