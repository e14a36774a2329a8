// The generation jobs' bookkeeping on a real encrypted library: resumable
// jobs, one plan per job, chunk transcripts kept and read back, and the reads
// that the sync and alignment screens take from the newest job.
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/subtitles/generation/subtitle_gen_job_store.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The members build on each other in declaration order: the folder holds the database and the
// store works on the database. Reordering them would construct the store from a pointer not yet
// set.
class GenerationJobStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SubtitleGenJobStore store{*database, SystemClock::instance()};

    // Runs before the members are destroyed, so the database is closed while its temporary folder
    // still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }
    // Called without arguments it repeats the same item and path, which is how the tests get
    // several jobs competing for one video. A failed creation is recorded and yields an empty job,
    // so the caller goes on without dereferencing an error.
    SubtitleGenJob job(qint64 item = 7, const QString& path = u"/tv/a.mkv"_s) {
        auto made = store.createJob(path, item, u"en-small"_s, u"{}"_s);
        EXPECT_TRUE(made.has_value());
        return made ? *made : SubtitleGenJob{};
    }
    // Each segment lasts 500 ms: a start of 420000 gives an end of 420500.
    static GeneratedSegment segment(qint64 start, std::optional<double> confidence, const char* text = "hi") {
        return {start, start + 500, QString::fromLatin1(text), confidence, {}};
    }
    // Writes the chunk's transcript text directly through the table function, past the store's own
    // serialising, so a test can plant text the store would have to cope with on reading.
    void storeRaw(qint64 jobId, int index, const QString& srtJson) {
        ASSERT_TRUE(database->run([&](DbSession& session) -> DbResult<int> {
            return markSubtitleChunkCompleted(session, jobId, index, srtJson, std::nullopt,
                                              QDateTime::currentDateTimeUtc());
        }));
    }
};

TEST_F(GenerationJobStoreTest, OnlyAnUnfinishedJobOfTheSameItemAndPathIsTakenUpTheNewestFirst) {
    const SubtitleGenJob older = job();
    const SubtitleGenJob newer = job();
    const SubtitleGenJob otherPath = job(7, u"/tv/b.mkv"_s);
    const SubtitleGenJob finished = job();
    // The finished job is the newest of the three on this path, so a search that ignored the
    // status would return it instead of the expected one.
    ASSERT_TRUE(store.setJobStatus(finished.id, SubtitleJobStatus::Completed));
    auto found = store.findResumableJob(7, u"/tv/a.mkv"_s);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->id, newer.id);
    // Cancelling takes the job out of the running as finishing does, and the search falls back to
    // the next newest.
    ASSERT_TRUE(store.cancelGenerationJob(newer.id));
    found = store.findResumableJob(7, u"/tv/a.mkv"_s);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->id, older.id);
    EXPECT_NE(otherPath.id, older.id);

    store.failPendingJob(older.id, u"could not start"_s);
    auto failed = store.jobById(older.id);
    ASSERT_TRUE(failed && *failed);
    EXPECT_EQ((*failed)->status, SubtitleJobStatus::Failed);
    EXPECT_EQ((*failed)->lastError, u"could not start"_s);
    // Reports no error to the caller; the completed status read afterwards shows that the late
    // failure left the job as it was.
    store.failPendingJob(finished.id, u"late"_s);
    EXPECT_EQ((*store.jobById(finished.id))->status, SubtitleJobStatus::Completed) << "only a pending job is failed";
}

