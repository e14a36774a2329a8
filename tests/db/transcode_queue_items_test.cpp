// Transcode queue rows: defaults, saves, the restart load and its work files, adoption.
#include "app/db/tables/transcode_queue_items.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>

namespace {

using namespace vlx;
using vlx::test::valueOf;

// Follows transcode queue rows from their first insert to the load after a restart. Tests store
// jobs through job() or a plain save, then read them back through the restart and adoption
// queries. The restart load maps an unfinished status to what the queue can resume and names the
// partial file of an interrupted run. It changes only the items it returns; the stored rows keep
// their status.
class TranscodeQueueTable : public vlx::test::FeatureDb {
protected:
    // Saves a job and returns it with its assigned id, which callers need for a second save or to
    // mark the job as held. The input file is only named, never created.
    TranscodeQueueItem job(const QString& status, const QString& outputPath) {
        TranscodeQueueItem item;
        item.inputPath = dir.filePath(QStringLiteral("Film.mkv"));
        item.outputPath = outputPath;
        // Negative and without a matching profile row: the queue stores the id as it is, next to
        // the profile's name.
        item.profileId = -3;
        item.profileName = QStringLiteral("Small");
        item.status = status;
        item.progress = 0.4;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(saveTranscodeQueueItem(*session, item).has_value());
        return item;
    }
};

TEST_F(TranscodeQueueTable, TheFiveRequiredColumnsAloneTakeTheDefaults) {
    // Columns that are not set here are left to the table's defaults; those without one read back
    // as empty.
    TranscodeQueueItemsCompanion companion;
    companion.inputPath = QStringLiteral("/in/a.mkv");
    companion.outputPath = QStringLiteral("/in/a_transcoding.mkv");
    companion.profileId = qint64{-900};
    companion.profileName = QStringLiteral("Track surgery");
    companion.queuedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    const qint64 id = valueOf(insertCompanion<TranscodeQueueItems>(*session, companion));
    const auto row = valueOf(selectById<TranscodeQueueItems>(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, QStringLiteral("queued"));
    EXPECT_EQ(row->outputMode, QStringLiteral("replaceOriginal"));
    EXPECT_EQ(row->progress, 0.0);
    EXPECT_EQ(row->kind, QStringLiteral("transcode"));
    EXPECT_FALSE(row->hdrLost);
    EXPECT_FALSE(row->speed.has_value());
    EXPECT_FALSE(row->sourceHeight.has_value());
    EXPECT_EQ(row->queuedAt, companion.queuedAt.value());
}

TEST_F(TranscodeQueueTable, ASecondSaveUpdatesTheSameRowAndNoOther) {
    TranscodeQueueItem first = job(QStringLiteral("queued"), QStringLiteral("/out/1.mkv"));
    TranscodeQueueItem second = job(QStringLiteral("queued"), QStringLiteral("/out/2.mkv"));
    first.status = QStringLiteral("completed");
    first.sourceFps = 23.976;
    first.surgeryJson = QStringLiteral(R"({"flagsChange":true})");
    // The id that job() got from the first save leads to the same row, so this is an update and
    // the count below stays at 2.
    EXPECT_EQ(valueOf(saveTranscodeQueueItem(*session, first)).kind, SaveOutcome::Kind::Updated);
    const auto rows = valueOf(allTranscodeQueueItems(*session));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, QStringLiteral("completed"));
    EXPECT_EQ(rows[0].sourceFps, 23.976);
    EXPECT_EQ(rows[0].surgeryJson, first.surgeryJson);
    // The second row shows that the update was limited to one id.
    EXPECT_EQ(rows[1].status, QStringLiteral("queued"));
    EXPECT_EQ(valueOf(transcodeQueueItemCount(*session)), 2);
}

// One stored status and the status the restart load should report for it.
struct RestartCase {
    const char* stored;
    const char* loaded;  // nullptr: the row is finished and not loaded
};

class TranscodeRestartStatus : public vlx::test::FeatureDb, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TranscodeRestartStatus, ReadsTheStoredStatusAsTheQueueKnowsIt) {
    TranscodeQueueItem item;
    item.inputPath = QStringLiteral("/in/a.mkv");
    item.outputPath = QStringLiteral("/in/a [small].mkv");
    item.profileName = QStringLiteral("Small");
    item.status = QString::fromLatin1(GetParam().stored);
    item.progress = 0.7;
    ASSERT_TRUE(saveTranscodeQueueItem(*session, item).has_value());
    const auto jobs = valueOf(restartableTranscodeJobs(*session));
    // Finished work must give no job at all, so the test ends before it reads jobs[0].
    if (!GetParam().loaded) {
        EXPECT_TRUE(jobs.empty());
        return;
    }
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].item.status, QString::fromLatin1(GetParam().loaded));
    // Only "running" starts over at 0. "paused" and "analyzing" also come back as "queued" but
    // keep their 0.7. The QLatin1String wrappers compare the text; bare char pointers would
    // compare addresses.
    EXPECT_EQ(jobs[0].item.progress, QLatin1String(GetParam().stored) == QLatin1String("running") ? 0.0 : 0.7);
}

