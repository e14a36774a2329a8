// Subtitle generation jobs and chunks: the job store's writes and reads and the segments of a chunk.
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using vlx::test::valueOf;

class SubtitleJobStore : public vlx::test::FeatureDb {
protected:
    SubtitleGenJob created(qint64 mediaItemId, const QString& audioPath, const QDateTime& at) {
        NewSubtitleJob job;
        job.mediaItemId = mediaItemId;
        job.modelProfileId = QStringLiteral("base.en");
        job.audioPath = audioPath;
        job.settingsJson = QStringLiteral(R"({"schema":"vlx-subtitle-gen-settings","version":2})");
        job.totalDurationMs = 600000;
        return valueOf(createSubtitleJob(*session, job, at));
    }
    const QDateTime now = QDateTime(QDate(2025, 12, 1), QTime(8, 0, 0), Qt::UTC);
};

TEST_F(SubtitleJobStore, AJobOfItsRequiredColumnsIsPendingWithNoPlan) {
    SubtitleGenJobsCompanion companion;
    companion.mediaItemId = qint64{3};
    companion.modelProfileId = QStringLiteral("m");
    companion.audioPath = QStringLiteral("/a.mkv");
    companion.createdAt = now;
    companion.updatedAt = now;
    const auto job = valueOf(subtitleJobById(*session, valueOf(insertCompanion<SubtitleGenJobs>(*session, companion))));
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->status, SubtitleJobStatus::Pending);
    EXPECT_EQ(job->settingsJson, QStringLiteral("{}"));
    EXPECT_EQ(job->totalDurationMs, 0);
    EXPECT_EQ(job->totalSuperChunks, 0);
    EXPECT_FALSE(job->lastError.has_value());
}

TEST_F(SubtitleJobStore, APlanIsStoredOnceAndItsChunksOnce) {
    const SubtitleGenJob job = created(7, QStringLiteral("/tv/a.mkv"), now);
    EXPECT_EQ(job.status, SubtitleJobStatus::Pending);
    EXPECT_EQ(job.createdAt, now);
    EXPECT_TRUE(valueOf(saveSubtitleJobPlan(*session, job.id, 610000, 3, now.addSecs(1))));
    EXPECT_FALSE(valueOf(saveSubtitleJobPlan(*session, job.id, 1, 9, now.addSecs(2))));
    EXPECT_EQ(valueOf(subtitleJobById(*session, job.id))->totalSuperChunks, 3);

    const std::vector<PlannedSuperChunk> plan{{0, 200000}, {200000, 400000}, {400000, 610000}};
    EXPECT_EQ(valueOf(insertSubtitleJobChunks(*session, job.id, plan, now)), 3);
    EXPECT_EQ(valueOf(insertSubtitleJobChunks(*session, job.id, plan, now)), 0);
    const auto chunks = valueOf(subtitleJobChunks(*session, job.id));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].superChunkIndex, 2);
    EXPECT_EQ(chunks[2].startMs, 400000);
    EXPECT_EQ(chunks[2].status, SubtitleChunkStatus::Pending);
}

TEST_F(SubtitleJobStore, ChunkWritesKeepTheRetryCountAndCompletedChunksReadBack) {
    const SubtitleGenJob job = created(7, QStringLiteral("/tv/a.mkv"), now);
    ASSERT_EQ(valueOf(insertSubtitleJobChunks(*session, job.id, {{0, 1000}, {1000, 2000}, {2000, 3000}}, now)), 3);
    std::vector<GeneratedSegment> segments(3);
    segments[0] = {0, 400, QStringLiteral("Hello"), 0.5, {{0, 200, QStringLiteral("Hel")}}};
    segments[1] = {400, 800, QStringLiteral("there"), 1.0, {}};
    segments[2] = {800, 1000, QStringLiteral("[unintelligible]"), std::nullopt, {}};
    const auto mean = meanSegmentConfidence(segments);
    ASSERT_TRUE(mean.has_value());
    EXPECT_DOUBLE_EQ(*mean, 0.75);
    EXPECT_EQ(valueOf(markSubtitleChunkRunning(*session, job.id, 0, now)), 1);
    EXPECT_EQ(valueOf(markSubtitleChunkCompleted(*session, job.id, 0, segmentsJson(segments), mean, now)), 1);
    EXPECT_EQ(valueOf(markSubtitleChunkFailed(*session, job.id, 1, QStringLiteral("decoder"), now)), 1);
    EXPECT_EQ(valueOf(markSubtitleChunkRunning(*session, job.id, 9, now)), 0);

    EXPECT_EQ(valueOf(completedSubtitleChunkIndexes(*session, job.id)), (QSet<qint64>{0}));
    const auto completed = valueOf(completedSubtitleChunk(*session, job.id, 0));
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(completed->confidence, 0.75);
    EXPECT_EQ(valueOf(readSegments(completed->srtJson)), segments);
    EXPECT_FALSE(valueOf(completedSubtitleChunk(*session, job.id, 1)).has_value());
    for (const auto& chunk : valueOf(subtitleJobChunks(*session, job.id))) EXPECT_EQ(chunk.retryCount, 0);
    EXPECT_EQ(valueOf(subtitleJobChunks(*session, job.id))[1].lastError, QStringLiteral("decoder"));
}

