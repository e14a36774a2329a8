/*
 * Checks how the state of running work is turned into the entries of the live job list: id, title,
 * step, and the done and total counts. Most tests set up scan, Yard, pipeline, subtitle or
 * transcode facts by hand, call the matching entry function and compare the fields. The Yard tests
 * go further: one uses a manual clock to follow the queue's start time, and a fixture with a real
 * library runs look-ups on a worker and holds them part way. A recurring rule is that an entry
 * lives only as long as its work does, even when old counts are left behind.
 */
#include "app/automation/processing/live_job_entries.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/enrichment_progress.h"
#include "app/yard/switching_yard_state.h"
#include "tests/support/fixtures.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace vlx {
namespace {

TEST(LiveJobEntries, AScanShowsItsCurrentFileOrWhatItFound) {
    LibraryScanState scans;
    EXPECT_TRUE(scanEntries(scans).empty());
    const QDateTime started(QDate(2026, 3, 1), QTime(9, 0));
    scans.markStarted(4, started);
    auto entries = scanEntries(scans);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, QStringLiteral("index:4"));
    EXPECT_EQ(entries[0].title, QStringLiteral("Indexing folder"));
    // With no current file the step falls back to the number found.
    EXPECT_EQ(entries[0].step, QStringLiteral("0 found"));
    EXPECT_EQ(entries[0].startedAt, started);
    // The step shows only the file name of this path, and the 7 becomes the entry's done count.
    scans.setProgress(4, 2, QStringLiteral("/tv/Show/Show.S01E02.mkv"), 7);
    scans.setTotal(4, 12, true);
    entries = scanEntries(scans);
    EXPECT_EQ(entries[0].step, QStringLiteral("Show.S01E02.mkv"));
    EXPECT_EQ(entries[0].done, 7);
    EXPECT_EQ(entries[0].total, 12);
    // Ending the scan takes its entry away at once, although 7 of 12 was the last progress told.
    scans.markEnded(4, 2, std::nullopt);
    EXPECT_TRUE(scanEntries(scans).empty());
}

TEST(LiveJobEntries, TheYardShowsItsRenameRunLookUpsAndWaitingQueue) {
    SwitchingYardState yard;
    EXPECT_TRUE(renameEntries(yard).empty());
    yard.setRenameProgress({2, 5, QStringLiteral("Show.S01E03.mkv"), QString()});
    auto renaming = renameEntries(yard);
    ASSERT_EQ(renaming.size(), 1u);
    EXPECT_EQ(renaming[0].step, QStringLiteral("Show.S01E03.mkv"));
    EXPECT_EQ(renaming[0].total, 5);
    // All 5 files are done and no file is current, so the run is over and leaves the list.
    yard.setRenameProgress({5, 5, std::nullopt, QString()});
    EXPECT_TRUE(renameEntries(yard).empty());

    EnrichmentProgress& lookups = yard.enrichmentProgress();
    // An item's progress and the waiting queue are separate entries: the item comes first with its
    // own id, and the queue as a whole follows.
    lookups.setProgressRunning(true);
    lookups.beginItemProgress(9, QStringLiteral("Film.mkv"), QStringLiteral("API pass..."));
    yard.setPendingCount(3);
    yard.setBatchTotal(5);
    // The look-up progress may take a while to show up in the entries, so the test keeps the event
    // loop turning until both are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return yardLookupEntries(yard, lookups).size() == 2; }, 5000));
    const auto entries = yardLookupEntries(yard, lookups);
    EXPECT_EQ(entries[0].id, QStringLiteral("sy:9"));
    EXPECT_EQ(entries[0].step, QStringLiteral("Film.mkv — API pass..."));
    EXPECT_EQ(entries[1].id, QStringLiteral("switching_yard"));
    // With 3 of 5 still waiting, 5 - 3 = 2 are done and the third is being worked on.
    EXPECT_EQ(entries[1].step, QStringLiteral("file 3 of 5"));
    EXPECT_EQ(entries[1].done, 2);
    EXPECT_EQ(entries[1].total, 5);
    // Without a batch total there is nothing to count against, so only the number waiting is told.
    yard.setBatchTotal(0);
    EXPECT_EQ(yardLookupEntries(yard, lookups)[1].step, QStringLiteral("3 waiting"));
    // While titles are being fetched ahead, that progress takes the place of the waiting count in
    // the step.
    yard.setPrefetchProgress(std::pair{1, 4});
    EXPECT_EQ(yardLookupEntries(yard, lookups)[1].step, QStringLiteral("looking up titles: 1 of 4"));
}

