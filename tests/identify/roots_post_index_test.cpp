#include "app/core/background_work_gate.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/identify/post_index_jobs.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Holds the services a pass needs, with temporary settings and a manual clock. The members are
// built in the order they stand, so the ones that others are constructed from come first: dir
// before settings, and settings, gate and clock before scheduler.
class PostIndexJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Setup counts as finished by default; without this, steps such as subtitle_sync and
        // find_posters would end with a waiting note instead of running.
        settings.setBool(QStringLiteral("onboarding_completed"), true);
        for (const char* id : {"duplicate_scan", "move_detection", "missing_episode_scan", "server_audit",
                               "match_confidence_backfill"}) {
            // These five steps have no entry in PostIndexJobBodies; a pass reaches them through
            // the scheduler by these ids.
            scheduler.registerMaintenanceJob({QString::fromUtf8(id), QString::fromUtf8(id), 60min, false, false,
                                              [this, id](std::stop_token) -> std::optional<qint64> {
                                                  // The lists are shared between the job threads and
                                                  // the test, so appends are made under the mutex.
                                                  std::lock_guard lock(mutex);
                                                  scheduledRuns.append(QString::fromUtf8(id));
                                                  return std::nullopt;
                                              }});
        }
    }

    // Gives bodies that note their name and succeed. A test replaces single members to make a step
    // fail or block and leaves the others recording.
    PostIndexJobBodies recordingBodies() {
        PostIndexJobBodies bodies;
        const auto record = [this](const char* name) {
            return [this, name](PostIndexJobRun&) {
                std::lock_guard lock(mutex);
                bodyRuns.append(QString::fromUtf8(name));
            };
        };
        bodies.compliance = record("compliance");
        bodies.photoDates = record("photo_dates");
        bodies.folderNames = record("folder_names");
        bodies.folderNamesStored = [] { return true; };
        bodies.fileData = record("file_data");
        bodies.transcodeAnalysis = record("transcode_analysis");
        bodies.subtitleSync = record("subtitle_sync");
        bodies.findPosters = record("find_posters");
        return bodies;
    }

    PostIndexServices services() { return {center, settings, gate, &scheduler}; }

    // The events the passes raised, and their details.
    QStringList events() const {
        QStringList names;
        for (const auto& event : notifications.events()) names << event.first;
        return names;
    }
    std::vector<QVariantMap> payloads() const {
        std::vector<QVariantMap> details;
        for (const auto& event : notifications.events()) {
            // Goes through JSON text to turn the recorded payload into a Qt map, so that tests can
            // look up single fields by name.
            details.push_back(
                QJsonDocument::fromJson(QByteArray::fromStdString(event.second.dump())).object().toVariantMap());
        }
        return details;
    }

    ProcessingJob entry(const char* id) const {
        const auto found = center.findProcessingJob(QString::fromUtf8(id));
        EXPECT_TRUE(found.has_value()) << id;
        // A missing entry has already failed the test above; the default job lets the remaining
        // checks run instead of reading an empty optional.
        return found.value_or(ProcessingJob{});
    }

    // Runs one pass to its end. The assertion leaves just this helper when the wait times out, so
    // the calling test goes on and its own checks run too.
    void runAndWait(PostIndexJobs& jobs, int newFiles, std::optional<QString> root = QStringLiteral("/m/TV")) {
        auto future = jobs.runPostIndexJobs(newFiles, root);
        ASSERT_TRUE(jobs.waitForIdle(10s));
        future.waitForFinished();
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    BackgroundWorkGate gate;
    BackgroundMaintenanceScheduler scheduler{settings, gate, clock};
    ProcessingCenter center{QString(), &clock};
    std::mutex mutex;
    QStringList bodyRuns;
    QStringList scheduledRuns;
    test::RecordedNotifications notifications;
};

