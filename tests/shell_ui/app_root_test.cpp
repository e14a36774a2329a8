/*
 * Drives the root widget of the application inside a real main window, from the first show through
 * the deferred start of its services to the shutdown on close. The fixture replaces the outward
 * steps of the shutdown and the question about running work with callbacks that record what was
 * called, so the tests can compare order and count. Much of the work happens later on the event
 * loop, so the tests wait for a condition with a time limit instead of checking straight after the
 * call.
 */
#include "app/shell/ui/app_root.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/processing_center.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/track_record_upkeep.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_provider.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/shell/window_geometry.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AppRootTest : public vlx::test::ShellFixture {
protected:
    // The base class goes first, since the settings, secrets and database used here are its
    // members. The database is bound before a root is made, so that the services started later
    // find it.
    void SetUp() override {
        ShellFixture::SetUp();
        providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
    }

    // Builds the root and hands it to the window, which owns it from then on. The exit step only
    // notes its name, as really quitting would end the test run. resumeAfter is copied here and
    // must be set before this call, while closeAnyway is read each time the question is asked and
    // may change later.
    vlx::AppRoot* makeRoot() {
        vlx::AppRoot::Options options;
        options.shutdown.closeBackgroundWorkGate = [this] { steps << QStringLiteral("pause"); };
        options.shutdown.hideWindow = [this] { window.hide(); };
        options.shutdown.exitApplication = [this] { steps << QStringLiteral("exit"); };
        options.resumeGenerationsAfter = resumeAfter;
        options.askAboutRunningWork = [this](const vlx::RunningWorkQuestion& q, QWidget*) {
            questions << q.title;
            return closeAnyway;
        };
        auto* root = new vlx::AppRoot(*providers, window, new QLabel(QStringLiteral("screen")), options);
        window.setCentralWidget(root);
        return root;
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
    std::unique_ptr<vlx::AppProviders> providers;
    // Declared after the providers and so destroyed before them: the root inside the window holds
    // on to the providers and must go first.
    QMainWindow window;
    QStringList steps;
    QStringList questions;
    // A stored unfinished generation of a file that has gone: it fails as
    // soon as it is resumed, which shows whether the resume ran.
    qint64 generationOfAGoneFile() {
        // The job is written straight to the store, so it looks like one left behind by an earlier
        // session. A failed insert is reported and gives the id 0.
        auto job = providers->shell().subtitleGeneration().service()->store().createJob(
            appData() + QStringLiteral("/gone.mkv"), 1, QStringLiteral("pocketsphinx-en-us"), QStringLiteral("{}"));
        EXPECT_TRUE(job);
        return job ? job->id : 0;
    }
    std::optional<vlx::SubtitleJobStatus> jobStatus(qint64 id) {
        const auto stored = providers->shell().subtitleGeneration().service()->store().jobById(id);
        // The outer test covers a failed read and the inner one a job that is not there. Either
        // way the result is empty and equals no status, so a waiting test runs into its time limit
        // instead of crashing.
        if (!stored || !*stored) return std::nullopt;
        return (*stored)->status.value();
    }

    bool closeAnyway = false;
    // The default keeps the resume out of the way of tests about other things. Those about the
    // resume shorten it before makeRoot().
    std::chrono::milliseconds resumeAfter = std::chrono::seconds(15);
};