// The queue's entry dates from when items began to wait; a look-up run that
// ends with items still waiting starts the next pass, and an empty queue
// forgets it.
TEST(LiveJobEntries, TheYardQueueStartedWhenItsLookUpPassBegan) {
    // Time stands still unless the test moves it, so the start times can be compared for equality.
    test::ManualClock clock;
    SwitchingYardState yard(clock);
    EnrichmentProgress& lookups = yard.enrichmentProgress();
    lookups.setProgressRunning(true);
    // The queue's entry is the last in the list; here it is the only one, since no item progress
    // is begun.
    const auto queueStart = [&] {
        const auto entries = yardLookupEntries(yard, lookups);
        return entries.empty() ? std::nullopt : entries.back().startedAt;
    };
    yard.setPendingCount(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !yardLookupEntries(yard, lookups).empty(); }, 5000));
    const QDateTime began = clock.now();
    EXPECT_EQ(queueStart(), began);
    clock.advance(std::chrono::seconds(30));
    // A falling count belongs to the same pass and must not move its start.
    yard.setPendingCount(3);
    EXPECT_EQ(queueStart(), began);
    // The run ends with 3 items still waiting, so the next pass dates from now, 30 s after the
    // first began.
    ASSERT_TRUE(yard.tryBeginEnrichment());
    yard.endEnrichment();
    EXPECT_EQ(queueStart(), clock.now());
    yard.setPendingCount(0);
    EXPECT_FALSE(yard.lookupPassStartedAt().has_value());
    // Ending a run with an empty queue must not bring a start time back.
    yard.endEnrichment();
    EXPECT_FALSE(yard.lookupPassStartedAt().has_value());
}

// Real look-up runs over the Yard's own state, in a real library. The
// analysis leaves files it does not know "Pending", and holds the first
// file until the test lets it go, so the run is caught part way.
class YardLookupsJobTest : public test::YardEnrichmentFixture {
protected:
    // Belongs to the fixture, so it outlives the enrichment object that each round creates and
    // attaches to it.
    SwitchingYardState yard;
    std::promise<void> release;
    // The analysis waits on this future, and the test opens it by setting the promise. A promise
    // can be set only once, so every round makes a new pair.
    std::shared_future<void> released = release.get_future().share();
    // Set on the thread that runs the analysis and polled by the test, hence atomic.
    std::atomic_bool holding{false};

    std::unique_ptr<SwitchingYardEnrichment> lookups() {
        EnrichmentParts made = parts();
        attachYardState(made, yard);
        // Replaces the real analysis with one steered by the file name: "held" files block,
        // "unknown" files keep their status, and the others, held ones included once let go,
        // become Ready with a new name.
        made.analyzeItem = [this](LibraryDatabase&, MediaItem& item, const NamingSettingsSnapshot&,
                                  const AnalysisProgress&, VlxProxy*) {
            if (item.fileName.startsWith(QLatin1String("held"))) {
                // Has to be set before the wait, as the test releases the file only after seeing
                // it.
                holding = true;
                // The limit lets the run go on after 10 s if a failed check ends the test before
                // the release.
                released.wait_for(std::chrono::seconds(10));
            }
            if (item.fileName.startsWith(QLatin1String("unknown"))) return;
            item.status = YardStatus::Ready;
            // The item's id goes into the name, so two files do not get the same one.
            item.newName = QStringLiteral("Harbour Lights - S01E0%1.mkv").arg(item.id);
        };
        return std::make_unique<SwitchingYardEnrichment>(std::move(made));
    }
    // The count the Yard's list reads from the library.
    int pendingRows() {
        auto count = database->run([](DbSession& session) {
            return session.queryValue("SELECT COUNT(*) FROM media_items WHERE status = 'Pending'");
        });
        // Both the query and the value it returns may be missing; either gives -1, which cannot be
        // mistaken for a count of rows.
        return count && *count ? static_cast<int>(std::get<qint64>(**count)) : -1;
    }
    // Looks for the queue's own id, because the file being analysed may have an entry beside it.
    bool queueListed() {
        const auto entries = yardLookupEntries(yard, yard.enrichmentProgress());
        return std::any_of(entries.begin(), entries.end(),
                           [](const ProcessingJob& job) { return job.id == QStringLiteral("switching_yard"); });
    }
};

