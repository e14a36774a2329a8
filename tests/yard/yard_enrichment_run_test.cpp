#include "app/yard/enrichment/enrichment_pass.h"
#include "app/yard/enrichment/enrichment_run.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "tests/support/stored_words.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <mutex>

namespace {

using vlx::MediaItem;
using vlx::test::LogCapture;

// Runs whole enrichment runs with stand-ins for the analysis that record
// which items they were handed.
class YardEnrichmentRunTest : public vlx::test::YardEnrichmentFixture {
protected:
    QThreadPool pool;
    std::atomic_bool stop{false};
    std::mutex mutex;
    std::map<qint64, int> analysed;  // guarded by mutex

    // Several threads can be inside the analysis at once, hence the mutex and the atomics.
    YardEnrichmentRunTest() { pool.setMaxThreadCount(5); }

    // The analysis decides "Ready", except for the files it does not know,
    // which it leaves as they were ("Pending").
    vlx::EnrichmentParts runParts() {
        vlx::EnrichmentParts made = parts();
        made.analyzeItem = [this](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                                  const vlx::AnalysisProgress&, vlx::VlxProxy*) {
            {
                // The lock covers only the counting. The brake is pulled at an item's third
                // analysis, yet the tests expect exactly one, so a second already fails them.
                std::lock_guard lock(mutex);
                // An item taken again and again would never let the run end:
                // stop it, so the test fails on the counts instead of hanging.
                if (++analysed[item.id] > 2) stop = true;
            }
            // Returning without touching the item leaves its status "Pending", the case in which a
            // run could pick the same item for ever.
            if (item.fileName.startsWith(QLatin1String("unknown"))) return;
            item.status = vlx::YardStatus::Ready;
            // The id keeps the proposals apart, so that items of one run do not end up with the
            // same name.
            item.newName = QStringLiteral("Harbour Lights - S01E0%1.mkv").arg(item.id);
        };
        return made;
    }

    // Asks count() first because operator[] alone would insert an entry for an item never
    // analysed.
    int timesAnalysed(qint64 id) {
        std::lock_guard lock(mutex);
        return analysed.count(id) ? analysed[id] : 0;
    }

