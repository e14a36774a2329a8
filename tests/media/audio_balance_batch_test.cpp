// The audio balance run over a real encrypted library: which files it
// measures, the rows it stores, how it counts and publishes, calibration,
// cancelling and the live lists of flagged and ignored files. Real FFmpeg
// measures generated clips; a counting stand-in measures where only the
// bookkeeping matters.
#include "app/media/audio/audio_balance_batch.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/audio_balance_reports.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/media/audio/audio_balance_lists.h"
#include "app/media/audio/audio_balance_measurement.h"
#include "tests/catalog/test_database.h"
#include "tests/media/audio_balance_films.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

AudioBalanceReportDocument batchFakeReport(AudioBalanceSeverity severity) {
    AudioBalanceReportDocument document;
    document.integratedLufs = -20;
    document.overallVolumeDb = -20;
    document.speechBandVolumeDb = -30;
    document.severity = severity;
    document.measuredAt = QDateTime::currentDateTimeUtc();
    document.sampleOffsetSeconds = 0;
    document.sampleSeconds = 180;
    return document;
}

class AudioBalanceBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString addFilm(const QString& relative, const QByteArray& content = "film") {
        const QString path = test::writeFile(dir.path(), relative, content);
        test::saveFilmRow(*database, path);
        return path;
    }
    // The placeholder text is overwritten with real audio at the same path, so the row already
    // saved stays valid.
    QString addGeneratedFilm(const QString& name, double bandDbUnder) {
        const QString path = addFilm(QStringLiteral("Films/") + name);
        test::writeBandUnderTone(path, bandDbUnder, 5);
        return path;
    }

    // Without an argument the analyzer is empty and the controller measures with FFmpeg. The
    // controller holds a pointer to the fixture's gate, so it has to go before the fixture does.
    std::unique_ptr<AudioBalanceBatchController> controller(AudioBalanceBatchController::Analyzer analyze = {}) {
        AudioBalanceBatchController::Dependencies deps;
        deps.database = database;
        deps.gate = &gate;
        deps.sensitivity = [] { return AudioBalanceSensitivity::standard; };
        deps.manyFailures = [this] { ++manyFailureCalls; };
        deps.analyze = std::move(analyze);
        return std::make_unique<AudioBalanceBatchController>(std::move(deps));
    }
    // A stand-in that counts the files it is asked for and grades them all `severity`.
    AudioBalanceBatchController::Analyzer counting(std::optional<AudioBalanceSeverity> severity) {
        // The lock is needed because the batch may ask from several threads at once. Returning no
        // report is how a file that cannot be measured is expressed, and the run counts it as
        // failed.
        return [this, severity](const QString& path, const AudioBalanceThresholds&, std::stop_token) {
            std::lock_guard lock(askedMutex);
            asked << path;
            return severity ? std::optional(batchFakeReport(*severity)) : std::nullopt;
        };
    }
    // Depends on the batch counting as running as soon as start returns; otherwise the wait would
    // end at once. The event loop keeps turning meanwhile, so the batch can publish its state.
    static bool runUntilEnded(AudioBalanceBatchController& batch) {
        batch.start();
        return QTest::qWaitFor([&] { return !batch.isRunning(); }, 60000);
    }
    std::vector<AudioBalanceReport> storedRows() {
        auto rows = database->run([](DbSession& session) { return selectWhere<AudioBalanceReports>(session); });
        return rows ? *rows : std::vector<AudioBalanceReport>{};
    }
    // Returns a copy made under the lock, so the caller can compare it while workers may still be
    // adding paths.
    QStringList askedPaths() {
        std::lock_guard lock(askedMutex);
        return asked;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    BackgroundWorkGate gate;
    std::mutex askedMutex;
    QStringList asked;
    int manyFailureCalls = 0;
};

TEST_F(AudioBalanceBatchTest, ARunMeasuresEveryFilmStoresItsReportAndListsWhatFailed) {
    const QString buried = addGeneratedFilm(QStringLiteral("buried.flac"), 10.0);
    const QString clear = addGeneratedFilm(QStringLiteral("clear.flac"), 0.5);
    const QString gone = addFilm(QStringLiteral("Films/gone.mkv"));
    // The row stays while the file is gone, which gives the run one film that it must list as
    // failed without stopping.
    QFile::remove(gone);
    auto batch = controller();
    // Created before the run, so it can reach its count of one only by noticing the change itself.
    AudioBalanceReportList flagged(database, AudioBalanceReportList::Kind::flagged);
    ASSERT_TRUE(runUntilEnded(*batch));

    const AudioBalanceBatchState& state = batch->state();
    EXPECT_EQ(state.status, AudioBalanceBatchStatus::completed);
    EXPECT_EQ(state.total, 3);
    EXPECT_EQ(state.done, 3);
    EXPECT_EQ(state.flagged, 1);
    EXPECT_EQ(state.failed, 1);
    ASSERT_EQ(state.failures.size(), 1u);
    EXPECT_EQ(state.failures.front(), (AudioBalanceFailure{gone, QStringLiteral("no readable audio stream")}));
    EXPECT_FALSE(state.currentPath);

    const auto rows = storedRows();
    // The failed film leaves no row behind: 3 films, 2 reports.
    ASSERT_EQ(rows.size(), 2u);
    for (const AudioBalanceReport& row : rows) {
        const auto document = decodeAudioBalanceReport(row.reportJson);
        ASSERT_TRUE(document);
        // The severity is stored twice, in its own column and inside the JSON, and the two have to
        // agree. A voice band 10 dB under the tone is graded strong, one 0.5 dB under it is not
        // flagged.
        EXPECT_EQ(row.severity, audioBalanceSeverityName(document->severity));
        EXPECT_EQ(row.severity, row.audioPath == buried ? QStringLiteral("strong") : QStringLiteral("none"));
        // The recorded size is part of what a later run compares to decide whether the file has
        // changed.
        EXPECT_EQ(document->sourceSize, QFileInfo(row.audioPath).size());
    }
    // The list reloads some time after the run has ended, so its count is awaited and not read at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flagged.count() == 1; }, 10000));
    EXPECT_EQ(flagged.rows().front().audioPath, buried);
    Q_UNUSED(clear);
}

