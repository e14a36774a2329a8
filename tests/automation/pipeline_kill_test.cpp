// A pipeline run killed (SIGKILL of a real child process) around its renames
// goes on at the next start from where the file is: the file ends renamed by
// every step, once, and the Track Record holds the chain of its renames.
#include "app/automation/pipelines/interrupted_runs.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

test::DriverRun runDriver(const QStringList& arguments, const QString& crashPoint = {}) {
    return test::runRenameDriver(QStringLiteral(VLX_PIPELINE_KILL_DRIVER), arguments, crashPoint);
}

std::vector<PipelineRun> runsIn(const QString& appData) {
    auto database = test::openTestDatabase(appData);
    auto runs = database->run([](DbSession& session) {
        return session.select<PipelineRuns>("SELECT * FROM pipeline_runs ORDER BY id");
    });
    return runs ? *runs : std::vector<PipelineRun>{};
}

struct PipelineKillCase {
    const char* crashPoint;
    const char* reached;  // the file's name when the killed run's row was ended
};

class PipelineKillTest : public ::testing::TestWithParam<PipelineKillCase> {};

TEST_P(PipelineKillTest, TheNextStartFinishesTheRunFromWhereTheFileIs) {
    QTemporaryDir dir;
    const QString appData = dir.filePath(u"appdata"_s);
    const QString video = test::writeFile(dir.path(), u"in/raw.Show.S01E01.mkv"_s, "episode bytes");
    const QString done = dir.filePath(u"in/Show - S01E01.mkv"_s);

    const test::DriverRun killed = runDriver({appData, u"run"_s, video}, QString::fromLatin1(GetParam().crashPoint));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const test::DriverRun resumed = runDriver({appData, u"resume"_s});
    ASSERT_TRUE(resumed.finished) << resumed.output.toStdString();

    EXPECT_EQ(QDir(dir.filePath(u"in"_s)).entryList(QDir::Files).join(u'|').toStdString(), "Show - S01E01.mkv");
    EXPECT_EQ(test::readFile(done), "episode bytes");
    const std::vector<PipelineRun> runs = runsIn(appData);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.front().errorMessage, QString::fromLatin1(kInterruptedRunMessage));
    EXPECT_EQ(runs.front().currentPath.toStdString(), dir.filePath(u"in/"_s + QString::fromLatin1(GetParam().reached)).toStdString());
    EXPECT_EQ(runs.back().status, u"succeeded"_s) << runs.back().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(runs.back().currentPath.toStdString(), done.toStdString());
    auto database = test::openTestDatabase(appData);
    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries WHERE reverted_at IS NULL ORDER BY id");
    });
    ASSERT_TRUE(entries);
    std::vector<std::pair<QString, QString>> chain;
    for (const TrackRecordEntry& entry : *entries) chain.emplace_back(entry.sourcePath, entry.targetPath);
    EXPECT_EQ(chain, (std::vector<std::pair<QString, QString>>{{video, dir.filePath(u"in/Show.S01E01.mkv"_s)},
                                                                {dir.filePath(u"in/Show.S01E01.mkv"_s), done}}));
}

// Before the first rename touched the disk, inside the record of each rename,
// and after each step ran but before the run noted where the file went.
INSTANTIATE_TEST_SUITE_P(KillPoints, PipelineKillTest,
                         ::testing::Values(PipelineKillCase{"change-after-rename-intent:1", "raw.Show.S01E01.mkv"},
                                           PipelineKillCase{"change-in-record:1", "Show.S01E01.mkv"},
                                           PipelineKillCase{"pipeline-after-step:1", "Show.S01E01.mkv"},
                                           PipelineKillCase{"change-in-record:2", "Show - S01E01.mkv"},
                                           PipelineKillCase{"pipeline-after-step:2", "Show - S01E01.mkv"}));

// A built-in template's run keeps only the template's name in its row: killed
// before the queue's list reached the disk, it is found again by that name.
TEST(PipelineKillBuiltInTest, AKilledRunOfABuiltInActionGoesOnAtTheNextStart) {
    QTemporaryDir dir;
    const QString appData = dir.filePath(u"appdata"_s);
    const QString video = test::writeFile(dir.path(), u"in/raw.Show.S01E01.mkv"_s, "episode bytes");

    const test::DriverRun killed = runDriver({appData, u"run-action"_s, video}, u"change-after-rename-intent:1"_s);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const test::DriverRun resumed = runDriver({appData, u"resume"_s});
    ASSERT_TRUE(resumed.finished) << resumed.output.toStdString();

    EXPECT_EQ(QDir(dir.filePath(u"in"_s)).entryList(QDir::Files).join(u'|').toStdString(), "Show.S01E01.mkv");
    const std::vector<PipelineRun> runs = runsIn(appData);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.front().errorMessage, QString::fromLatin1(kInterruptedRunMessage));
    EXPECT_EQ(runs.back().templateNameSnapshot, u"^raw\\."_s);
    EXPECT_EQ(runs.back().status, u"succeeded"_s) << runs.back().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(runs.back().currentPath.toStdString(), dir.filePath(u"in/Show.S01E01.mkv"_s).toStdString());
}

}  // namespace
}  // namespace vlx