TEST_F(YardLookupsJobTest, TheQueueLeavesTheListWhenTheRunEndsIsStoppedOrTheYardGoesAway) {
    enum class Ending { ends, stopped, yardGoesAway };
    const std::pair<Ending, const char*> endings[] = {
        {Ending::ends, "ends"}, {Ending::stopped, "stopped"}, {Ending::yardGoesAway, "yard goes away"}};
    int round = 0;
    for (const auto& [ending, name] : endings) {
        SCOPED_TRACE(name);
        ++round;
        // The new promise and future are in place before this round's enrichment is built; the one
        // from the round before is already gone, so nothing is still reading the old pair.
        release = {};
        released = release.get_future().share();
        holding = false;
        // The round number in the path keeps the files of the three rounds apart in the one
        // library they share.
        add(fileItem(QStringLiteral("%1/held.S01E01.mkv").arg(round)));
        add(fileItem(QStringLiteral("%1/unknown.one.mkv").arg(round)));
        add(fileItem(QStringLiteral("%1/Harbour.Lights.S01E02.mkv").arg(round)));
        yard.setBatchTotal(3);
        // Counted from the library, so unknown files left by earlier rounds are included.
        yard.setPendingCount(pendingRows());
        auto enrichment = lookups();
        QSignalSpy finished(enrichment.get(), &SwitchingYardEnrichment::runFinished);

        enrichment->enrichQueueItems();
        // From here the run is stopped inside the analysis of the held file, which makes the next
        // check independent of timing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 5000));
        EXPECT_TRUE(queueListed()) << "items wait while the run is on";
        // The stop is asked for while the file is still held; the release below then lets the run
        // reach its end.
        if (ending == Ending::stopped) enrichment->stop();
        if (ending == Ending::yardGoesAway) {
            // The window closes: the Yard stops its run and waits for it to end.
            std::thread letGo([this] { release.set_value(); });
            // Blocks this thread until the run has ended, and the run cannot end while the file is
            // held. That is why the release comes from another thread.
            enrichment.reset();
            // Joined before the next round replaces the promise that this thread sets.
            letGo.join();
        } else {
            release.set_value();
            // Both are needed: the signal must have come exactly once, and the object must no
            // longer count itself as running.
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1 && !enrichment->isRunning(); }, 10000));
        }

        // Refreshes the count as the Yard's list would. Items still wait, so the empty list below
        // shows that the queue's entry depends on a run being on and not on the count alone.
        yard.setPendingCount(pendingRows());
        // A lower bound, since unknown files from earlier rounds add to the count.
        ASSERT_GE(yard.pendingCount(), 1) << "the unknown file is left waiting";
        EXPECT_FALSE(queueListed());
        EXPECT_TRUE(yardLookupEntries(yard, yard.enrichmentProgress()).empty());
    }
}

