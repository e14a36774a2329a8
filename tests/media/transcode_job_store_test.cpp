// The transcode job record, its stored texts, and the store that mirrors
// jobs in transcode_queue_items and reads them back after a restart.
#include "app/media/transcode/queue/transcode_job_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/table_helpers.h"
#include "app/platform/file_ops/file_identity.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Names and texts do not mirror each other for every status: "paused" and "analyzing" are written
// under their own names but read back as queued. The match is exact, so "Running" with a capital
// is queued as well.
TEST(TranscodeJobTexts, StoredStatusTextsReadAsTheirStatusAndAnythingElseAsQueued) {
    const std::vector<std::pair<QString, TranscodeStatus>> cases{
        {QStringLiteral("queued"), TranscodeStatus::queued},
        {QStringLiteral("running"), TranscodeStatus::running},
        {QStringLiteral("completed"), TranscodeStatus::completed},
        {QStringLiteral("failed"), TranscodeStatus::failed},
        {QStringLiteral("cancelled"), TranscodeStatus::cancelled},
        {QStringLiteral("pending"), TranscodeStatus::pending},
        {QStringLiteral("paused"), TranscodeStatus::queued},
        {QStringLiteral("analyzing"), TranscodeStatus::queued},
        {QStringLiteral("Running"), TranscodeStatus::queued},
        {QString(), TranscodeStatus::queued},
    };
    for (const auto& [text, status] : cases) EXPECT_EQ(parseTranscodeStatus(text), status) << text.toStdString();
    EXPECT_EQ(transcodeStatusName(TranscodeStatus::analyzing), QStringLiteral("analyzing"));
    EXPECT_EQ(transcodeStatusName(TranscodeStatus::paused), QStringLiteral("paused"));
    EXPECT_EQ(transcodeStatusName(TranscodeStatus::cancelled), QStringLiteral("cancelled"));
}

TEST(TranscodeJobTexts, OnlyAnExactReplaceTextReplacesAndOnlyTrackSurgeryIsSurgery) {
    EXPECT_EQ(parseTranscodeOutputMode(QStringLiteral("replaceOriginal")), TranscodeOutputMode::replaceOriginal);
    // Every other text, even one that differs only in case, falls back to adding a version, which
    // leaves the original in place. A damaged text therefore cannot turn a job into a replacement.
    for (const QString& other : {QStringLiteral("spawnVersion"), QStringLiteral("preserveOriginal"),
                                 QStringLiteral("replaceoriginal"), QString()}) {
        EXPECT_EQ(parseTranscodeOutputMode(other), TranscodeOutputMode::spawnVersion) << other.toStdString();
    }
    TranscodeJob job;
    EXPECT_EQ(jobSourceLabel(job), QStringLiteral("Transcode"));
    job.kind = parseTranscodeJobKind(QStringLiteral("trackSurgery"));
    EXPECT_EQ(jobSourceLabel(job), QStringLiteral("Zuzad Odedore"));
    // An unknown kind is read as an ordinary transcode, which is also the kind of a job made with
    // defaults.
    EXPECT_EQ(parseTranscodeJobKind(QStringLiteral("speechBoost")), TranscodeJobKind::transcode);
}

