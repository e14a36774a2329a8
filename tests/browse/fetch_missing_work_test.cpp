// The work "Fetch missing" hands to the real services: the identification
// run, the scheduler's description job and file enrichment each start once,
// and a second press while one runs is answered "already running".
#include "app/browse/fetch_missing/fetch_missing_work.h"
#include "app/catalog/scan/file_enrichment.h"
#include "app/core/maintenance_scheduler.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/metadata_transport.h"
#include "tests/catalog/scan_fixture.h"

#include <future>
#include <thread>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Fixture whose identification phase, maintenance job and probe can be held open from the test, so
// a second press is made while the first piece of work is known to be running. The services are
// real; what is controlled is when their work may finish.
class FetchMissingWorkTest : public test::ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        // The run's look-up phases only run with a service to ask.
        settings->setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("https://metadata.example"));
        LibraryIdentifyPhases phases;
        phases.movies = [this](IdentifyRun&) {
            // Entering is reported before blocking, so a test that waits on this promise knows the
            // run is inside the phase. A second pass through the phase would throw on the
            // satisfied promise unless the test has put a fresh one in its place first.
            identifyEntered.set_value();
            (void)identifyReleased.wait_for(10s);
        };
        identify = std::make_unique<LibraryIdentify>(
            LibraryIdentifyServices{*settings, gate, *database, [](qint64) { return false; }, nullptr},
            std::move(phases));
        scheduler = std::make_unique<BackgroundMaintenanceScheduler>(*settings, gate, SystemClock::instance());
        enrichment = std::make_unique<FileEnrichment>(
            FileEnrichment::Services{database, probe, fileSystem, gate, SystemClock::instance(), 1, {}, {}});
    }
    void TearDown() override {
        // Held work is let go before threads are joined and services destroyed. set_value throws
        // on a promise that already has a value, so a test that releases early assigns a new
        // promise; this call then satisfies one nobody waits on.
        releaseIdentify.set_value();
        releaseJob.set_value();
        probe.release();
        for (std::thread& thread : threads) thread.join();
        identify.reset();
        scheduler.reset();
        enrichment.reset();
        ScanTest::TearDown();
    }

    FetchMissingWork work(bool withEnrichment = true) {
        return fetchMissingWorkOf({*identify, *scheduler, withEnrichment ? enrichment.get() : nullptr,
                                   [this](std::function<void(std::stop_token)> run) {
                                       // An empty stop token has no stop state, so this work
                                       // cannot be asked to stop; it ends when it is done. The
                                       // thread is kept for joining.
                                       threads.emplace_back([run = std::move(run)] { run({}); });
                                   }});
    }

    std::promise<void> identifyEntered;
    std::promise<void> releaseIdentify;
    // Initialised from the promise above, so that one must be declared first. The shared future
    // stays tied to this first promise: once released it remains ready, even after releaseIdentify
    // is replaced, and a later run passes straight through.
    std::shared_future<void> identifyReleased = releaseIdentify.get_future().share();
    std::promise<void> releaseJob;
    std::shared_future<void> jobReleased = releaseJob.get_future().share();
    std::unique_ptr<LibraryIdentify> identify;
    std::unique_ptr<BackgroundMaintenanceScheduler> scheduler;
    std::unique_ptr<FileEnrichment> enrichment;
    std::vector<std::thread> threads;
};

TEST_F(FetchMissingWorkTest, TheIdentificationRunStartsOnce) {
    const FetchMissingWork fetch = work();
    auto entered = identifyEntered.get_future();
    EXPECT_EQ(fetch.identifyLibrary(false), WorkStart::started);
    ASSERT_EQ(entered.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(fetch.identifyLibrary(true), WorkStart::alreadyRunning);
    releaseIdentify.set_value();
    releaseIdentify = {};
    EXPECT_TRUE(identify->waitForIdle(10s));
}

TEST_F(FetchMissingWorkTest, AStoppedRunIsFollowedAndOfflineNothingStarts) {
    const FetchMissingWork fetch = work();
    auto entered = identifyEntered.get_future();
    EXPECT_EQ(fetch.identifyLibrary(false), WorkStart::started);
    ASSERT_EQ(entered.wait_for(10s), std::future_status::ready);
    identify->stop();
    // The stopped run is still blocked in its phase, yet the new press is accepted instead of
    // being answered alreadyRunning.
    EXPECT_EQ(fetch.identifyLibrary(false), WorkStart::started);

    settings->setBool(QStringLiteral("use_online_mode"), false);
    // Replaced before the release, since a following run that enters the phase would set the used
    // promise a second time.
    identifyEntered = {};
    releaseIdentify.set_value();
    releaseIdentify = {};
    ASSERT_TRUE(identify->waitForIdle(10s));
    EXPECT_EQ(fetch.identifyLibrary(true), WorkStart::needsOnlineMode);
}

TEST_F(FetchMissingWorkTest, TheDescriptionJobStartsOnceAndIsNotPartOfABuildWithoutIt) {
    const FetchMissingWork fetch = work();
    EXPECT_EQ(fetch.descriptionBackfill(), WorkStart::notInThisBuild);
    // The job is registered after the work object was made and the same object then starts it, so
    // the job is looked up at the time of the press.
    scheduler->registerMaintenanceJob({QString::fromLatin1(kMovieOverviewBackfillJobId), QStringLiteral("Descriptions"),
                                       60min, false, false, [this](std::stop_token) -> std::optional<qint64> {
                                           (void)jobReleased.wait_for(10s);
                                           return std::nullopt;
                                       }});
    EXPECT_EQ(fetch.descriptionBackfill(), WorkStart::started);
    EXPECT_EQ(fetch.descriptionBackfill(), WorkStart::alreadyRunning);
    releaseJob.set_value();
    releaseJob = {};
    EXPECT_TRUE(scheduler->waitForIdle(10s));
    EXPECT_EQ(vlx::readMaintenanceRuns(*settings, QString::fromLatin1(kMovieOverviewBackfillJobId)).size(), 1u);
}

TEST_F(FetchMissingWorkTest, FileDetailsAreReadOnceAtATime) {
    const QString file = put(QStringLiteral("TV/Show/e1.mkv"));
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name) VALUES (?, 'e1.mkv', 'mkv', 'Show')",
        {file});
    probe.hold();
    const FetchMissingWork fetch = work();
    EXPECT_EQ(fetch.fileDataReading(), WorkStart::started);
    ASSERT_TRUE(probe.waitUntilHeld());
    EXPECT_EQ(fetch.fileDataReading(), WorkStart::alreadyRunning);
    probe.release();
    for (std::thread& thread : threads) thread.join();
    // TearDown joins whatever is in this list, and joining a thread twice throws.
    threads.clear();
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE file_data_checked_at IS NULL"), 0);
}

TEST_F(FetchMissingWorkTest, WithoutEnrichmentFileDetailsAreNotPartOfTheBuild) {
    const FetchMissingWork fetch = work(false);
    EXPECT_FALSE(fetch.fileDataReading);
    // The empty function turns into a notStarted sentence even though a count of 5 is waiting;
    // nothing is called.
    EXPECT_EQ(startFetchMissing({false, false, true, false}, FetchMissingCounts{0, 0, 0, 0, 5, 0}, fetch).notStarted,
              QStringList{QStringLiteral("Reading file details is not part of this build, so it was not started.")});
    EXPECT_TRUE(threads.empty());
}

}  // namespace
}  // namespace vlx