TEST_F(AudioBalanceBatchTest, ScanNowSkipsUnchangedFilesAndMeasuresChangedOrStaleOnes) {
    const QString first = addFilm(QStringLiteral("Films/a.mkv"));
    const QString second = addFilm(QStringLiteral("Films/b.mkv"));
    auto batch = controller(counting(AudioBalanceSeverity::mild));
    ASSERT_TRUE(runUntilEnded(*batch));
    EXPECT_EQ(askedPaths(), (QStringList{first, second}));

    // Real reports with the files' facts, so that the change check can compare.
    for (const QString& path : {first, second}) {
        AudioBalanceReportDocument document = batchFakeReport(AudioBalanceSeverity::mild);
        const auto facts = readAudioSourceFacts(path);
        document.sourceSize = facts->sizeBytes;
        document.sourceMtimeMs = facts->mtimeMs;
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return storeAudioBalanceReport(session, path, encodeAudioBalanceReport(document), QStringLiteral("mild"),
                                           document.measuredAt);
        }));
    }
    ASSERT_TRUE(database->run([&](DbSession& session) { return setAudioBalanceSuppressed(session, {second}, true); }));
    {
        std::lock_guard lock(askedMutex);
        asked.clear();
    }
    ASSERT_TRUE(runUntilEnded(*batch));
    EXPECT_TRUE(askedPaths().isEmpty());
    EXPECT_EQ(batch->state().status, AudioBalanceBatchStatus::completed);
    // With both reports current there is nothing to do, and the run still ends as completed, not
    // as failed or cancelled.
    EXPECT_EQ(batch->state().total, 0);

    // The new text has another length, so the change shows in the size even if the file's time has
    // not moved on.
    test::writeFile(dir.path(), QStringLiteral("Films/b.mkv"), "a longer film than before");
    ASSERT_TRUE(runUntilEnded(*batch));
    EXPECT_EQ(askedPaths(), QStringList{second});
    // Measuring a file again replaces its report but must keep the user's choice to ignore it.
    for (const AudioBalanceReport& row : storedRows()) EXPECT_EQ(row.suppressed, row.audioPath == second);

    // A report stored before the voice band was measured as now is not
    // current, though its file is unchanged.
    for (const QString& path : {first, second}) {
        AudioBalanceReportDocument document = batchFakeReport(AudioBalanceSeverity::mild);
        const auto facts = readAudioSourceFacts(path);
        document.sourceSize = facts->sizeBytes;
        document.sourceMtimeMs = facts->mtimeMs;
        QString json = encodeAudioBalanceReport(document);
        // Only the first film's report is turned into an older one. This relies on the encoder
        // writing the version exactly like this: when that number is raised the text is no longer
        // found, nothing is replaced and the last check fails.
        if (path == first) json.replace(QStringLiteral("\"version\":5"), QStringLiteral("\"version\":4"));
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return storeAudioBalanceReport(session, path, json, QStringLiteral("mild"), document.measuredAt);
        }));
    }
    {
        std::lock_guard lock(askedMutex);
        asked.clear();
    }
    ASSERT_TRUE(runUntilEnded(*batch));
    // The second film's report differs only in its version, so the version alone decides that the
    // first is measured again.
    EXPECT_EQ(askedPaths(), QStringList{first});
}