TEST_F(GenerationJobStoreTest, APlanIsStoredOnceAndChunkTranscriptsAreKeptAcrossAttempts) {
    const SubtitleGenJob made = job();
    // One million milliseconds are cut into three super chunks, the second of which starts at
    // 420000 ms; the row count and the start times below rest on this.
    const ChunkPlan plan = planChunks(ChunkPlanOptions{}, {}, 1000000);
    ASSERT_TRUE(store.setPlanTotals(made.id, plan.totalMs, static_cast<qint64>(plan.superChunks.size())));
    ASSERT_TRUE(store.insertPlannedChunks(made.id, plan));
    // The second plan is for a much shorter length and still reports success, yet the rows of the
    // first one stay. A resumed job can therefore call this again without losing its chunks.
    ASSERT_TRUE(store.insertPlannedChunks(made.id, planChunks(ChunkPlanOptions{}, {}, 60000)));
    auto rows = database->run([&](DbSession& session) { return subtitleJobChunks(session, made.id); });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3u) << "a job with chunk rows is never planned again";

    // The middle segment has no confidence, to show how a missing value is treated in the average
    // and in the stored transcript.
    ChunkTranscript transcript{plan.superChunks[1], {segment(420000, 0.75), segment(421000, std::nullopt),
                                                     segment(422000, 0.25)}};
    ASSERT_TRUE(store.markChunkRunning(made.id, 1));
    ASSERT_TRUE(store.markChunkCompleted(made.id, transcript, 1));
    rows = database->run([&](DbSession& session) { return subtitleJobChunks(session, made.id); });
    const auto second = std::find_if(rows->begin(), rows->end(), [](const SubtitleGenChunk& c) { return c.superChunkIndex == 1; });
    ASSERT_NE(second, rows->end());
    // The mean of the known values: (0.75 + 0.25) / 2 = 0.5. Counting the missing one as zero
    // would give about 0.33.
    EXPECT_EQ(second->confidence, 0.5);
    EXPECT_EQ(*store.completedChunkIndexes(made.id), QSet<qint64>{1});

    auto loaded = store.loadCompletedChunk(made.id, 1);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->segments, transcript.segments);
    // The range comes back with the segments; the audio start equals the chunk's own start.
    EXPECT_EQ((*loaded)->superChunk.startMs, 420000);
    EXPECT_EQ((*loaded)->superChunk.audioStartMs, 420000);

    // A later failed attempt keeps the transcript, but the chunk runs again.
    ASSERT_TRUE(store.markChunkFailed(made.id, 1, u"engine stopped"_s));
    // A chunk counts as completed by its present status, not by having a transcript, so after the
    // failure it is open again.
    EXPECT_TRUE(store.completedChunkIndexes(made.id)->isEmpty());
    // This read goes by the kept transcript instead, so all three segments are still found, the
    // one without a confidence included.
    const auto confidences = store.segmentConfidences(made.id);
    ASSERT_TRUE(confidences);
    EXPECT_EQ(confidences->size(), 3u);
    EXPECT_EQ(confidences->front(), (std::pair<qint64, std::optional<double>>{420000, 0.75}));
}

TEST_F(GenerationJobStoreTest, StoredTranscriptsReadAsTheyCanAndTheNewestJobGivesTheSegments) {
    const SubtitleGenJob made = job();
    ASSERT_TRUE(store.insertPlannedChunks(made.id, planChunks(ChunkPlanOptions{}, {}, 1000000)));
    // Three texts, three outcomes: an empty array is a transcript without segments, an object is
    // valid JSON but no transcript, and the last does not parse.
    storeRaw(made.id, 0, u"[]"_s);
    storeRaw(made.id, 1, u"{}"_s);
    storeRaw(made.id, 2, u"[broken"_s);
    auto empty = store.loadCompletedChunk(made.id, 0);
    ASSERT_TRUE(empty && *empty);
    EXPECT_TRUE((*empty)->segments.empty());
    auto object = store.loadCompletedChunk(made.id, 1);
    ASSERT_TRUE(object);
    // The read itself succeeds here and holds no chunk, unlike the broken text below, which makes
    // the read fail.
    EXPECT_FALSE(*object);
    EXPECT_FALSE(store.loadCompletedChunk(made.id, 2)) << "text that is not JSON fails the read";
    EXPECT_FALSE(store.latestJobSegments(7)) << "and so does the newest job's read";

    // From here on the item's newest job is this one, so the broken text of the earlier job no
    // longer affects the read.
    const SubtitleGenJob newest = job();
    ASSERT_TRUE(store.insertPlannedChunks(newest.id, planChunks(ChunkPlanOptions{}, {}, 1000000)));
    // The later chunk is completed first on purpose: the segments must come back with the one at
    // 1000 ms ahead of the one at 900000 ms, whatever order the chunks finished in.
    ASSERT_TRUE(store.markChunkCompleted(newest.id, {{}, {segment(900000, 0.9, "late")}}, 2));
    ASSERT_TRUE(store.markChunkCompleted(newest.id, {{}, {segment(1000, 0.8, "early")}}, 0));
    const auto segments = store.latestJobSegments(7);
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->size(), 2u);
    EXPECT_EQ(segments->front().text, u"early"_s);
    // An item without jobs is an empty list, not an error.
    EXPECT_TRUE(store.latestJobSegments(99)->empty());
}

}  // namespace
}  // namespace vlx
