/*
 * Drives the real watch folder service over a temporary home, a test database and real files, and
 * checks what becomes of each arrival. A file dropped into "in" is first noticed, then has to stay
 * quiet for a second, and is then handed to the yard callback or a pipeline sink, or left where it
 * is. The service reports from its own threads, so the fixture collects signals and callbacks in
 * lists under one mutex, and the tests poll those lists while the event loop runs. Most tests use
 * a sink that only records; the last one puts the real run queue and executor behind the service.
 */
#include "app/automation/triggers/watchfolder_service.h"
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/run_queue_sink.h"
#include "app/automation/pipelines/steps/pipeline_enrichment.h"
#include "app/automation/pipelines/steps/step_adapter_registry.h"
#include "app/automation/triggers/pipeline_run_sink.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/recently_restored_paths.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

// Records what the watch folders hand to the pipeline engine.
class RecordingRunSink final : public PipelineRunSink {
public:
    struct Run {
        qint64 templateId;
        QString path;
        QString startedBy;
    };
    // Template 7 is the only one that exists here; any other id, such as 99, plays a pipeline that
    // has been deleted.
    std::optional<PipelineTemplateRef> findTemplate(qint64 templateId) override {
        if (templateId != 7) return std::nullopt;
        return PipelineTemplateRef{7, QStringLiteral("Tidy")};
    }
    // Notes the call and reports success without touching the file, so a file "run" here stays in
    // the watch folder. The lock is needed because the service may call from a background thread
    // while the test reads.
    PipelineRunStatus runTemplateOnFile(qint64 templateId, const QString& path, const QString& startedBy,
                                        std::stop_token) override {
        std::lock_guard lock(mutex);
        runs.push_back({templateId, path, startedBy});
        return PipelineRunStatus::succeeded;
    }
    std::vector<Run> recorded() const {
        std::lock_guard lock(mutex);
        return runs;
    }
    // Mutable so that the const recorded() can lock it; that method returns a copy, which the test
    // can walk through without holding the lock.
    mutable std::mutex mutex;
    std::vector<Run> runs;
};

// The arguments of one arrivalHandled signal. The path is where the file arrived, handedPath where
// it was when handed on: "library/Film (2).mkv" after a move, empty when the pipeline could not be
// started.
struct Handled {
    QString path;
    WatchfolderOutcome outcome;
    QString handedPath;
};

class WatchfolderServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid()) << home.error().toStdString();
        QDir(home.path()).mkpath(QStringLiteral("appdata"));
        // "in-other" is allowed but not watched, and "outside" is neither, which gives the link
        // tests two different kinds of target.
        for (const char* folder : {"in", "in-other", "library", "outside"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
        database = test::openTestDatabase(home.filePath(QStringLiteral("appdata")));
        guard.setAllowedFolders({home.filePath(QStringLiteral("in")), home.filePath(QStringLiteral("in-other")),
                                 home.filePath(QStringLiteral("library"))});
        // The process-wide guard gets the same folders as the fixture's own, so code that asks
        // either one gets the same answer.
        pathAccessGuardInstance().setAllowedFolders(guard.allowedFolders());
        startService(&sink);
    }
    void TearDown() override {
        // The service goes first, so that nothing new is put on the background threads; those are
        // closed next, and the database they use comes last. The reset also has to happen here
        // because the mutex and lists its slots write to are declared after the service and would
        // be destroyed before it.
        service.reset();
        background.close();
        (void)closeLibraryDatabase(database);
    }

    // The service over the fixture's parts, handing pipeline files to `pipelines`.
    void startService(PipelineRunSink* pipelines) {
        WatchfolderServiceParts parts;
        parts.database = database;
        parts.guard = &guard;
        parts.onReady = [this](const QString& path, const WatchfolderConfig&) {
            std::lock_guard lock(mutex);
            yard << path;
            // The size is taken at the moment of the hand-over. Read later, it would hide a file
            // that was handed on half written.
            yardSizes << QFileInfo(path).size();
        };
        parts.pipelines = pipelines;
        parts.runInBackground = background.runner();
        service = std::make_unique<WatchfolderService>(std::move(parts));
        // A direct connection runs the slot on the thread that emits, so the entry is recorded
        // without waiting for the test's event loop. That is also why it must lock.
        QObject::connect(
            service.get(), &WatchfolderService::arrivalNoticed, service.get(),
            [this](const QString& path) {
                std::lock_guard lock(mutex);
                noticed << path;
            },
            Qt::DirectConnection);
        QObject::connect(
            service.get(), &WatchfolderService::arrivalHandled, service.get(),
            [this](const QString& path, WatchfolderOutcome outcome, const QString& handedPath) {
                std::lock_guard lock(mutex);
                handled.push_back({path, outcome, handedPath});
            },
            Qt::DirectConnection);
    }

    QString in(const QString& name = {}) const {
        return name.isEmpty() ? home.filePath(QStringLiteral("in")) : home.filePath(QStringLiteral("in/") + name);
    }

    // A watch folder over "in" with a 1 s quiet period.
    qint64 watch(const QString& destination = {}, std::optional<qint64> pipeline = std::nullopt) {
        // Adding a folder ends in a future. Waiting with qWaitFor rather than blocking on it lets
        // work that needs this thread's event loop go on.
        auto added = service->addWatchfolder(in(), destination, false, pipeline);
        EXPECT_TRUE(QTest::qWaitFor([&] { return added.isFinished(); }, 10000));
        EXPECT_TRUE(added.result().has_value());
        // The shorter quiet period is written straight to the table, behind the service's back, so
        // the running watch does not know of it until it is started again below.
        WatchfolderConfig folder = *added.result();
        folder.quietPeriodSeconds = 1;
        EXPECT_TRUE(saveWatchfolderConfig(*database, folder).has_value());
        // The watch starts again with the row as it is now.
        auto restarted = service->setWatchfolderEnabled(folder.id, true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return restarted.isFinished(); }, 10000));
        return folder.id;
    }

    bool waitForNoticed(const QString& path) {
        return QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                return noticed.contains(path);
            },
            10000);
    }

    // Returns nullopt when the limit passes without a match. The loop does not stop at the first
    // hit, so if a path was handled more than once the latest entry known at that moment wins.
    std::optional<Handled> waitForHandled(const QString& path, int limitMs = 15000) {
        std::optional<Handled> found;
        (void)QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                for (const Handled& h : handled) {
                    if (h.path == path) found = h;
                }
                return found.has_value();
            },
            limitMs);
        return found;
    }

    // The file was handled with `outcome`, is still where it arrived and
    // never reached the Switching Yard.
    void expectLeftWhereItArrived(const QString& path, WatchfolderOutcome outcome) {
        // A failed ASSERT here leaves only this helper; the calling test goes on. The path must be
        // the one the file arrived under.
        const auto result = waitForHandled(path);
        ASSERT_TRUE(result) << path.toStdString();
        EXPECT_EQ(result->outcome, outcome);
        EXPECT_TRUE(QFileInfo::exists(path));
        std::lock_guard lock(mutex);
        EXPECT_TRUE(yard.isEmpty());
    }

    // In id order, so the front entry is the one written first. A failed read gives an empty list,
    // which is why callers check for that before using front().
    std::vector<TrackRecordEntry> entries() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }

    test::HomeFolder home;
    std::shared_ptr<LibraryDatabase> database;
    PathAccessGuard guard;
    RecordingRunSink sink;
    test::BackgroundThreads background;
    std::unique_ptr<WatchfolderService> service;
    std::mutex mutex;
    std::vector<Handled> handled;
    QStringList yard;
    QStringList noticed;
    QList<qint64> yardSizes;
};