TEST_F(AudioBalanceBatchTest, ManyFailuresCallTheHookAndTheFailureListStopsAtTwenty) {
    for (int i = 0; i < 21; ++i) addFilm(QStringLiteral("Films/f%1.mkv").arg(i));
    auto batch = controller(counting(std::nullopt));
    ASSERT_TRUE(runUntilEnded(*batch));
    EXPECT_EQ(batch->state().failed, 21);
    // The count goes on to 21 while the list of failures stops at 20, so the two must not be used
    // for each other.
    EXPECT_EQ(batch->state().failures.size(), 20u);
    // The hook is called once for the run, not once for each failed file.
    EXPECT_EQ(manyFailureCalls, 1);

    AudioBalanceBatchState state;
    // Two conditions have to hold: enough files done and a large enough share failed. 19 of 19 is
    // too few files, 19 of 40 is less than half, and 10 of 20 meets both.
    state.done = 19;
    state.failed = 19;
    EXPECT_FALSE(state.hadManyFailures());
    state.done = 40;
    EXPECT_FALSE(state.hadManyFailures());
    state.done = 20;
    state.failed = 10;
    EXPECT_TRUE(state.hadManyFailures());
    // Two and four workers took the same 500, and the smaller number wins the tie.
    EXPECT_EQ(fastestWorkerCount({{1, 900}, {2, 500}, {4, 500}}), 2);
}

TEST_F(AudioBalanceBatchTest, FortyEightFilesCalibrateAndAllAreMeasured) {
    for (int i = 0; i < 48; ++i) addFilm(QStringLiteral("Films/c%1.mkv").arg(i));
    // Has to exist before the run, as the calibration results are read from the log.
    test::LogCapture log;
    auto batch = controller(counting(AudioBalanceSeverity::none));
    ASSERT_TRUE(runUntilEnded(*batch));
    EXPECT_EQ(batch->state().done, 48);
    // Calibration uses 48 - 12 = 36 of the films. Their results count towards the run, so no film
    // is measured a second time afterwards.
    EXPECT_EQ(askedPaths().size(), 48);
    EXPECT_TRUE(log.contains(QStringLiteral("4 worker(s) -> ")));
    EXPECT_TRUE(log.contains(QStringLiteral("for the remaining 12 files")));
}

TEST_F(AudioBalanceBatchTest, CancellingLetsTheFileInHandFinishAndStartsNoOther) {
    for (int i = 0; i < 6; ++i) addFilm(QStringLiteral("Films/s%1.mkv").arg(i));
    std::atomic<int> started{0};
    // The file in hand is measured only once the test has cancelled.
    std::promise<void> release;
    // A shared future can be waited on by several calls, so a second film started by mistake would
    // be counted and not fail on the future.
    const std::shared_future<void> released = release.get_future().share();
    auto batch = controller([&](const QString&, const AudioBalanceThresholds&, std::stop_token) {
        ++started;
        released.wait();
        return std::optional(batchFakeReport(AudioBalanceSeverity::none));
    });
    batch->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load() >= 1; }, 10000));
    // Cancelling has to come before the release. In the other order the film in hand could finish
    // and the next one begin before the batch heard of it.
    batch->cancel();
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->isRunning(); }, 10000));
    EXPECT_EQ(batch->state().status, AudioBalanceBatchStatus::cancelled);
    // The film in hand still counts as done, and the other five are never started.
    EXPECT_EQ(batch->state().done, 1);
    EXPECT_EQ(started.load(), 1);
}

TEST_F(AudioBalanceBatchTest, GoingAwayDuringARunStopsItsPassesWithoutWaitingForThem) {
    addFilm(QStringLiteral("Films/long.mkv"));
    // Declared before the batch, so that both flags outlive the threads that write to them.
    std::atomic<bool> passStarted{false};
    std::atomic<bool> passStopped{false};
    auto batch = controller([&](const QString&, const AudioBalanceThresholds&, std::stop_token stop) {
        passStarted = true;
        while (!stop.stop_requested()) std::this_thread::sleep_for(10ms);
        passStopped = true;
        return std::optional<AudioBalanceReportDocument>();
    });
    batch->start();
    // "Running" is published before the first pass begins; a batch that goes
    // before that starts no pass at all.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return passStarted.load() && batch->state().status == AudioBalanceBatchStatus::running; }, 10000));
    // The pass never ends unless stopped: that the batch goes at all shows it was.
    batch.reset();
    // Read straight after the reset with no wait, so the pass must have seen its stop request and
    // left its loop by the time the batch is gone.
    EXPECT_TRUE(passStopped.load());
}

TEST(AudioBalanceIgnoreNotices, CountTheFilesAndOfferUndoWhenIgnoring) {
    EXPECT_EQ(audioBalanceIgnoreNotice(true, 1, std::nullopt).title, QStringLiteral("Ignored 1 file"));
    // The first argument tells ignoring from putting back, the second is the number of files, and
    // the last carries the error text when storing failed.
    const auto three = audioBalanceIgnoreNotice(true, 3, std::nullopt);
    EXPECT_EQ(three.title, QStringLiteral("Ignored 3 files"));
    EXPECT_TRUE(three.offersUndo);
    EXPECT_EQ(audioBalanceIgnoreNotice(false, 3, std::nullopt).title, QStringLiteral("Back in the list"));
    const auto failed = audioBalanceIgnoreNotice(true, 2, QStringLiteral("disk full"));
    // On failure the text says that nothing changed and adds the reason, and the notice is not
    // marked as a success.
    EXPECT_EQ(failed.text, QStringLiteral("Nothing changed. disk full"));
    EXPECT_FALSE(failed.success);
}

}  // namespace