// Runs the store against a real library in a temporary folder. The member store stands for the
// running application; a restart is played by a second store on the same open database, which
// knows only what the rows hold.
class TranscodeJobStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        store = std::make_unique<TranscodeJobStore>(*database);
    }

    // Describes a job without creating any file, so a test that needs one on disk writes it
    // itself. The queue time is fixed and has no fraction of a second, so it can be compared
    // exactly after a round trip.
    TranscodeJob job(const QString& name) const {
        TranscodeJob made;
        made.inputPath = dir.filePath(name);
        made.outputPath = dir.filePath(QStringLiteral("out_") + name);
        made.profileId = -3;
        made.profileName = QStringLiteral("Small");
        made.queuedAt = QDateTime(QDate(2026, 5, 1), QTime(8, 30, 0));
        return made;
    }

    // Writes the job and takes the row id as its own, as the queue does.
    void persist(TranscodeJob& written) {
        QFuture<std::optional<qint64>> write = store->persistItem(written);
        // The write is asynchronous. Waiting here means that rows read afterwards already include
        // it.
        write.waitForFinished();
        const std::optional<qint64> id = write.result();
        ASSERT_TRUE(id.has_value());
        // The id is taken over only on the first write. Later writes carry it along, and that is
        // how the store knows to rewrite the row instead of adding another.
        if (!written.dbId) written.dbId = *id;
    }

    std::vector<TranscodeQueueItem> rows() {
        return database->run([](DbSession& session) { return allTranscodeQueueItems(session); }).value();
    }

    // A second start of the application on the same library.
    std::vector<TranscodeJob> loadAfterRestart() { return TranscodeJobStore(*database).loadFromDb(); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<TranscodeJobStore> store;
};

TEST_F(TranscodeJobStoreTest, AJobIsInsertedOnceThenRewrittenInItsOwnRow) {
    TranscodeJob first = job(QStringLiteral("a.mkv"));
    TranscodeJob second = job(QStringLiteral("b.mkv"));
    persist(first);
    persist(second);
    ASSERT_TRUE(first.dbId && second.dbId);
    EXPECT_NE(*first.dbId, *second.dbId);

    first.status = TranscodeStatus::failed;
    first.errorMessage = QStringLiteral("FFmpeg stopped with exit code 1.");
    first.speed = 1.5;
    // The job now has a row id, so this must change its own row: there are still two rows
    // afterwards, and the second is still queued.
    persist(first);

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, *first.dbId);
    EXPECT_EQ(stored[0].status, QStringLiteral("failed"));
    EXPECT_EQ(stored[0].errorMessage, first.errorMessage);
    EXPECT_EQ(stored[0].speed, 1.5);
    EXPECT_EQ(stored[0].inputSizeBytes, 0) << "the size is written also when it is 0";
    // An optional that was never set comes back empty and not as 0, unlike the input size above.
    EXPECT_FALSE(stored[0].estimatedSizeBytes.has_value());
    EXPECT_EQ(stored[1].status, QStringLiteral("queued"));
}

TEST_F(TranscodeJobStoreTest, AJobWhoseRowWasDeletedKeepsItsIdAndWritesNothing) {
    TranscodeJob written = job(QStringLiteral("a.mkv"));
    persist(written);
    const qint64 id = *written.dbId;
    // Removes the row without telling the store, as when an item is deleted while its job is still
    // held in memory.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM transcode_queue_items"); })
                    .has_value());
    written.progress = 0.5;
    // The write still has to answer with an id, which the helper asserts, but it must not insert
    // the row again: a deleted item would otherwise return to the queue with the next progress
    // update.
    persist(written);
    EXPECT_EQ(written.dbId, id);
    EXPECT_TRUE(rows().empty());
}