// With 0 new files, three direct bodies and four scheduled jobs still run, and the steps that
// depend on new files end as Done with a note. A pass that found nothing and had no failure stays
// silent.
TEST_F(PostIndexJobsTest, PassWithoutNewFilesSkipsWhatNeedsThemAndSendsNothing) {
    PostIndexJobs jobs(services(), recordingBodies());
    runAndWait(jobs, 0);

    // Sorted copies are compared because the order in which the steps ran is not what this test
    // settles.
    QStringList ran = bodyRuns;
    ran.sort();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("compliance"), QStringLiteral("photo_dates"),
                                QStringLiteral("subtitle_sync")}));
    QStringList scheduled = scheduledRuns;
    scheduled.sort();
    EXPECT_EQ(scheduled, (QStringList{QStringLiteral("duplicate_scan"), QStringLiteral("match_confidence_backfill"),
                                      QStringLiteral("missing_episode_scan"), QStringLiteral("move_detection")}));
    // server_audit is registered with the scheduler in SetUp, yet it is absent from the scheduled
    // runs above: the pass notes it without starting it.
    for (const char* id : {"folder_names", "file_data", "transcode_analysis", "find_posters", "server_audit"}) {
        EXPECT_EQ(entry(id).state, ProcessingState::Done) << id;
        EXPECT_EQ(entry(id).step, QStringLiteral("nothing new")) << id;
    }
    EXPECT_EQ(entry("audio_balance").state, ProcessingState::Done);
    EXPECT_EQ(entry("audio_balance").step, QStringLiteral("not in this release"));
    EXPECT_EQ(entry("compliance").title, QStringLiteral("Naming compliance"));
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(PostIndexJobsTest, AnAudioMeasuringRunUnderWayKeepsItsEntry) {
    // Puts a running entry in place before the pass. The pass would otherwise close audio_balance
    // with its own note and wipe out the progress of the other run.
    center.startProcessingJob(QStringLiteral("audio_balance"), QStringLiteral("Audio balance analysis"));
    center.updateProcessingJob(QStringLiteral("audio_balance"), QStringLiteral("Film.mkv"));
    PostIndexJobs jobs(services(), recordingBodies());
    runAndWait(jobs, 2);
    EXPECT_EQ(entry("audio_balance").state, ProcessingState::Running);
    EXPECT_EQ(entry("audio_balance").step, QStringLiteral("Film.mkv"));
}

TEST_F(PostIndexJobsTest, OfflineAndUnfinishedSetupGiveTheirNotes) {
    // Online mode goes off first while setup is complete, so the notes of the first pass can come
    // from the offline rule alone.
    settings.setBool(QStringLiteral("use_online_mode"), false);
    PostIndexJobs jobs(services(), recordingBodies());
    runAndWait(jobs, 3);
    EXPECT_EQ(entry("missing_episode_scan").step, QStringLiteral("offline mode"));
    EXPECT_EQ(entry("find_posters").step, QStringLiteral("offline mode"));
    EXPECT_EQ(entry("server_audit").step, QStringLiteral("offline mode"));
    EXPECT_EQ(entry("audio_balance").step, QStringLiteral("not in this release"));

    // The same PostIndexJobs object sees the changed settings in its second pass, so they are read
    // per pass and not kept from construction.
    settings.setBool(QStringLiteral("use_online_mode"), true);
    settings.setBool(QStringLiteral("onboarding_completed"), false);
    runAndWait(jobs, 3);
    EXPECT_EQ(entry("subtitle_sync").step, QStringLiteral("waits for setup to finish"));
    EXPECT_EQ(entry("find_posters").step, QStringLiteral("waits for setup to finish"));
    EXPECT_EQ(entry("server_audit").state, ProcessingState::Done);
    // Two separate passes with new files send two notices, unlike requests merged into a running
    // pass. Steps that ended with a note do not keep the second summary from counting 11.
    ASSERT_EQ(payloads().size(), 2u);
    EXPECT_EQ(payloads().back().value(QStringLiteral("summary")).toString(),
              QStringLiteral("11 steps ran after the scan"));
    EXPECT_FALSE(payloads().back().contains(QStringLiteral("error")));
}