TEST(LiveJobEntries, ThePipelineRunQueueShowsTheFilesUnderWayOrHowManyWait) {
    const auto item = [](const char* path, RunQueueStatus status) {
        RunQueueItem entry;
        entry.path = QString::fromUtf8(path);
        entry.status = status;
        return entry;
    };
    // Goes through runQueueSummary() as well, so the counting and the wording are tested together.
    const auto entriesOf = [](const RunQueueSnapshot& queue) {
        return pipelineRunEntries(runQueueSummary(queue.items, queue.counters));
    };
    RunQueueSnapshot queue;
    EXPECT_TRUE(entriesOf(queue).empty());
    // Failed and Review are both ended states for this list: items may remain in the queue without
    // an entry being shown.
    queue.items = {item("/in/a.mkv", RunQueueStatus::Failed), item("/in/b.mkv", RunQueueStatus::Review)};
    EXPECT_TRUE(entriesOf(queue).empty()) << "nothing runs or waits";

    // "Pending" counts as written; the others are under way or ended.
    queue.items = {item("/in/a.mkv", RunQueueStatus::Pending), item("/in/b.mkv", RunQueueStatus::Failed),
                   item("/in/c.mkv", RunQueueStatus::Pending)};
    queue.counters = {4, 1, 1};
    EXPECT_EQ(runQueueSummary(queue.items, queue.counters).pending, 2);
    auto entries = entriesOf(queue);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, QStringLiteral("pipeline_run"));
    EXPECT_EQ(entries[0].title, QStringLiteral("Pipeline run"));
    EXPECT_EQ(entries[0].state, ProcessingState::Queued);
    // Of the three items only the two Pending ones are counted; the failed one is left out.
    EXPECT_EQ(entries[0].step, QStringLiteral("2 waiting"));
    EXPECT_EQ(entries[0].done, 6);
    EXPECT_EQ(entries[0].total, 7);

    // One running item is enough to change the state and put its file name in the step, even
    // though /in/c.mkv still waits.
    queue.items[0].status = RunQueueStatus::Running;
    entries = entriesOf(queue);
    EXPECT_EQ(entries[0].state, ProcessingState::Running);
    EXPECT_EQ(entries[0].step, QStringLiteral("a.mkv"));
    queue.items[2].status = RunQueueStatus::Running;
    queue.items.push_back(item("/in/d.mkv", RunQueueStatus::Running));
    // Three items run now: the first gives its name and the other two become "2 more". The failed
    // b.mkv is not counted.
    EXPECT_EQ(entriesOf(queue)[0].step, QStringLiteral("a.mkv and 2 more"));
}

TEST(LiveJobEntries, EachRunningSubtitleGenerationShowsItsStageAndChunks) {
    const auto generation = [](const char* id, bool running, const char* stage, bool cancelling, int done, int chunks) {
        return SubtitleGenerationFacts{QString::fromUtf8(id),
                                       running,
                                       QString::fromUtf8(stage),
                                       QStringLiteral("Film.mkv"),
                                       cancelling,
                                       done,
                                       chunks};
    };
    struct Case {
        const char* name;
        SubtitleGenerationFacts facts;
        const char* step;
        // Empty when the amount of work is not known, which is different from a total of 0.
        std::optional<qint64> total;
    };
    // The order of precedence for the step: a requested stop wins over the stage, and the file
    // name stands in when no stage has been told. A chunk count of 0 means that none are planned
    // yet and gives no total.
    const Case cases[] = {
        {"a stage said", generation("12", true, "Transcribing", false, 3, 10), "Transcribing", 10},
        {"no stage yet: the video", generation("12", true, "", false, 0, 10), "Film.mkv", 10},
        {"a stop asked for", generation("12", true, "Transcribing", true, 3, 10), "Cancelling Film.mkv…", 10},
        {"no chunks planned", generation("12", true, "Loading the model", false, 0, 0), "Loading the model",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = subtitleGenerationEntries({c.facts});
        // Each case gives exactly one entry, whose id is made from the generation's own: "12"
        // becomes "subtitle_gen:12".
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].id, QStringLiteral("subtitle_gen:12"));
        EXPECT_EQ(entries[0].title, QStringLiteral("Subtitle generation"));
        EXPECT_EQ(entries[0].state, ProcessingState::Running);
        EXPECT_EQ(entries[0].step, QString::fromUtf8(c.step));
        EXPECT_EQ(entries[0].done, c.facts.chunksDone);
        EXPECT_EQ(entries[0].total, c.total);
    }
    // Waiting, downloading or finished generations are not listed.
    EXPECT_TRUE(subtitleGenerationEntries({generation("r3", false, "", false, 0, 0)}).empty());
}