TEST_F(TranscodeJobStoreTest, UnfinishedJobsComeBackWithTheirStoredFactsAndFinishedOnesStayBehind) {
    test::writeFile(dir.path(), QStringLiteral("Film.MKV"));
    TranscodeJob surgery = job(QStringLiteral("Film.MKV"));
    surgery.kind = TranscodeJobKind::trackSurgery;
    surgery.surgeryJson = QStringLiteral(R"({"keep":[0,1]})");
    surgery.outputMode = TranscodeOutputMode::spawnVersion;
    surgery.versionTag = QStringLiteral("slim");
    surgery.status = TranscodeStatus::pending;
    surgery.inputSizeBytes = 7'340'032;
    surgery.hdrLost = true;
    surgery.audioPreset = QStringLiteral("speech_boost?d=2");
    surgery.sourceBitrateKbps = 8000;
    surgery.sourceDurationSec = 61.5;
    surgery.sourceCodec = QStringLiteral("hevc");
    surgery.sourceFps = 23.976;
    surgery.sourceHeight = 1080;
    // Speed, message and start time belong to a run. They are set here so that the load has
    // something to drop.
    surgery.speed = 2.0;
    surgery.errorMessage = QStringLiteral("left over");
    surgery.startedAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0));
    surgery.originalHandling.kind = OriginalHandling::trash;
    persist(surgery);
    // One job for each way of being finished. None of them may be restored, so the single result
    // below has to be the pending job.
    for (TranscodeStatus finished : {TranscodeStatus::completed, TranscodeStatus::failed, TranscodeStatus::cancelled}) {
        TranscodeJob done = job(QStringLiteral("done.mkv"));
        done.status = finished;
        persist(done);
    }

    test::LogCapture log;
    const auto restored = loadAfterRestart();
    ASSERT_EQ(restored.size(), 1u);
    const TranscodeJob& back = restored[0];
    // Numbers are given out by the store that loads, starting at 1, and are not the row ids.
    EXPECT_EQ(back.jobNumber, 1);
    EXPECT_EQ(back.dbId, surgery.dbId);
    // A pending job keeps its status, whereas a running one is turned back into a queued one.
    EXPECT_EQ(back.status, TranscodeStatus::pending);
    EXPECT_EQ(back.kind, TranscodeJobKind::trackSurgery);
    EXPECT_EQ(jobSourceLabel(back), QStringLiteral("Zuzad Odedore"));
    EXPECT_EQ(back.surgeryJson, surgery.surgeryJson);
    EXPECT_EQ(back.outputMode, TranscodeOutputMode::spawnVersion);
    EXPECT_EQ(back.versionTag, surgery.versionTag);
    EXPECT_EQ(back.inputSizeBytes, surgery.inputSizeBytes);
    EXPECT_TRUE(back.hdrLost);
    EXPECT_EQ(back.audioPreset, surgery.audioPreset);
    EXPECT_EQ(back.sourceBitrateKbps, 8000);
    EXPECT_EQ(back.sourceDurationSec, 61.5);
    EXPECT_EQ(back.sourceCodec, QStringLiteral("hevc"));
    EXPECT_EQ(back.sourceFps, 23.976);
    EXPECT_EQ(back.sourceHeight, 1080);
    EXPECT_EQ(back.queuedAt, surgery.queuedAt);
    // The test never set a display name, so it is taken from the input path, with the case of the
    // extension kept.
    EXPECT_EQ(back.displayName, QStringLiteral("Film.MKV"));
    // The run's results start afresh; the choice for the original holds.
    EXPECT_FALSE(back.speed || back.errorMessage || back.startedAt);
    EXPECT_EQ(back.originalHandling, surgery.originalHandling);
    EXPECT_TRUE(log.contains(QStringLiteral("TranscodeQueueService: restored 1 pending job(s) from DB")));
}

// What a queued replace does with its original holds across a restart, for
// every choice; a stored choice that cannot be read keeps the original.
TEST_F(TranscodeJobStoreTest, EveryChoiceForTheOriginalComesBackAfterARestart) {
    // Every kind comes with the fields that belong to it, such as the tier and folder choice or
    // the custom path, so losing one of them in the stored text breaks the comparison.
    const std::vector<OriginalHandlingChoice> choices{
        {.kind = OriginalHandling::keepLocal},
        {.kind = OriginalHandling::deleteOriginal},
        {.kind = OriginalHandling::trash},
        {.kind = OriginalHandling::moveToTier, .tierId = 4, .keepFolders = false},
        {.kind = OriginalHandling::moveToSource, .sourceId = 9},
        {.kind = OriginalHandling::moveToCustomPath, .customPath = QStringLiteral("/srv/Kept originals")},
    };
    for (const OriginalHandlingChoice& choice : choices) {
        SCOPED_TRACE(static_cast<int>(choice.kind));
        // Clears the row of the previous round, which is still queued and would be restored next
        // to the new one.
        ASSERT_TRUE(database->run([](DbSession& session) {
            return session.execute("DELETE FROM transcode_queue_items", {},
                                   {TableChange{QStringLiteral("transcode_queue_items")}});
        }));
        TranscodeJob queued = job(QStringLiteral("Film.mkv"));
        queued.outputMode = TranscodeOutputMode::replaceOriginal;
        queued.originalHandling = choice;
        persist(queued);
        const auto restored = loadAfterRestart();
        ASSERT_EQ(restored.size(), 1u);
        EXPECT_EQ(restored[0].originalHandling, choice);
    }
    // Three ways to be unreadable: text that is not JSON, an object with an unknown kind, and JSON
    // that is not an object. Each must give the default choice and not an error. The row is
    // converted directly, without going through the database.
    for (const char* unreadable : {"not json", R"({"kind":"shred"})", R"(["trash"])"}) {
        TranscodeQueueItem row = transcodeQueueRowOf(job(QStringLiteral("Film.mkv")));
        row.originalHandling = QString::fromLatin1(unreadable);
        EXPECT_EQ(transcodeJobFromRow(row).originalHandling, OriginalHandlingChoice{}) << unreadable;
    }
}

