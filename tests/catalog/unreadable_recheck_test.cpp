// The re-check of unreadable files on a real encrypted library and real
// generated media through the real integrity check: what it writes, what it
// keeps, its Processing Center entry, one batch at a time, and that a check
// that could not read a file changes nothing.
#include "app/catalog/integrity/unreadable_recheck.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/db/queries/library_file_queries.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace vlx {
namespace {

class UnreadableRecheckTest : public test::LibraryDatabaseFixture {
protected:
    // The order matters. The threads are closed first, so that no worker is still inside the job
    // when it is destroyed. The job goes before the base class takes down the database the job was
    // built on.
    void TearDown() override {
        threads.close();
        job.reset();
        test::LibraryDatabaseFixture::TearDown();
    }

    // A 1 s clip in MP4, whose index sits at the end.
    QString makeClip(const QString& name) {
        const QString path = dir.filePath(name);
        const ProcessRunner runner;
        // The file: prefix makes ffmpeg read the rest as a plain path, even if a colon in it would
        // otherwise look like a protocol name. With -nostdin ffmpeg leaves the test's input alone,
        // and -y overwrites without asking.
        const auto made =
            runner.run(ProcessRequest(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                       QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                       QStringLiteral("-i"), QStringLiteral("testsrc2=size=160x90:rate=25:duration=1"),
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                       QStringLiteral("ultrafast"), QStringLiteral("file:") + path},
                                      std::chrono::seconds(60)));
        EXPECT_TRUE(made.succeeded()) << made.standardError.toStdString();
        return path;
    }
    // The clip cut in half: "moov atom not found".
    QString makeCutClip(const QString& name) {
        const QString path = makeClip(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // The second half goes, and the index with it, while the file's start still looks like an
        // MP4. That makes it a damaged file for the probe, not an unknown or empty one.
        EXPECT_TRUE(file.resize(file.size() / 2));
        return path;
    }
    // status is put between quotes by the statement, but hash goes in as raw SQL: pass either NULL
    // or a digest with its own single quotes. The path is not escaped, so it must hold no
    // apostrophe. Each row starts with the detail "old detail" and a check time of 5 seconds after
    // the epoch, which lets a test tell an untouched row from a rewritten one.
    void addFilm(qint64 id, const QString& path, const char* status, const char* hash) {
        exec(QStringLiteral("INSERT INTO library_movies (id, file_path, file_name, extension, integrity_status, "
                            "integrity_hash, integrity_detail, integrity_checked_at) VALUES (%1, '%2', '%3', 'mp4', "
                            "'%4', %5, 'old detail', 5)")
                 .arg(id)
                 .arg(path, QFileInfo(path).fileName(), QString::fromLatin1(status), QString::fromLatin1(hash))
                 .toUtf8());
    }
    // The result has two layers: the outer one is empty when the query failed, the inner one when
    // no row has this id. Either case fails the test but still returns an empty film, so the
    // caller's comparisons can run.
    LibraryMovie film(qint64 id) {
        auto row = database->run([&](DbSession& session) { return libraryFileById<LibraryMovies>(session, id); });
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : LibraryMovie{};
    }
    // The last argument is the job's callback for refreshing figures; here it only counts its
    // calls. It captures the fixture, which outlives the job.
    void makeJob(IntegrityChecker checker = standardIntegrityChecker()) {
        job = std::make_unique<UnreadableRecheckJob>(*database, processing, std::move(checker), threads.runner(),
                                                     [this] { ++figureRefreshes; });
    }
    template <class T>
    T waitFor(const QFuture<T>& future) {
        // qWaitFor keeps the event loop turning, so work posted back to this thread can run;
        // calling result() at once would block it. After 30 s the expectation fails, yet result()
        // then still waits for the future to finish.
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
        return future.result();
    }

    ProcessingCenter processing{{}};
    test::BackgroundThreads threads;
    int figureRefreshes = 0;
    // Declared after the Processing Center and the threads it is built on, so it would be
    // destroyed before them even without the reset in TearDown.
    std::unique_ptr<UnreadableRecheckJob> job;
};

TEST_F(UnreadableRecheckTest, AFileThatOpensNowIsClearedAndADamagedOneStaysWithItsReason) {
    const QString whole = makeClip(QStringLiteral("whole.mp4"));
    const QString cut = makeCutClip(QStringLiteral("cut.mp4"));
    // The whole file changed since its last check: a re-check compares no fingerprint.
    addFilm(1, whole, "HashMismatch", "'0000000000000000000000000000000000000000000000000000000000000000'");
    addFilm(2, cut, "StructuralError", "NULL");
    makeJob();
    std::vector<RecheckItem> items{{whole, false, QStringLiteral("whole.mp4")},
                                   {cut, false, QStringLiteral("cut.mp4")}};

    int changes = 0;
    QObject::connect(job.get(), &UnreadableRecheckJob::stateChanged, [&] { ++changes; });
    const auto outcome = waitFor(job->recheckUnreadable(items));

    ASSERT_TRUE(outcome.has_value());
    // In order: no failures, one file that reads fine, one still unreadable. A damaged file is a
    // finding of the check, so it is counted but is not a failure.
    EXPECT_EQ(*outcome, (RecheckOutcome{{}, 1, 1}));
    const LibraryMovie fine = film(1);
    EXPECT_EQ(fine.integrityStatus, QStringLiteral("OK"));
    EXPECT_EQ(fine.integrityDetail, std::nullopt);
    ASSERT_TRUE(fine.integrityHash.has_value());
    // Only the length is compared, since the bytes of the generated clip, and so its digest,
    // depend on the installed ffmpeg.
    EXPECT_EQ(fine.integrityHash->size(), 64);
    EXPECT_NE(fine.integrityCheckedAt, QDateTime::fromSecsSinceEpoch(5));
    const LibraryMovie damaged = film(2);
    EXPECT_EQ(damaged.integrityStatus, QStringLiteral("StructuralError"));
    // The seeded "old detail" lacks these words, so finding them shows that the reason was written
    // by this check. A missing detail becomes an empty string and fails too.
    EXPECT_TRUE(damaged.integrityDetail.value_or(QString()).contains(QStringLiteral("its index is missing")));

    EXPECT_FALSE(job->state().running());
    EXPECT_TRUE(job->state().pendingPaths.isEmpty());
    EXPECT_EQ(job->state().lastOutcome, outcome);
    EXPECT_GE(changes, 3);  // running, each file, idle
    const auto jobs = processing.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs.front().id.startsWith(QStringLiteral("recheck-unreadable-")));
    EXPECT_EQ(jobs.front().title, QStringLiteral("Re-checking 2 unreadable files"));
    EXPECT_EQ(jobs.front().step, QStringLiteral("1 of 2 read fine now"));
    // Done, although one of the two files is still damaged: the entry fails when files could not
    // be checked, as the next test shows.
    EXPECT_EQ(jobs.front().state, ProcessingState::Done);
    // The Dashboard's "Resolve … integrity issues" is worked out again from the new stamps.
    EXPECT_EQ(figureRefreshes, 1);
    ASSERT_TRUE(waitFor(job->recheckOne(items.front())).has_value());
    EXPECT_EQ(figureRefreshes, 2);
}