// Three bodies throw, but the notice names two: the photo date failure stays on its own entry. A
// failure also brings a notice when there are no new files, where a pass without failures would
// send none.
TEST_F(PostIndexJobsTest, FailuresOfListedJobsMakeTheSummary) {
    PostIndexJobBodies bodies = recordingBodies();
    bodies.compliance = [](PostIndexJobRun&) { throw std::runtime_error("rules unreadable"); };
    bodies.subtitleSync = [](PostIndexJobRun&) { throw std::runtime_error("no audio"); };
    bodies.photoDates = [](PostIndexJobRun&) { throw std::runtime_error("exif"); };
    test::LogCapture log;
    PostIndexJobs jobs(services(), bodies);
    runAndWait(jobs, 0);

    EXPECT_EQ(entry("compliance").state, ProcessingState::Failed);
    EXPECT_EQ(entry("compliance").error, QStringLiteral("rules unreadable"));
    EXPECT_EQ(entry("photo_dates").state, ProcessingState::Failed);
    EXPECT_TRUE(log.contains(QStringLiteral("PostIndexJobs: compliance failed: rules unreadable")));
    // A failed step does not stop the pass; the scheduled duplicate scan still finishes.
    EXPECT_EQ(entry("duplicate_scan").state, ProcessingState::Done);
    ASSERT_EQ(payloads().size(), 1u);
    EXPECT_EQ(events(), QStringList{QStringLiteral("backgroundJobFinished")});
    EXPECT_EQ(payloads()[0].value(QStringLiteral("title")).toString(), QStringLiteral("Library pass finished"));
    // The count leaves out the failures it names: 11 steps without a failure become 9 with two.
    // The photo date failure does not lower it.
    EXPECT_EQ(payloads()[0].value(QStringLiteral("summary")).toString(),
              QStringLiteral("9 steps ran; failed: Naming compliance, Subtitle audio sync"));
    EXPECT_EQ(payloads()[0].value(QStringLiteral("error")).toString(),
              QStringLiteral("Failed: Naming compliance, Subtitle audio sync"));
}

TEST_F(PostIndexJobsTest, RequestsDuringAPassMergeIntoOneFollowUpPassAndOneNotice) {
    // Two signals control the first pass: entered tells the test that the pass is under way, and
    // released holds it there until the later requests are in.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    std::atomic<int> complianceRuns{0};
    std::vector<PostIndexPass> fileDataPasses;
    PostIndexJobBodies bodies = recordingBodies();
    bodies.compliance = [&](PostIndexJobRun&) {
        // Just the first run blocks. The follow-up pass calls this body again, and a second
        // set_value on the same promise would throw.
        if (complianceRuns++ == 0) {
            entered.set_value();
            // The bounded wait lets the pass end even if an assertion leaves the test before
            // release is set.
            released.wait_for(10s);
        }
    };
    // The list has no lock of its own, so the test reads it after waitForIdle, when no pass is
    // adding to it.
    bodies.fileData = [&](PostIndexJobRun& run) { fileDataPasses.push_back(run.pass()); };
    PostIndexJobs jobs(services(), bodies);

    auto first = jobs.runPostIndexJobs(1, QStringLiteral("/m/A"));
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    for (const auto& [count, root] : std::vector<std::pair<int, QString>>{
             {2, QStringLiteral("/m/B")}, {3, QStringLiteral("/m/A")}, {4, QStringLiteral("/m/C")}}) {
        // A request made during a pass returns a finished future at once, so a caller cannot use
        // that future to wait for the follow-up; waitForIdle covers both passes.
        EXPECT_TRUE(jobs.runPostIndexJobs(count, root).isFinished());
    }
    release.set_value();
    ASSERT_TRUE(jobs.waitForIdle(10s));
    first.waitForFinished();

    // Three requests lead to one more run, not three. Their counts add up, 2 + 3 + 4 = 9, and
    // their roots keep the order of arrival. Root A appears again although the first pass already
    // had it, since its new request came after that pass began.
    EXPECT_EQ(complianceRuns.load(), 2);
    ASSERT_EQ(fileDataPasses.size(), 2u);
    EXPECT_EQ(fileDataPasses[0].roots, QStringList{QStringLiteral("/m/A")});
    EXPECT_EQ(fileDataPasses[1].newFiles, 9);
    EXPECT_EQ(fileDataPasses[1].roots,
              (QStringList{QStringLiteral("/m/B"), QStringLiteral("/m/A"), QStringLiteral("/m/C")}));
    // The pass and its follow-up are one run for whoever scanned: one notice.
    EXPECT_EQ(events(), QStringList{QStringLiteral("backgroundJobFinished")});

    // A request without a root leaves the roots unset, which differs from an empty list of roots.
    runAndWait(jobs, 1, std::nullopt);
    ASSERT_EQ(fileDataPasses.size(), 3u);
    EXPECT_FALSE(fileDataPasses[2].roots.has_value());
}