TEST_F(TranscodeJobStoreTest, AnInterruptedRunComesBackQueuedAndOnlyItsWorkFileIsDeleted) {
    // A version whose output has its final name: possibly another job's
    // finished file or the user's, so it stays.
    TranscodeJob version = job(QStringLiteral("Show.mkv"));
    // This job records no identity for its output, and the output does not have a work file's
    // name.
    version.outputMode = TranscodeOutputMode::spawnVersion;
    version.outputPath = test::writeFile(dir.path(), QStringLiteral("Show [small].mkv"), "finished");
    version.status = TranscodeStatus::running;
    version.progress = 0.7;
    persist(version);
    // A replace whose in-progress output is the transcoder's own work file.
    TranscodeJob replace = job(QStringLiteral("Film.mkv"));
    replace.outputPath = test::writeFile(dir.path(), QStringLiteral("Film_transcoding.mkv"), "half");
    // Taken after the file has been written, because the identity is that of the file on disk. It
    // is stored with the job, and the load compares it before deleting anything.
    replace.workFileIdentity = fileIdentity(replace.outputPath);
    replace.status = TranscodeStatus::running;
    replace.progress = 0.4;
    persist(replace);

    test::LogCapture log;
    const auto restored = loadAfterRestart();
    ASSERT_EQ(restored.size(), 2u);
    for (const TranscodeJob& back : restored) {
        // Both jobs are to be run again from the start, so their stored progress of 0.7 and 0.4 is
        // dropped, whether or not an output was deleted.
        EXPECT_EQ(back.status, TranscodeStatus::queued);
        EXPECT_EQ(back.progress, 0.0);
    }
    EXPECT_EQ(test::readFile(version.outputPath), QByteArray("finished"));
    EXPECT_FALSE(QFileInfo::exists(replace.outputPath));
    EXPECT_TRUE(log.contains(QStringLiteral("deleted the interrupted output at %1").arg(replace.outputPath)));
    // Through the journalled delete, which held the work file's identity
    // while it removed it; nothing is journalled for the finished output.
    const auto steps = database->run([](DbSession& session) {
        return session.select<FileOpJournal>("SELECT * FROM file_op_journal ORDER BY id");
    });
    ASSERT_TRUE(steps);
    // Only the work file went through a delete; a second entry would mean that the finished output
    // had been touched.
    ASSERT_EQ(steps->size(), 1u);
    EXPECT_EQ(steps->front().op, QStringLiteral("delete"));
    EXPECT_EQ(steps->front().sourcePath, replace.outputPath);
    EXPECT_EQ(steps->front().phase, QStringLiteral("done"));
    EXPECT_TRUE(steps->front().sourceInode.has_value());
    EXPECT_EQ(rows()[0].status, QStringLiteral("running")) << "the row changes only when the job is next written";
}