// Builds the result of a check that was kept from reading its file. The check time is set to now,
// so a job that wrote this result by mistake would replace the seeded time and be noticed.
IntegrityResult hindered(const QString& path, CheckHindrance why) {
    IntegrityResult result;
    result.path = path;
    result.hindrance = why;
    result.checkedAt = QDateTime::currentDateTime();
    return result;
}

TEST_F(UnreadableRecheckTest, AFileThatCouldNotBeReadKeepsItsStampAndCountsAsNotChecked) {
    addFilm(1, QStringLiteral("/nas/slow.mkv"), "StructuralError",
            "'1111111111111111111111111111111111111111111111111111111111111111'");
    // Stands in for the real check, so the path need not exist. It ignores the stored fingerprint
    // and the stop token.
    makeJob([](const QString& path, const std::optional<QString>&, std::stop_token) {
        return hindered(path, CheckHindrance::probeTimedOut);
    });
    test::LogCapture log;

    const auto outcome =
        waitFor(job->recheckUnreadable({{QStringLiteral("/nas/slow.mkv"), false, QStringLiteral("slow.mkv")}}));

    ASSERT_TRUE(outcome.has_value());
    // The failure text joins the item's display name and the hindrance, while the log line further
    // down names the full path.
    EXPECT_EQ(outcome->failures, QStringList{QStringLiteral("slow.mkv: the media probe ran out of time")});
    // A file that was not read belongs in neither count; it shows up in failures alone.
    EXPECT_EQ(outcome->readFine + outcome->stillUnreadable, 0);
    const LibraryMovie kept = film(1);
    EXPECT_EQ(kept.integrityDetail, std::optional(QStringLiteral("old detail")));
    EXPECT_EQ(kept.integrityCheckedAt, QDateTime::fromSecsSinceEpoch(5));
    EXPECT_TRUE(log.contains(QStringLiteral("UnreadableRecheckJob: /nas/slow.mkv: the media probe ran out of time")));
    const auto jobs = processing.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().state, ProcessingState::Failed);
    EXPECT_EQ(jobs.front().error, std::optional(QStringLiteral("1 of 1 files could not be checked")));
}