TEST(LiveJobEntries, TranscodeSetUpSampleEncodesAndTheMatchCheckShowWhileTheyRun) {
    // One entry per file, in the order given. The id holds the full path, while the step shows
    // only the file name.
    const auto setUp = transcodeSetupEntries({QStringLiteral("/lib/Film.mkv"), QStringLiteral("/lib/Show.mkv")});
    ASSERT_EQ(setUp.size(), 2u);
    EXPECT_EQ(setUp[0].id, QStringLiteral("transcode_setup:/lib/Film.mkv"));
    EXPECT_EQ(setUp[0].title, QStringLiteral("Transcode"));
    EXPECT_EQ(setUp[0].step, QStringLiteral("Starting… Film.mkv"));
    EXPECT_EQ(setUp[0].state, ProcessingState::Running);
    EXPECT_EQ(setUp[0].done, 0);
    // Setting up has no measurable length, so there is no total.
    EXPECT_EQ(setUp[0].total, std::nullopt);
    EXPECT_EQ(setUp[1].step, QStringLiteral("Starting… Show.mkv"));

    struct Case {
        const char* name;
        std::vector<ProcessingJob> entries;
        const char* id;
        const char* title;
        const char* step;
        qint64 done;
        std::optional<qint64> total;
    };
    // The counts are of finished work and the step names the next piece: 2 samples done reads
    // "Sample 3 of 5", and 4 files done reads "Estimating file 5". In the second case both kinds
    // of work are marked as running, and the size estimate alone is listed. A total of 0 becomes
    // no total, as with the estimate and the check that has not counted yet.
    const Case cases[] = {
        {"samples under way", shrinkConvertEntries({}, {true, {}, 2, 5, {}}), "transcode_measure", "Measuring savings",
         "Sample 3 of 5", 2, 5},
        {"sizes being estimated", shrinkConvertEntries({true, {}, 4, 0, {}}, {true, {}, 2, 5, {}}), "transcode_analysis",
         "Shrink & Convert analysis", "Estimating file 5", 4, std::nullopt},
        {"a sync pass", subtitleSyncEntries({true, QStringLiteral("Harbour Lights S01E02"), 1, 6, {}}), "subtitle_sync",
         "Subtitle audio sync", "Harbour Lights S01E02", 1, 6},
        {"a check with a count", matchCheckEntries({true, QStringLiteral("Living Room"), 40, 120, {}}), "match_check",
         "Match check", "Living Room", 40, 120},
        {"a check before it counted", matchCheckEntries({true, QStringLiteral("checking what changed…"), 0, 0, {}}),
         "match_check", "Match check", "checking what changed…", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.entries.size(), 1u);
        EXPECT_EQ(c.entries[0].id, QString::fromUtf8(c.id));
        EXPECT_EQ(c.entries[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(c.entries[0].state, ProcessingState::Running);
        EXPECT_EQ(c.entries[0].step, QString::fromUtf8(c.step));
        EXPECT_EQ(c.entries[0].done, c.done);
        EXPECT_EQ(c.entries[0].total, c.total);
    }
    // Nothing running, nothing listed.
    EXPECT_TRUE(transcodeSetupEntries({}).empty());
    // The running flag decides, not the counts: 2 of 5 samples left over from a stopped
    // measurement bring no entry, and neither do the finished 6 of 6 and 120 of 120 below.
    EXPECT_TRUE(shrinkConvertEntries({}, {false, {}, 2, 5, {}}).empty());
    EXPECT_TRUE(subtitleSyncEntries({false, QStringLiteral("Harbour Lights S01E02"), 6, 6, {}}).empty());
    EXPECT_TRUE(matchCheckEntries({false, QStringLiteral("Living Room"), 120, 120, {}}).empty());
}

}  // namespace
}  // namespace vlx