    vlx::EnrichmentRunOutcome run(const vlx::EnrichmentParts& made) { return vlx::runEnrichment(made, pool, stop); }
};

TEST_F(YardEnrichmentRunTest, ItemsTheAnalysisLeavesPendingEndThePassAndTheRun) {
    std::vector<qint64> ids;
    for (const char* name : {"unknown.one.mkv", "Harbour.Lights.S01E01.mkv", "unknown.two.mkv"}) {
        ids.push_back(add(fileItem(QString::fromLatin1(name))));
    }

    const vlx::EnrichmentRunOutcome outcome = run(runParts());

    EXPECT_FALSE(outcome.error.has_value());
    // Two items are still "Pending", but this run has already tried them. Asking for another run
    // because of them would loop without end.
    EXPECT_FALSE(outcome.runAgain);
    for (const qint64 id : ids) EXPECT_EQ(timesAnalysed(id), 1) << id;
    EXPECT_EQ(row(ids[0]).status, QStringLiteral("Pending"));
    EXPECT_EQ(row(ids[1]).status, QStringLiteral("Ready"));
    EXPECT_EQ(progress.running(), (std::vector<bool>{true, false}));
}

TEST_F(YardEnrichmentRunTest, MorePendingItemsThanTheWindowAreAllTakenOnceEvenWhenManyStayPending) {
    std::vector<qint64> ids;
    for (int i = 0; i < 12; ++i) {
        // Odd numbers give unknown files, so six of the twelve stay "Pending". If items left
        // pending kept their places in the window, the ones behind them would never be reached.
        const QString name = (i % 2 ? QStringLiteral("unknown.%1.mkv") : QStringLiteral("Show.S01E%1.mkv")).arg(i);
        ids.push_back(add(fileItem(name)));
    }

    const vlx::EnrichmentRunOutcome outcome = run(runParts());

    EXPECT_FALSE(outcome.runAgain);
    for (const qint64 id : ids) EXPECT_EQ(timesAnalysed(id), 1) << id;
}

// A row that is "Pending" after the passes calls for another run if it is new or was put back,
// unlike one the analysis simply left that way. The put-back case needs care: this run has already
// seen the id, so remembering ids alone cannot tell the two apart.
TEST_F(YardEnrichmentRunTest, ItemsThatArriveOrArePutBackDuringTheRunAskForAnotherRun) {
    struct Case {
        const char* name;
        bool putBack;  // else a new item arrives
    };
    for (const Case c : {Case{"arrives", false}, Case{"put back", true}}) {
        SCOPED_TRACE(c.name);
        const qint64 first = add(fileItem(QStringLiteral("Harbour.Lights.S01E01.mkv")));
        vlx::EnrichmentParts made = runParts();
        // Called after both passes, as an arrival or the Yard's "send again" would come.
        made.drainAutoRenameIds = [&]() -> QList<qint64> {
            if (c.putBack) {
                // Read afresh after the passes, so that saving it puts back the status without
                // undoing the name the analysis stored.
                MediaItem again = row(first);
                again.status = vlx::YardStatus::Pending;
                EXPECT_TRUE(vlx::saveMediaItem(*database, again));
            } else {
                add(fileItem(QStringLiteral("Harbour.Lights.S01E02.mkv")));
            }
            return {};
        };

        EXPECT_TRUE(run(made).runAgain);
        // The item put back is left to the next run and not analysed again in this one.
        EXPECT_EQ(timesAnalysed(first), 1);
        // Empties the table for the next case. The counts in analysed are kept, so the expected 1
        // relies on the next row getting an id not used before.
        EXPECT_TRUE(database->run([](vlx::DbSession& s) { return s.execute("DELETE FROM media_items"); }));
    }
}

TEST_F(YardEnrichmentRunTest, AFailingStepEndsTheRunAfterClearingItsFlagAndSweepingLeakedItems) {
    MediaItem leaked = fileItem(QStringLiteral("Harbour.Lights.S01E05.mkv"));
    // Already "Processing" when the run starts, so the passes do not take it as pending. Only the
    // sweep at the end can bring it to a final state.
    leaked.status = vlx::YardStatus::Processing;
    leaked.newName = QStringLiteral("Queued...");
    const qint64 leakedId = add(leaked);
    const qint64 pending = add(fileItem(QStringLiteral("Harbour.Lights.S01E06.mkv")));
    std::atomic_bool enriching{true};
    vlx::EnrichmentParts made = runParts();
    made.endEnrichment = [&enriching] { enriching = false; };
    // The step returns an error after the passes are over. The run must report it, yet still call
    // endEnrichment, publish the end and sweep leaked items.
    made.checkSameEpisodeDuplicates = [](vlx::LibraryDatabase&,
                                         const std::optional<QSet<qint64>>&) -> vlx::Result<int> {
        return tl::make_unexpected(QStringLiteral("the duplicate check failed"));
    };
    LogCapture log;

    const vlx::EnrichmentRunOutcome outcome = run(made);

    EXPECT_EQ(outcome.error, QStringLiteral("the duplicate check failed"));
    EXPECT_FALSE(outcome.runAgain);
    EXPECT_FALSE(enriching.load());
    EXPECT_EQ(progress.running(), (std::vector<bool>{true, false}));
    // The failure does not undo finished work: this item was analysed and saved before the
    // duplicate check ran.
    EXPECT_EQ(row(pending).status, QStringLiteral("Ready"));
    const MediaItem swept = row(leakedId);
    EXPECT_EQ(swept.status, QStringLiteral("Review"));
    EXPECT_FALSE(swept.newName.has_value());
    // The text starts with a line break because the message is added to an error log that was
    // empty.
    EXPECT_EQ(swept.errorLog,
              QStringLiteral("\nProcessing did not finish for this item — send it to the renamer again to retry."));
    // The log names the placeholder "Queued...", which the sweep removes from the row, so this
    // entry is where it can still be found.
    EXPECT_TRUE(log.contains(QStringLiteral("[Queue] enrichment leaked without a terminal state: "
                                            "Harbour.Lights.S01E05.mkv (id %1, newName \"Queued...\")")
                                 .arg(leakedId)));
}

TEST_F(YardEnrichmentRunTest, TheFollowUpStepsRunAfterThePassesAndHandOverTheArrivals) {
    const qint64 id = add(fileItem(QStringLiteral("Harbour.Lights.S01E07.mkv")));
    QStringList steps;
    QList<qint64> handedOver;
    vlx::EnrichmentParts made = runParts();
    made.checkSameEpisodeDuplicates = [&](vlx::LibraryDatabase&,
                                          const std::optional<QSet<qint64>>&) -> vlx::Result<int> {
        // Reads the stored row from inside the step, so "duplicates:Ready" proves that the
        // analysis result was saved before the duplicate check began.
        steps << QStringLiteral("duplicates:") + row(id).status.text();
        return 0;
    };
    made.drainAutoRenameIds = [&] {
        steps << QStringLiteral("drain");
        return QList<qint64>{id};
    };
    // Must receive exactly the ids that the drain step returned.
    made.autoRenameWatchFolderArrivals = [&](const QList<qint64>& ids) { handedOver = ids; };

    EXPECT_FALSE(run(made).error.has_value());

    EXPECT_EQ(steps, (QStringList{QStringLiteral("duplicates:Ready"), QStringLiteral("drain")}));
    EXPECT_EQ(handedOver, QList<qint64>{id});
}

TEST_F(YardEnrichmentRunTest, ASecondRequestWhileARunGoesStartsNoSecondRunAndItsItemsAreStillEnriched) {
    const qint64 first = add(fileItem(QStringLiteral("Harbour.Lights.S01E01.mkv")));
    // Holds the first run inside its analysis until the test lets go, so that the second request
    // is sure to arrive while the run is going.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic_bool inside{false};
    vlx::EnrichmentParts made = runParts();
    // A copy of the counting analysis is kept, so the wrapper can add the wait and then pass the
    // call on. Capturing made.analyzeItem itself by reference would make the wrapper call itself.
    const auto analyse = made.analyzeItem;
    made.analyzeItem = [&, analyse](vlx::LibraryDatabase& db, MediaItem& item, const vlx::NamingSettingsSnapshot& s,
                                    const vlx::AnalysisProgress& p, vlx::VlxProxy* c) {
        if (item.id == first) {
            inside = true;
            // The time limit keeps a failed assertion from blocking the worker for good when
            // release is never set.
            released.wait_for(std::chrono::seconds(10));
        }
        analyse(db, item, s, p, c);
    };
    // The second caller's item arrives after the passes of the first run.
    qint64 second = 0;
    made.drainAutoRenameIds = [&]() -> QList<qint64> {
        // The step is called in both runs; the check for zero adds the late item only once.
        if (second == 0) second = add(fileItem(QStringLiteral("Harbour.Lights.S01E02.mkv")));
        return {};
    };
    // Declared after everything the lambdas refer to, so it is destroyed before those locals.
    vlx::SwitchingYardEnrichment enrichment(made);
    QSignalSpy finished(&enrichment, &vlx::SwitchingYardEnrichment::runFinished);

    enrichment.enrichQueueItems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.load(); }, 5000));
    enrichment.enrichQueueItems();
    // The second request was accepted, but no second start may be published while the first run
    // goes on.
    EXPECT_EQ(progress.running(), std::vector<bool>{true});
    release.set_value();

    // Two finished signals mean that the follow-up run has ended too. isRunning() is checked as
    // well, as the signal alone does not say that the object is idle again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2 && !enrichment.isRunning(); }, 10000));
    EXPECT_EQ(finished.at(0).at(0).toString(), QString());
    EXPECT_EQ(row(first).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(second).status, QStringLiteral("Ready"));
    // Start and end alternate, which shows that the two runs followed each other and did not
    // overlap.
    EXPECT_EQ(progress.running(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(YardEnrichmentRunTest, AStoppedRunEndsAfterTheItemsInHandAndLeavesTheRestPending) {
    std::vector<qint64> ids;
    for (int i = 1; i <= 20; ++i) ids.push_back(add(fileItem(QStringLiteral("Harbour.Lights.S01E%1.mkv").arg(i))));
    vlx::EnrichmentParts made = runParts();
    const auto analyse = made.analyzeItem;
    // The window closes while the first item is looked up.
    made.analyzeItem = [&, analyse](vlx::LibraryDatabase& db, MediaItem& item, const vlx::NamingSettingsSnapshot& s,
                                    const vlx::AnalysisProgress& p, vlx::VlxProxy* c) {
        // Set before the real analysis is called, so the item in hand is still completed and only
        // the taking of further items stops.
        stop = true;
        analyse(db, item, s, p, c);
    };
    std::atomic_bool enriching{true};
    made.endEnrichment = [&enriching] { enriching = false; };

    const vlx::EnrichmentRunOutcome outcome = run(made);

    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.runAgain);
    // The flag has to be cleared on a stopped run as well, not only on a completed or failed one.
    EXPECT_FALSE(enriching.load());
    int left = 0;
    for (const qint64 id : ids) left += row(id).status == QStringLiteral("Pending") ? 1 : 0;
    // Each worker may already hold one item when the stop is set, so at most kEnrichmentWorkers of
    // the twenty get done. With 5 workers, for example, at least 15 must remain. The number in
    // hand varies with timing, hence a lower bound and not an exact count.
    EXPECT_GE(left, 20 - vlx::kEnrichmentWorkers);
}

}  // namespace