TEST_F(WatchfolderServiceTest, AFileStillBeingWrittenIsTakenOnlyOnceItStoppedGrowing) {
    watch();
    const QString path = in(QStringLiteral("Show.S01E01.mkv"));
    // Eight chunks of 65,536 bytes make 524,288 in the end. The 300 ms between them is shorter
    // than the 1 s quiet period, so each write should start the wait afresh.
    const QByteArray chunk(64 * 1024, 'x');
    std::atomic<qint64> lastWriteMs{0};
    std::thread writer([&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return;
        for (int i = 0; i < 8; ++i) {
            file.write(chunk);
            file.flush();
            lastWriteMs = QDateTime::currentMSecsSinceEpoch();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    const auto result = waitForHandled(path);
    // Joined before the first ASSERT: leaving the test with a thread that is still joinable would
    // end the whole process.
    writer.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, WatchfolderOutcome::handedToYard);
    std::lock_guard lock(mutex);
    EXPECT_EQ(yard, QStringList{path});
    // Handed on whole: at the hand-over it had the size the writer ended with.
    EXPECT_EQ(yardSizes, QList<qint64>{8 * chunk.size()});
}

TEST_F(WatchfolderServiceTest, LinksOutOfTheFolderAndUnacceptedFilesAreLeftAlone) {
    watch({}, 7);
    const QString other = test::writeFile(home.filePath(QStringLiteral("in-other")), QStringLiteral("Film.mkv"), "v");
    const QString outside = test::writeFile(home.filePath(QStringLiteral("outside")), QStringLiteral("Away.mkv"), "v");
    // Both links have accepted video names, so the name cannot be what keeps them out. One leads
    // to an allowed folder, the other to a forbidden one, and neither target lies in the watched
    // folder.
    ASSERT_TRUE(QFile::link(other, in(QStringLiteral("Sibling.mkv"))));
    ASSERT_TRUE(QFile::link(outside, in(QStringLiteral("Away.mkv"))));
    test::writeFile(in(), QStringLiteral("poster.jpg"), "p");
    test::writeFile(in(), QStringLiteral("notes.txt"), "t");
    // Also a .jpg like the poster, but this one is taken in, so the extension alone does not
    // decide.
    const QString photo = test::writeFile(in(), QStringLiteral("IMG_1234.jpg"), "p");
    // A file that arrives after the others, so the others had their chance.
    const QString video = test::writeFile(in(), QStringLiteral("Show.S01E02.mkv"), "v");
    const auto handledVideo = waitForHandled(video);
    ASSERT_TRUE(handledVideo);
    EXPECT_EQ(handledVideo->outcome, WatchfolderOutcome::handedToPipeline);
    ASSERT_TRUE(waitForHandled(photo));
    // The sink is waited for separately, since a file counted as handled need not have reached it
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.recorded().size() == 2; }, 10000));
    test::flushDeferredWork();
    std::lock_guard lock(mutex);
    // Two in all, the video and the photo: no outcome is reported for the links, the poster or the
    // text file.
    EXPECT_EQ(handled.size(), 2u);
    for (const auto& run : sink.recorded()) {
        EXPECT_EQ(run.templateId, 7);
        // The label is "Watch folder " and the last part of the folder's path, here "in".
        EXPECT_EQ(run.startedBy, QStringLiteral("Watch folder in"));
        EXPECT_TRUE(run.path == video || run.path == photo) << run.path.toStdString();
    }
}

TEST_F(WatchfolderServiceTest, AFileSwappedForALinkOutOfTheFolderWhileItSettlesIsLeftAlone) {
    watch();
    const QString outside =
        test::writeFile(home.filePath(QStringLiteral("outside")), QStringLiteral("Away.mkv"), "far");
    const QString path = test::writeFile(in(), QStringLiteral("Swap.mkv"), "v");
    // The swap has to fall between the notice and the end of the quiet period. Done earlier, the
    // link would be turned away on arrival and the later check would not be tested.
    ASSERT_TRUE(waitForNoticed(path));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(outside, path));
    // The helper's test that the path exists follows the link, and holds because the file outside
    // is still there.
    expectLeftWhereItArrived(path, WatchfolderOutcome::leftInPlace);
    EXPECT_EQ(test::readFile(outside), QByteArray("far"));
}

TEST_F(WatchfolderServiceTest, ASettledFileMovesIntoTheDestinationUnderAFreeNameWithItsRecord) {
    const QString library = home.filePath(QStringLiteral("library"));
    // Takes the name "Film.mkv" in the destination before the watch begins, so the arriving film
    // has to become "Film (2).mkv" and must not overwrite it.
    test::writeFile(library, QStringLiteral("Film.mkv"), "already here");
    watch(library);
    const QString path = test::writeFile(in(), QStringLiteral("Film.mkv"), "new film");
    test::writeFile(in(), QStringLiteral("Film.en.srt"), "1\n");
    // Only the film is waited for. The subtitle is checked straight afterwards, so it must have
    // been moved by the time the film is reported.
    const auto result = waitForHandled(path);
    ASSERT_TRUE(result);
    const QString moved = QDir(library).filePath(QStringLiteral("Film (2).mkv"));
    EXPECT_EQ(result->outcome, WatchfolderOutcome::handedToYard);
    EXPECT_EQ(result->handedPath, moved);
    EXPECT_EQ(test::readFile(moved), QByteArray("new film"));
    EXPECT_EQ(test::readFile(QDir(library).filePath(QStringLiteral("Film.mkv"))), QByteArray("already here"));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Its subtitle goes along, under the film's new name.
    EXPECT_EQ(test::readFile(QDir(library).filePath(QStringLiteral("Film (2).en.srt"))), QByteArray("1\n"));
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("Film.en.srt"))));

    const auto records = entries();
    ASSERT_FALSE(records.empty());
    // The first record is the film's own move; the loop then holds every record of this move to
    // the same source and change type.
    EXPECT_EQ(records.front().sourcePath, path);
    EXPECT_EQ(records.front().targetPath, moved);
    for (const TrackRecordEntry& entry : records) {
        EXPECT_EQ(entry.source, QStringLiteral("watchfolder"));
        EXPECT_EQ(entry.changeType, QStringLiteral("watchfolder_move"));
    }
    // The moved file is not taken in a second time.
    test::flushDeferredWork();
    std::lock_guard lock(mutex);
    EXPECT_EQ(yard, QStringList{moved});
}