TEST_F(AppRootTest, ServicesStartOnceAfterTheFirstFrame) {
    vlx::AppRoot* root = makeRoot();
    EXPECT_FALSE(root->servicesStarted());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->servicesStarted(); }, 5000));
    EXPECT_TRUE(providers->shell().hasMaintenanceScheduler());
    EXPECT_TRUE(providers->shell().maintenanceScheduler().isStarted());
    for (const char* id : {"audio_balance_backfill", "library_rescan", "movie_overview_backfill", "local_artwork_sweep",
                           "missing_episode_scan", "art_cache_purge", "match_confidence_backfill", "codec_backfill"}) {
        EXPECT_TRUE(providers->shell().maintenanceScheduler().jobIds().contains(QString::fromLatin1(id))) << id;
    }
    // The list is kept to compare after a second show and a direct startServices(). A start that
    // was not guarded would change it by registering jobs again.
    const QStringList jobs = providers->shell().maintenanceScheduler().jobIds();
    window.hide();
    window.show();
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    root->startServices();
    EXPECT_EQ(providers->shell().maintenanceScheduler().jobIds(), jobs);
    // Read after the second start as well, so rules added again on each start would push the count
    // past 3.
    const auto rules = database->run(
        [](vlx::DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM workflow_rules"); });
    ASSERT_TRUE(rules && *rules);
    EXPECT_EQ(std::get<qint64>(**rules), 3);
}

// Entries older than the days the user keeps go at start, whether or not the
// Track Record screen is ever opened.
TEST_F(AppRootTest, TheTrackRecordClearsOldEntriesAtStart) {
    ASSERT_TRUE(settings->setBool(QString(vlx::kTrackRecordAutoClearEnabledKey), true));
    ASSERT_TRUE(settings->setInt(QString(vlx::kTrackRecordAutoClearDaysKey), 90));
    // With a limit of 90 days, the entry of 400 days ago has to go and the one of 10 days ago has
    // to stay. Both are dated from the manual clock that the providers were given, not from the
    // system's time.
    for (const int daysAgo : {400, 10}) {
        vlx::TrackRecordEntry entry;
        entry.sourcePath = QStringLiteral("/tv/a.mkv");
        entry.targetPath = QStringLiteral("/tv/b.mkv");
        entry.originalFileName = QStringLiteral("a.mkv");
        entry.newFileName = QStringLiteral("b.mkv");
        entry.sourceDirectory = QStringLiteral("/tv");
        entry.changeType = QStringLiteral("rename");
        entry.changedAt = clock.now().addDays(-daysAgo);
        ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    }
    const auto entries = [this] {
        const auto counted = database->run(
            [](vlx::DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM track_record_entries"); });
        // A failed query gives -1, which cannot be taken for either of the counts expected below.
        return counted && *counted ? std::get<qint64>(**counted) : -1;
    };
    // Checked before the root exists, so the later drop to 1 can only come from the start.
    ASSERT_EQ(entries(), 2);
    makeRoot();
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 10000)) << entries();
}

TEST_F(AppRootTest, TheTextOfTheScreenAndOfItsDialogsCanBeSelected) {
    vlx::AppRoot* root = makeRoot();
    window.show();
    auto* screenText = root->findChild<QLabel*>();
    ASSERT_NE(screenText, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(screenText->textInteractionFlags() & Qt::TextSelectableByMouse); },
                                2000));
    // Opened after the root was set up and a child of the window, not of the root, so a single
    // pass over the root's own labels would not reach its text.
    QDialog dialog(&window);
    auto* dialogText = new QLabel(QStringLiteral("dialog text"), &dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(dialogText->textInteractionFlags() & Qt::TextSelectableByMouse); },
                                2000));
    // Lets the deferred start finish before the fixture is taken down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->servicesStarted(); }, 5000));
}

TEST_F(AppRootTest, ThePageBackgroundShadesFromTheTopLeftToTheBottomRight) {
    vlx::AppRoot* root = makeRoot();
    // The window is not shown in this test, so the size is set by hand and grab() paints the
    // widget without a screen.
    root->resize(400, 300);
    const QImage page = root->grab().toImage();
    const double flat = vlx::paletteOf(root).backgroundColor().lightnessF();
    const double topLeft = page.pixelColor(1, 1).lightnessF();
    // The corner is taken from the size of the image, not of the widget, because on a scaled
    // display the image has more pixels than the widget's 400 x 300. Both samples lie one pixel in
    // from the edge.
    const double bottomRight = page.pixelColor(page.width() - 2, page.height() - 2).lightnessF();
    EXPECT_GT(topLeft, flat);
    EXPECT_LT(bottomRight, flat);
}

TEST_F(AppRootTest, ClosingWithNothingRunningShutsDownWithoutAsking) {
    makeRoot();
    window.show();
    window.move(120, 80);
    window.close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The whole list is compared, so the order counts, and so does a step that runs twice:
            // background work is paused before the application exits.
            return steps == (QStringList{QStringLiteral("pause"), QStringLiteral("exit")});
        },
        5000));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(vlx::readSavedWindowGeometry(*settings).width.has_value());
}

TEST_F(AppRootTest, RunningWorkIsAskedAboutUntilTheUserClosesAnyway) {
    makeRoot();
    window.show();
    // Nothing ends this job, so it still counts as running at both closes below.
    providers->core().processingCenter().startProcessingJob(QStringLiteral("index:/media/TV"),
                                                            QStringLiteral("Indexing folder"));
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == 1; }, 5000));
    EXPECT_EQ(questions.first(), QStringLiteral("Something is still running"));
    // The answer was no: the shutdown must not have begun, not even with the pause, and the window
    // has to stay open.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(window.isVisible());

    closeAnyway = true;
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() == 2; }, 5000));
    // The second close asks again, as the first answer is not remembered.
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(AppRootTest, UnfinishedGenerationsResumeOnceTheWindowHasSettled) {
    resumeAfter = std::chrono::milliseconds(300);
    const qint64 job = generationOfAGoneFile();
    makeRoot();
    window.show();
    // Failed is the sign that the resume ran, since the job's file does not exist.
    EXPECT_TRUE(QTest::qWaitFor([&] { return jobStatus(job) == vlx::SubtitleJobStatus::Failed; }, 10000));
}

TEST_F(AppRootTest, AWindowClosedBeforeTheResumeLeavesUnfinishedGenerationsAlone) {
    resumeAfter = std::chrono::milliseconds(300);
    const qint64 job = generationOfAGoneFile();
    vlx::AppRoot* root = makeRoot();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->servicesStarted(); }, 5000));
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    // Well past the wait, the job has not been touched.
    bool waitedOut = false;
    // Four times the delay, 1200 ms, is spent inside the event loop, so a resume timer that
    // outlived the close would have fired by then.
    QTimer::singleShot(resumeAfter * 4, [&] { waitedOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitedOut; }, 5000));
    EXPECT_EQ(jobStatus(job), vlx::SubtitleJobStatus::Pending);
}

}  // namespace