TEST_F(PostIndexJobsTest, JobsWithoutTheirSubsystemFinishWithANote) {
    // This scheduler has no jobs registered, and the bodies below are empty as well, so both
    // sources of work are missing. The steps must still end as Done, not hang or fail.
    BackgroundMaintenanceScheduler empty{settings, gate, clock};
    PostIndexServices withoutJobs = services();
    withoutJobs.scheduler = &empty;
    PostIndexJobs jobs(withoutJobs, {});
    runAndWait(jobs, 2);
    for (const char* id :
         {"compliance", "duplicate_scan", "file_data", "find_posters", "match_confidence_backfill", "photo_dates"}) {
        EXPECT_EQ(entry(id).state, ProcessingState::Done) << id;
        EXPECT_EQ(entry(id).step, QStringLiteral("not in this build")) << id;
    }
}

TEST_F(PostIndexJobsTest, APassWhoseIdentificationFailedRaisesItsEvent) {
    PostIndexJobBodies bodies = recordingBodies();
    // With new files present, find_posters really runs, so its exception reaches the notice.
    bodies.findPosters = [](PostIndexJobRun&) { throw std::runtime_error("lookup service down"); };
    test::LogCapture log;
    PostIndexJobs jobs(services(), bodies);
    runAndWait(jobs, 2);

    const auto recorded = notifications.events();
    ASSERT_EQ(recorded.size(), 1U);
    EXPECT_EQ(recorded[0].first, QStringLiteral("backgroundJobFinished"));
    // Compares the whole payload as text, so an added, missing or renamed field fails too. One
    // failure takes the count from 11 to 10.
    EXPECT_EQ(recorded[0].second.dump(), R"({"error":"Failed: Find posters","summary":"10 steps ran; failed: )"
                                         R"(Find posters","title":"Library pass finished"})");
}

TEST_F(PostIndexJobsTest, HookStartsAPassWithoutWaiting) {
    PostIndexJobs jobs(services(), recordingBodies());
    // The hook takes the root first and the number of files second, the reverse of
    // runPostIndexJobs. Five new files make file_data run, which shows that the count got through.
    postIndexHookFor(jobs)(QStringLiteral("/m/TV"), 5);
    ASSERT_TRUE(jobs.waitForIdle(10s));
    EXPECT_TRUE(bodyRuns.contains(QStringLiteral("file_data")));
}

// A pass whose scheduled job waits at a paused gate (as every job does once
// the application starts to close) ends when the jobs go away, without
// waiting for the gate to open again.
TEST_F(PostIndexJobsTest, GoingAwayEndsAPassWaitingAtAPausedGateInAScheduledJob) {
    // Held by pointer so that the test can choose the moment of destruction.
    auto jobs = std::make_unique<PostIndexJobs>(services(), recordingBodies());
    // The gate closes before the pass starts, so the scheduled job cannot slip through ahead of
    // the pause.
    gate.setPaused(true);
    jobs->runPostIndexJobs(1);
    // The job counts as running while it waits at the gate. Waiting for that state makes sure the
    // destructor meets a blocked job and not a pass that has yet to reach it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.isRunning(QStringLiteral("duplicate_scan")); }, 10000));
    // Destruction happens on another thread, so a destructor that hangs becomes a failed check
    // after 10 seconds instead of a stuck test.
    auto gone = std::async(std::launch::async, [&jobs] { jobs.reset(); });
    const bool ended = gone.wait_for(10s) == std::future_status::ready;
    // Lets a pass that did not end go on, so that the test itself can end.
    gate.setPaused(false);
    // The other thread uses the local jobs pointer, so it must be finished before the test
    // returns.
    gone.wait();
    EXPECT_TRUE(ended);
    // The job was started but its body did not run: the wait was given up, not let through.
    EXPECT_FALSE(scheduledRuns.contains(QStringLiteral("duplicate_scan")));
}

}  // namespace