TEST_F(WatchfolderServiceTest, PausedFoldersAndFilesAnUndoPutBackStayWhereTheyAre) {
    const qint64 id = watch();
    const QString restored = in(QStringLiteral("Back.mkv"));
    // Noted before the file is written, so the path is already known as restored when the watch
    // sees it appear.
    noteRestoredPath(restored, SystemClock::instance());
    test::writeFile(in(), QStringLiteral("Back.mkv"), "v");
    const QString paused = test::writeFile(in(), QStringLiteral("Paused.mkv"), "v");
    // The folder is switched off after the file was noticed but before it has settled, so the
    // service has to drop a file it was already waiting on.
    ASSERT_TRUE(waitForNoticed(paused));
    auto off = service->setWatchfolderEnabled(id, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return off.isFinished(); }, 10000));
    EXPECT_TRUE(service->watchedFolderIds().empty());
    expectLeftWhereItArrived(paused, WatchfolderOutcome::leftInPlace);
    std::lock_guard lock(mutex);
    // A restored file is passed over before any notice, whereas the paused one was noticed and
    // then left.
    EXPECT_FALSE(noticed.contains(restored));
}

TEST_F(WatchfolderServiceTest, WithoutPipelinesAPipelineFolderLeavesItsFilesWhereTheyAre) {
    // The old service is destroyed first. Assigning a new one over it would build the new one
    // before the old is gone, and two would briefly watch with the same database.
    service.reset();
    startService(nullptr);
    watch({}, 7);
    expectLeftWhereItArrived(test::writeFile(in(), QStringLiteral("One.mkv"), "v"),
                             WatchfolderOutcome::pipelineNotStarted);
}

TEST_F(WatchfolderServiceTest, SystemAndRelativeFoldersAreNeverWatched) {
    // A system folder, a relative path, the root and an empty path. Each future still finishes,
    // but holds no value.
    for (const char* folder : {"/etc", "relative/inbox", "/", ""}) {
        auto added = service->addWatchfolder(QString::fromLatin1(folder), {}, false, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return added.isFinished(); }, 10000));
        EXPECT_FALSE(added.result().has_value()) << folder;
    }
    auto folders = service->allWatchFolderConfigs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders.isFinished(); }, 10000));
    // A refused folder leaves no row behind either, so it cannot come back at the next start.
    EXPECT_TRUE(folders.result()->empty());
}

TEST_F(WatchfolderServiceTest, AMissingPipelineIsReportedForTheFirstFileOnly) {
    test::RecordedNotifications notices;
    // The recording sink does not know template 99, so the folder itself is accepted and the
    // problem shows only when a file arrives.
    watch({}, 99);
    const QString first = test::writeFile(in(), QStringLiteral("One.mkv"), "v");
    const auto handledFirst = waitForHandled(first);
    // The first file is fully handled before the second is written, which fixes which of the two
    // brings the notice.
    ASSERT_TRUE(handledFirst);
    EXPECT_EQ(handledFirst->outcome, WatchfolderOutcome::pipelineNotStarted);
    EXPECT_TRUE(handledFirst->handedPath.isEmpty());
    const QString second = test::writeFile(in(), QStringLiteral("Two.mkv"), "v");
    ASSERT_TRUE(waitForHandled(second));
    // Counted by event name and title, so other notices do not matter. Two files handled and one
    // notice means the second was handled silently.
    int missing = 0;
    for (const auto& [name, details] : notices.events()) {
        if (name == u"backgroundJobFinished" && details.value("title", "") == "Watch folder could not run its pipeline")
            ++missing;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(sink.recorded().empty());
    EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(WatchfolderServiceTest, AWatchFolderThatIsGoneIsToldOnceAsPaused) {
    test::RecordedNotifications notices;
    const qint64 id = watch();
    // Reads the events afresh on each call and returns copies, so it can be polled while more
    // notices come in.
    const auto paused = [&notices] {
        std::vector<Json> found;
        for (const auto& [name, details] : notices.events()) {
            if (name == u"backgroundJobFinished" && details.value("title", "") == "Watch folders are paused")
                found.push_back(details);
        }
        return found;
    };
    ASSERT_TRUE(QDir(in()).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return paused().size() == 1; }, 10000));
    const Json told = paused().front();
    // A missing key reads as an empty text, so this alone would pass with both absent; the search
    // below rules that out.
    EXPECT_EQ(told.value("summary", ""), told.value("error", "")) << told.dump();
    EXPECT_NE(told.value("summary", "").find("VLX is not watching the folder in (the folder is gone)"),
              std::string::npos)
        << told.dump();

    // Switched on again while the folder is still missing: nothing new to tell.
    auto again = service->setWatchfolderEnabled(id, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 10000));
    test::flushDeferredWork();
    EXPECT_EQ(paused().size(), 1u);
}