TEST_F(UnreadableRecheckTest, ASecondBatchWhileOneRunsDoesNothing) {
    addFilm(1, QStringLiteral("/m/a.mkv"), "StructuralError", "NULL");
    // Holds the checker on its worker thread until the test lets go, so the first batch is certain
    // to be running when the second is asked for.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The checker captures by reference, so the batch must end before the test returns; waiting
    // for the first future below sees to that.
    makeJob([&](const QString& path, const std::optional<QString>&, std::stop_token) {
        released.wait();
        IntegrityResult fine;
        fine.path = path;
        fine.status = IntegrityStatus::ok;
        fine.checkedAt = QDateTime::currentDateTime();
        return fine;
    });
    const auto first = job->recheckUnreadable({{QStringLiteral("/m/a.mkv"), false, QStringLiteral("a.mkv")}});
    // No event has been processed since the call, so the job has to mark itself running, and the
    // path pending, before recheckUnreadable returns.
    EXPECT_TRUE(job->state().running());
    EXPECT_TRUE(job->state().pendingPaths.contains(QStringLiteral("/m/a.mkv")));

    const auto second = job->recheckUnreadable({{QStringLiteral("/m/a.mkv"), false, QStringLiteral("a.mkv")}});
    // The refusal is an already finished future holding nullopt. The second batch is not queued
    // behind the first.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), std::nullopt);
    EXPECT_EQ(waitFor(job->recheckUnreadable({})), std::nullopt);

    // Must come before the wait for the first batch: the checker cannot return without it.
    release.set_value();
    EXPECT_EQ(waitFor(first), std::optional(RecheckOutcome{{}, 1, 0}));
    EXPECT_FALSE(job->state().running());
}

TEST_F(UnreadableRecheckTest, AResultWithoutANewFingerprintKeepsTheLastGoodOne) {
    const QString good = QStringLiteral("2222222222222222222222222222222222222222222222222222222222222222");
    addFilm(1, QStringLiteral("/m/a.mkv"), "StructuralError",
            "'2222222222222222222222222222222222222222222222222222222222222222'");
    // The result's fingerprint stays unset. The write is called directly, without a job, and takes
    // the path as an argument, so the result's own path is left empty.
    IntegrityResult result;
    result.status = IntegrityStatus::structuralError;
    result.detail = QStringLiteral("Invalid data found when processing input");
    result.checkedAt = QDateTime::fromSecsSinceEpoch(1000);
    const auto written = database->run(
        [&](DbSession& session) { return applyRecheckResult(session, QStringLiteral("/m/a.mkv"), false, result); });
    // The outer value says that the query ran, the inner one that a row was updated.
    ASSERT_TRUE(written && *written);
    const LibraryMovie row = film(1);
    EXPECT_EQ(row.integrityHash, std::optional(good));
    EXPECT_EQ(row.integrityDetail, result.detail);
    EXPECT_EQ(row.integrityCheckedAt, result.checkedAt);

    const auto missing = database->run(
        [&](DbSession& session) { return applyRecheckResult(session, QStringLiteral("/m/none.mkv"), true, result); });
    // A path with no row is not a database error: the call succeeds and answers false.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
}

}  // namespace
}  // namespace vlx