// The stored status also becomes the name of the case, so each may appear only once and must
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Statuses, TranscodeRestartStatus,
                         ::testing::Values(RestartCase{"queued", "queued"}, RestartCase{"pending", "pending"},
                                           RestartCase{"running", "queued"}, RestartCase{"paused", "queued"},
                                           RestartCase{"analyzing", "queued"}, RestartCase{"completed", nullptr},
                                           RestartCase{"failed", nullptr}, RestartCase{"cancelled", nullptr}),
                         [](const auto& info) { return std::string(info.param.stored); });

TEST_F(TranscodeQueueTable, AnInterruptedRunNamesOnlyItsWorkFileNeverAFinishedOutput) {
    // A spawned version whose row still says "running" although its output was finished.
    const QString finished = test::writeFile(dir.path(), QStringLiteral("Film [small].mkv"), "finished output");
    const QString inProgress = test::writeFile(dir.path(), QStringLiteral("Film_transcoding (2).mkv"), "partial");
    const QString workCopy = test::writeFile(dir.path(), QStringLiteral("Show.mkv.tmp.mkv"), "partial");
    // The recorded path is a complete file. If the load reported it as the leftover of the run, a
    // finished output would pass for a partial one.
    job(QStringLiteral("running"), finished);
    // These two paths already look like work files, so they are reported unchanged.
    job(QStringLiteral("running"), inProgress);
    job(QStringLiteral("running"), workCopy);
    job(QStringLiteral("queued"), dir.filePath(QStringLiteral("Other_transcoding.mkv")));

    const auto jobs = valueOf(restartableTranscodeJobs(*session));
    // All four rows are unfinished and load in the order they were saved, which the indexes below
    // depend on. The first output, "Film [small].mkv", gets "_transcoding" before its extension;
    // that file need not exist to be named.
    ASSERT_EQ(jobs.size(), 4u);
    // The version's run wrote beside its final name, never under it.
    EXPECT_EQ(jobs[0].interruptedWorkFile, dir.filePath(QStringLiteral("Film [small]_transcoding.mkv")));
    EXPECT_EQ(jobs[1].interruptedWorkFile, inProgress);
    EXPECT_EQ(jobs[2].interruptedWorkFile, workCopy);
    EXPECT_FALSE(jobs[3].interruptedWorkFile.has_value());  // not interrupted: it never ran

    // The rows keep "running" until the queue writes the jobs again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcode_queue_items WHERE status = 'running'"), 3);
}

TEST_F(TranscodeQueueTable, WorkFileNamesFollowTheTranscoderPatterns) {
    // Two forms match, in any letter case: "_transcoding" before the extension, with an optional
    // space and number in brackets, and a name that ends in ".tmp.mkv".
    for (const char* name : {"a_transcoding.mkv", "a_TRANSCODING (3).mp4", "a.MP4.TMP.MKV"}) {
        EXPECT_TRUE(isTranscodeWorkFile(QStringLiteral("/x/") + QLatin1String(name))) << name;
    }
    // Near misses: something after the extension, no space before the number, and ordinary output
    // names.
    for (const char* name : {"a_transcoding.mkv.part", "a_transcoding(3).mkv", "a [small].mkv", "a.mkv"}) {
        EXPECT_FALSE(isTranscodeWorkFile(QStringLiteral("/x/") + QLatin1String(name))) << name;
    }
}

TEST_F(TranscodeQueueTable, AdoptionTakesQueuedRowsTheQueueDoesNotHold) {
    const TranscodeQueueItem held = job(QStringLiteral("queued"), QStringLiteral("/out/1.mkv"));
    const TranscodeQueueItem boost = job(QStringLiteral("queued"), QStringLiteral("/out/2.speech_boost.mkv"));
    job(QStringLiteral("paused"), QStringLiteral("/out/3.mkv"));
    // The first row is left out because its id is passed in as held, the third because it is
    // paused. That leaves the speech boost job, whatever its output is called.
    const auto adoptable = valueOf(adoptableTranscodeQueueItems(*session, {held.id}));
    ASSERT_EQ(adoptable.size(), 1u);
    EXPECT_EQ(adoptable[0].id, boost.id);
}

}  // namespace