// A fresh install with online look-ups off: a film dropped into a watch folder
// that runs the built-in "Default Movie" gets its name from the file and goes
// into its own folder of the Movie library root, and the run is recorded.
TEST_F(WatchfolderServiceTest, AFilmDroppedIntoADefaultMovieFolderIsNamedAndFiledInTheLibrary) {
    SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
    // Set before the enrichment is built, so the name can come from the file alone and the test
    // needs no network.
    writeUseOnlineMode(settings, false);
    LibraryRoot root;
    root.path = home.filePath(QStringLiteral("library"));
    root.type = StoredRootKind::fromText(QStringLiteral("Movie"));
    // The film is filed under this root, so its row must exist before the file is dropped.
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    EnrichmentParts enrichment;
    enrichment.database = database;
    enrichment.settings = &settings;
    // Must come before the parts are moved into the pipeline enrichment below; after that this
    // object is no longer usable.
    attachYardServices(enrichment);
    PipelineStepServices services;
    services.database = database.get();
    services.enrich = makePipelineEnrichment(std::move(enrichment));
    services.move.settings = &settings;
    services.move.guard = &guard;
    PipelineLanes lanes;
    PipelineExecutor executor(*database, buildStepAdapters(services), lanes);
    PipelineTemplateStore templates(*database, settings);
    PipelineRunQueue queue({database.get(), &executor, &lanes, &settings, [&templates](qint64 id) {
                                auto found = templates.getPipelineTemplate(id);
                                // A failed read and an unknown id both become "no such pipeline"
                                // for the queue.
                                return found ? *found : std::nullopt;
                            }});
    RunQueueSink engine(queue, templates);
    // The fixture's service still hands files to the recording sink, so it is replaced by one that
    // uses the real queue.
    service.reset();
    startService(&engine);
    watch({}, -1);

    const QString dropped = test::writeFile(in(), QStringLiteral("Inception.2010.1080p.BluRay.x264.mkv"), "film");
    const auto result = waitForHandled(dropped);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, WatchfolderOutcome::handedToPipeline);
    // Title and year come from the file name: "Inception.2010.1080p.BluRay.x264" gives "Inception
    // (2010)" for both the folder and the file, and the rest is dropped.
    const QString filed = home.filePath(QStringLiteral("library/Inception (2010)/Inception (2010).mkv"));
    // The outcome above tells only that the file was handed over. The run goes on by itself, so
    // the result needs its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000)) << filed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dropped));
    // The file can be in place before the run has written its final status, so the row is read
    // only once the queue is idle.
    ASSERT_TRUE(queue.waitUntilIdle(std::chrono::seconds(20)));
    const auto runs =
        database->run([](DbSession& session) { return selectWhere<PipelineRuns>(session, "ORDER BY id"); });
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ(runs->front().status, QStringLiteral("succeeded")) << runs->front().stepStatusesJson.toStdString();
    EXPECT_EQ(runs->front().templateNameSnapshot, QStringLiteral("Default Movie"));
    EXPECT_EQ(runs->front().startedBy, QStringLiteral("Watch folder in"));
    EXPECT_EQ(runs->front().currentPath, filed);
    // The service points to the engine, a local of this test, and so has to go before it; TearDown
    // comes after the locals are destroyed.
    service.reset();
}

}  // namespace
}  // namespace vlx
