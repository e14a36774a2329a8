// The library pass's audio balance step over a real encrypted library: after
// a scan it measures, with real FFmpeg, the generated films under the scanned
// root that have no report (not those of a sibling folder), under its own
// Processing Center entry beside the run's "audio_balance"; the setting, an
// unfinished setup and closing the program end it with their notes.
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/audio_balance_reports.h"
#include "app/db/tables/table_helpers.h"
#include "app/identify/post_index_jobs.h"
#include "app/media/audio/audio_balance_batch.h"
#include "app/media/audio/audio_balance_post_scan.h"
#include "app/media/audio/audio_balance_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/media/audio_balance_films.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

class AudioBalancePostScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        settings.setBool(QStringLiteral("onboarding_completed"), true);
        AudioBalanceBatchController::Dependencies deps;
        deps.database = database;
        deps.gate = &gate;
        deps.center = &center;
        deps.sensitivity = [] { return AudioBalanceSensitivity::standard; };
        batch = std::make_unique<AudioBalanceBatchController>(std::move(deps));
    }
    void TearDown() override {
        batch.reset();
        (void)closeLibraryDatabase(database);
    }

    // A film whose 2.5 kHz band lies `bandDbUnder` under its 150 Hz tone.
    QString generatedFilm(const QString& relative, double bandDbUnder) {
        const QString path = test::writeFile(dir.path(), relative, "film");
        test::writeBandUnderTone(path, bandDbUnder, 4);
        test::saveFilmRow(*database, path);
        return path;
    }
    PostIndexJobBodies bodies() {
        PostIndexJobBodies made;
        made.audioBalance =
            audioBalancePostScanStep(*batch, [this] { return readAudioBalanceAutoScan(settings); }, 60s);
        return made;
    }
    // Runs one pass while this thread keeps serving the controller.
    void runPass(PostIndexJobs& jobs, int newFiles, const QString& root) {
        auto future = jobs.runPostIndexJobs(newFiles, root);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.isRunning(); }, 90000));
        future.waitForFinished();
    }
    ProcessingJob entry(const QString& id) const {
        const auto found = center.findProcessingJob(id);
        EXPECT_TRUE(found.has_value()) << id.toStdString();
        return found.value_or(ProcessingJob{});
    }
    // Waits, without serving this thread's events, until the step has begun.
    bool stepRunsWithoutServingEvents() const {
        const auto running = [this] {
            const auto step = center.findProcessingJob(QStringLiteral("audio_balance_after_scan"));
            return step && step->state == ProcessingState::Running;
        };
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!running() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(5ms);
        return running();
    }
    QStringList measuredPaths() {
        auto rows = database->run([](DbSession& session) { return selectWhere<AudioBalanceReports>(session); });
        QStringList paths;
        for (const AudioBalanceReport& row : rows.value_or(std::vector<AudioBalanceReport>{})) paths << row.audioPath;
        paths.sort();
        return paths;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    test::ManualClock clock;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    BackgroundWorkGate gate;
    ProcessingCenter center{QString(), &clock};
    std::unique_ptr<AudioBalanceBatchController> batch;
};

TEST_F(AudioBalancePostScanTest, NewFilesUnderTheScannedRootAreMeasuredAfterTheScan) {
    const QString buried = generatedFilm(QStringLiteral("Films/Buried.flac"), 10);
    const QString clear = generatedFilm(QStringLiteral("Films/Clear.flac"), 0);
    generatedFilm(QStringLiteral("Films Extra/Elsewhere.flac"), 10);
    PostIndexJobs jobs({center, settings, gate, nullptr}, bodies());
    runPass(jobs, 3, dir.filePath(QStringLiteral("Films")));

    EXPECT_EQ(measuredPaths(), (QStringList{buried, clear}));
    const ProcessingJob step = entry(QStringLiteral("audio_balance_after_scan"));
    EXPECT_EQ(step.state, ProcessingState::Done);
    EXPECT_EQ(step.title, QStringLiteral("Audio balance analysis"));
    EXPECT_NE(step.step, QStringLiteral("not in this release"));
    // The run kept its own entry, finished, beside the step's.
    EXPECT_EQ(entry(QStringLiteral("audio_balance")).state, ProcessingState::Done);
    EXPECT_EQ(batch->state().status, AudioBalanceBatchStatus::completed);
    EXPECT_EQ(batch->state().done, 2);
    EXPECT_EQ(batch->state().flagged, 1);

    // A second pass finds every file measured: nothing is measured again.
    runPass(jobs, 1, dir.filePath(QStringLiteral("Films")));
    EXPECT_EQ(batch->state().total, 0);
    EXPECT_EQ(measuredPaths(), (QStringList{buried, clear}));
}

TEST_F(AudioBalancePostScanTest, TheSettingNoNewFilesAndUnfinishedSetupEndTheStepWithTheirNotes) {
    generatedFilm(QStringLiteral("Films/Buried.flac"), 10);
    PostIndexJobs jobs({center, settings, gate, nullptr}, bodies());
    const QString root = dir.filePath(QStringLiteral("Films"));
    const auto note = [this] { return entry(QStringLiteral("audio_balance_after_scan")).step; };

    runPass(jobs, 0, root);
    EXPECT_EQ(note(), QStringLiteral("nothing new"));
    settings.setBool(QStringLiteral("audio_balance_auto_scan"), false);
    runPass(jobs, 2, root);
    EXPECT_EQ(note(), QStringLiteral("off in Settings → Library"));
    settings.setBool(QStringLiteral("audio_balance_auto_scan"), true);
    settings.setBool(QStringLiteral("onboarding_completed"), false);
    runPass(jobs, 2, root);
    EXPECT_EQ(note(), QStringLiteral("waits for setup to finish"));
    EXPECT_TRUE(measuredPaths().isEmpty());
}

TEST_F(AudioBalancePostScanTest, ClosingTheProgramEndsTheWaitWithoutTheControllersThread) {
    generatedFilm(QStringLiteral("Films/Buried.flac"), 10);
    auto jobs = std::make_unique<PostIndexJobs>(PostIndexServices{center, settings, gate, nullptr}, bodies());
    // This thread never serves the controller: the step's wait ends only by
    // the pass being told to stop, which the jobs' destructor does.
    (void)jobs->runPostIndexJobs(1, dir.filePath(QStringLiteral("Films")));
    ASSERT_TRUE(stepRunsWithoutServingEvents());
    const auto started = std::chrono::steady_clock::now();
    jobs.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(entry(QStringLiteral("audio_balance_after_scan")).step, QStringLiteral("stopped"));
}

TEST_F(AudioBalancePostScanTest, AControllerGoneBeforeItsQueuedStartRanEndsTheStepAsStopped) {
    generatedFilm(QStringLiteral("Films/Buried.flac"), 10);
    PostIndexJobs jobs({center, settings, gate, nullptr}, bodies());
    // The start is queued to this thread, which deletes the controller
    // before serving it: the step's wait ends without its 60 s limit.
    auto future = jobs.runPostIndexJobs(1, dir.filePath(QStringLiteral("Films")));
    ASSERT_TRUE(stepRunsWithoutServingEvents());
    batch.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.isRunning(); }, 20000));
    future.waitForFinished();
    EXPECT_EQ(entry(QStringLiteral("audio_balance_after_scan")).step, QStringLiteral("stopped"));
    EXPECT_TRUE(measuredPaths().isEmpty());
}

}  // namespace