TEST_F(TranscodeJobStoreTest, AWorkNameThatNowHoldsAnotherFileIsLeftAlone) {
    // The run made its work file and recorded it; since then someone removed
    // it and saved another file under that name. A run cut off before its row
    // held the identity recorded nothing.
    struct Case {
        const char* name;
        bool recorded;
    };
    // Both names look like work files, so the name alone must not be enough to delete. The first
    // case has an identity that no longer matches, the second has none to compare with.
    for (const Case& c : {Case{"Replaced_transcoding.mkv", true}, Case{"Unrecorded_transcoding.mkv", false}}) {
        const QString workName = QString::fromLatin1(c.name);
        TranscodeJob replace = job(workName);
        replace.outputPath = test::writeFile(dir.path(), workName, "half");
        if (c.recorded) {
            replace.workFileIdentity = fileIdentity(replace.outputPath);
            // Written while the work file still exists, so the two cannot share an inode. Were the
            // work file removed first, the file system could give its freed inode to the new file,
            // and the identities might match.
            const QString other = test::writeFile(dir.path(), QStringLiteral("other.mkv"), "someone else's film");
            ASSERT_TRUE(QFile::remove(replace.outputPath));
            ASSERT_TRUE(QFile::rename(other, replace.outputPath));
            // Guards the set-up: with equal identities the test would no longer be about a
            // replaced file.
            ASSERT_NE(fileIdentity(replace.outputPath), replace.workFileIdentity);
        }
        replace.status = TranscodeStatus::running;
        persist(replace);
    }

    test::LogCapture log;
    // Keeping the files does not hold back the jobs, and both are restored.
    EXPECT_EQ(loadAfterRestart().size(), 2u);
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("Replaced_transcoding.mkv"))),
              QByteArray("someone else's film"));
    // This one really is the run's own half-written output, yet without a recorded identity that
    // cannot be shown, so it stays.
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("Unrecorded_transcoding.mkv"))), QByteArray("half"));
    EXPECT_TRUE(log.contains(QStringLiteral("it is not the work file the interrupted run made")));
    const auto steps = database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, ""); });
    ASSERT_TRUE(steps);
    // The identity is compared before the journal is opened for a delete, so a refusal leaves no
    // entry behind.
    EXPECT_TRUE(steps->empty()) << "no delete was even begun";
}

TEST_F(TranscodeJobStoreTest, AdoptionTakesOnlyNewQueuedRowsAsFreshQueuedJobs) {
    TranscodeJob held = job(QStringLiteral("held.mkv"));
    persist(held);
    // Loaded through the fixture's own store and not a second one, so that its numbering has
    // already given out 1 when the adoption below continues with 2.
    const auto loaded = store->loadFromDb();
    ASSERT_EQ(loaded.size(), 1u);

    // Rows another feature inserted directly.
    const auto insert = [&](const QString& name, const QString& status, double progress) {
        TranscodeQueueItem row = transcodeQueueRowOf(job(name));
        row.status = status;
        row.progress = progress;
        ASSERT_TRUE(saveTranscodeQueueItem(*database, row).has_value());
    };
    // The progress is not 0, so the check below can tell that an adopted job starts afresh.
    insert(QStringLiteral("boost.mkv"), QStringLiteral("queued"), 0.3);
    // Neither this row nor the pending one may be adopted, although both are as new to the store
    // as the first.
    insert(QStringLiteral("stale.mkv"), QStringLiteral("running"), 0.5);
    insert(QStringLiteral("later.mkv"), QStringLiteral("pending"), 0.0);

    // The argument holds the row ids that are already in memory. The held job's row is queued as
    // well, so without its id it would be adopted a second time.
    const auto adopted = store->adoptPersisted({*held.dbId});
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted[0].inputPath, dir.filePath(QStringLiteral("boost.mkv")));
    EXPECT_EQ(adopted[0].status, TranscodeStatus::queued);
    EXPECT_EQ(adopted[0].progress, 0.0);
    EXPECT_EQ(adopted[0].jobNumber, 2) << "numbers go on from the jobs already in memory";
    // Once the adopted row is named among the known ids, nothing is left to take. The running and
    // pending rows are still passed over.
    EXPECT_TRUE(store->adoptPersisted({*held.dbId, *adopted[0].dbId}).empty());
}

}  // namespace