TEST_F(SubtitleJobStore, UnfinishedJobsArePendingRunningOrPaused) {
    const SubtitleGenJob older = created(1, QStringLiteral("/a.mkv"), now);
    const SubtitleGenJob newer = created(1, QStringLiteral("/a.mkv"), now.addSecs(60));
    const SubtitleGenJob other = created(2, QStringLiteral("/b.mkv"), now);
    ASSERT_TRUE(setSubtitleJobStatus(*session, newer.id, SubtitleJobStatus::Completed, now.addSecs(90)).has_value());
    test::exec(*connection, "UPDATE subtitle_gen_jobs SET status = 'paused', updated_at = ? WHERE id = ?",
               {now.addSecs(120).toSecsSinceEpoch(), other.id});
    ASSERT_EQ(valueOf(failSubtitleJob(*session, other.id + 5, QStringLiteral("x"), now)).kind,
              SaveOutcome::Kind::Missing);

    EXPECT_EQ(valueOf(unfinishedSubtitleJobFor(*session, 1, QStringLiteral("/a.mkv")))->id, older.id);
    const auto unfinished = valueOf(unfinishedSubtitleJobs(*session));
    ASSERT_EQ(unfinished.size(), 2u);
    EXPECT_EQ(unfinished[0].id, other.id);
    EXPECT_EQ(valueOf(newestSubtitleJobOf(*session, 1))->id, newer.id);
    EXPECT_FALSE(valueOf(newestSubtitleJobOf(*session, 99)).has_value());

    ASSERT_TRUE(failSubtitleJob(*session, older.id, QStringLiteral("model missing"), now).has_value());
    const auto failed = valueOf(subtitleJobById(*session, older.id));
    EXPECT_EQ(failed->status, SubtitleJobStatus::Failed);
    EXPECT_EQ(failed->lastError, QStringLiteral("model missing"));
}

// Statuses are words on disk: files written before keep reading the same, and
// a word this program does not know is kept and never taken for unfinished.
TEST_F(SubtitleJobStore, StatusesAreStoredAsTheirWordsAndUnknownWordsAreKept) {
    const auto storedWord = [&](const char* table, qint64 id) {
        const auto value = valueOf(
            session->queryValue("SELECT status FROM " + QByteArray(table) + " WHERE id = ?", {id}));
        return value ? std::get<QString>(*value) : QString();
    };
    const SubtitleGenJob job = created(4, QStringLiteral("/c.mkv"), now);
    ASSERT_EQ(valueOf(insertSubtitleJobChunks(*session, job.id, {{0, 1000}, {1000, 2000}}, now)), 2);
    const auto chunks = valueOf(subtitleJobChunks(*session, job.id));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(valueOf(markSubtitleChunkCompleted(*session, job.id, 0, QStringLiteral("[]"), std::nullopt, now)), 1);
    EXPECT_EQ(valueOf(markSubtitleChunkFailed(*session, job.id, 1, QStringLiteral("x"), now)), 1);
    EXPECT_EQ(storedWord("subtitle_gen_chunks", chunks[0].id), QStringLiteral("completed"));
    EXPECT_EQ(storedWord("subtitle_gen_chunks", chunks[1].id), QStringLiteral("failed"));

    const struct {
        SubtitleJobStatus status;
        const char* word;
        bool unfinished;
    } cases[] = {{SubtitleJobStatus::Pending, "pending", true},     {SubtitleJobStatus::Running, "running", true},
                 {SubtitleJobStatus::Completed, "completed", false}, {SubtitleJobStatus::Failed, "failed", false},
                 {SubtitleJobStatus::Cancelled, "cancelled", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(setSubtitleJobStatus(*session, job.id, c.status, now).has_value());
        EXPECT_EQ(storedWord("subtitle_gen_jobs", job.id), QString::fromLatin1(c.word));
        EXPECT_EQ(valueOf(unfinishedSubtitleJobs(*session)).size(), c.unfinished ? 1u : 0u) << c.word;
    }

    test::exec(*connection, "UPDATE subtitle_gen_jobs SET status = 'paused' WHERE id = ?", {job.id});
    EXPECT_EQ(valueOf(subtitleJobById(*session, job.id))->status, SubtitleJobStatus::Paused);
    EXPECT_TRUE(isUnfinishedSubtitleJobStatus(SubtitleJobStatus::Paused));
    test::exec(*connection, "UPDATE subtitle_gen_jobs SET status = 'Running' WHERE id = ?", {job.id});
    const auto odd = valueOf(subtitleJobById(*session, job.id));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->status, SubtitleJobStatus::Unrecognised);
    EXPECT_EQ(odd->status.text(), QStringLiteral("Running"));
    EXPECT_TRUE(valueOf(unfinishedSubtitleJobs(*session)).empty());
    EXPECT_FALSE(valueOf(unfinishedSubtitleJobFor(*session, 4, QStringLiteral("/c.mkv"))).has_value());
}

TEST(GeneratedSegments, BrokenEntriesAreSkippedAndTextThatIsNoJsonFails) {
    const auto read = readSegments(QStringLiteral(
        R"([{"start_ms":0,"end_ms":10,"text":"a","words":[{"start_ms":5,"end_ms":1,"text":"x"},{"start_ms":0,"end_ms":5,"text":"a"}]},)"
        R"({"start_ms":"0","end_ms":10,"text":"b"},{"start_ms":20,"end_ms":10,"text":"c"},{"start_ms":0,"end_ms":1,"text":2},)"
        R"(7,{"start_ms":30,"end_ms":40,"text":"d","confidence":0.25}])"));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].words.size(), 1u);
    EXPECT_EQ((*read)[1].confidence, 0.25);
    EXPECT_TRUE(valueOf(readSegments(QStringLiteral(R"({"a":1})"))).empty());
    EXPECT_TRUE(valueOf(readSegments(std::nullopt)).empty());
    EXPECT_FALSE(readSegments(QStringLiteral("[{")).has_value());
    EXPECT_EQ(segmentsJson({{1, 2, QStringLiteral("x"), std::nullopt, {}}}),
              QStringLiteral(R"([{"start_ms":1,"end_ms":2,"text":"x"}])"));
}

}  // namespace
