/*
 * Checks the progress tracker and the shared yard state through their public calls. The tracker
 * tests begin items and then wait in the Qt event loop, because active entries reach the snapshot
 * only with a delayed publish, while errors and the running flag can be read at once. The state
 * tests cover the run flags and the hand-over of auto-rename ids under several threads, then the
 * list filter with its selection, and the folders being added. Every test builds its own object,
 * so no test depends on another having run.
 */
#include "app/yard/enrichment_progress.h"
#include "app/yard/switching_yard_state.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using vlx::EnrichmentProgress;
using vlx::SwitchingYardState;

// Takes the ids in snapshot order, so comparing the result with a list checks the order as well as
// the membership.
QList<qint64> activeIds(const EnrichmentProgress& progress) {
    QList<qint64> ids;
    for (const auto& entry : progress.snapshot().items) ids << std::get<0>(entry);
    return ids;
}

// The four calls run without returning to the event loop, so they must share one changed signal.
// Item 2 begins and finishes before the publish and never shows; item 1 is begun twice and shows
// once, with its later stage text.
TEST(EnrichmentProgressTracker, LookUpsWithin100MsArePublishedOnce) {
    EnrichmentProgress progress;
    QSignalSpy published(&progress, &EnrichmentProgress::changed);
    progress.beginItemProgress(1, QStringLiteral("a.mkv"), QStringLiteral("Starting..."));
    progress.beginItemProgress(2, QStringLiteral("b.mkv"), QStringLiteral("Starting..."));
    progress.beginItemProgress(1, QStringLiteral("a.mkv"), QStringLiteral("API pass..."));
    progress.finishItemProgress(2);
    EXPECT_TRUE(activeIds(progress).isEmpty());  // nothing shown before the publish
    // qWaitFor runs the event loop until the first signal, for at most 5 s. The further 250 ms
    // give an unwanted second publish time to arrive before the signals are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !published.isEmpty(); }, 5000));
    QTest::qWait(250);
    EXPECT_EQ(published.size(), 1);
    const auto items = progress.snapshot().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], std::make_tuple(qint64{1}, QStringLiteral("a.mkv"), QStringLiteral("API pass...")));
}

// Beginning id 2 a second time changes its text but not its place: the ids stay 1, 2, 3, 4 and
// index 1 holds the new stage.
TEST(EnrichmentProgressTracker, EntriesFromWorkerThreadsKeepTheOrderTheyBegan) {
    EnrichmentProgress progress;
    std::thread worker([&] {
        for (qint64 id = 1; id <= 4; ++id)
            progress.beginItemProgress(id, QStringLiteral("f%1").arg(id), QStringLiteral("Starting..."));
        progress.beginItemProgress(2, QStringLiteral("f2"), QStringLiteral("Reading the file…"));
    });
    // After the join all five calls are done, so the wait below is for the publish alone.
    worker.join();
    // Ends the test if four entries never appear, as reading index 1 below would otherwise go out
    // of range.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeIds(progress).size() == 4; }, 5000));
    EXPECT_EQ(activeIds(progress), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(std::get<2>(progress.snapshot().items[1]), QStringLiteral("Reading the file…"));
}

// Nine errors meet a limit of eight: f9 goes to the front and f1, the oldest, drops out, which
// leaves f2 last.
TEST(EnrichmentProgressTracker, ErrorsKeepTheNewestEightNewestFirst) {
    EnrichmentProgress progress;
    for (int i = 1; i <= 9; ++i) progress.addProgressError(QStringLiteral("f%1.mkv: timed out").arg(i));
    const QStringList errors = progress.snapshot().errors;
    ASSERT_EQ(errors.size(), 8);
    EXPECT_EQ(errors.first(), QStringLiteral("f9.mkv: timed out"));
    EXPECT_EQ(errors.last(), QStringLiteral("f2.mkv: timed out"));
}

// Item 1 is already shown when the run is switched off, while item 2 still waits for its publish,
// so both the visible and the pending entries have to be emptied.
TEST(EnrichmentProgressTracker, SwitchingOffEmptiesUnfinishedEntriesAtOnceAndForGood) {
    EnrichmentProgress progress;
    progress.setProgressRunning(true);
    progress.beginItemProgress(1, QStringLiteral("a.mkv"), QStringLiteral("Starting..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeIds(progress) == QList<qint64>{1}; }, 5000));
    progress.beginItemProgress(2, QStringLiteral("b.mkv"), QStringLiteral("Starting..."));
    progress.setProgressRunning(false);
    EXPECT_FALSE(progress.snapshot().running);
    EXPECT_TRUE(activeIds(progress).isEmpty());
    QTest::qWait(250);  // the publish that was armed brings nothing back
    EXPECT_TRUE(activeIds(progress).isEmpty());
}

// Both flag pairs go through the same check by way of member-function pointers. Eight threads race
// for the flag and exactly one may get true; once the run is ended, the flag can be claimed again.
TEST(SwitchingYardFlags, OnlyOneOfManyThreadsStartsARun) {
    SwitchingYardState state;
    for (auto [begin, end] : {std::pair{&SwitchingYardState::tryBeginEnrichment, &SwitchingYardState::endEnrichment},
                              std::pair{&SwitchingYardState::tryBeginRename, &SwitchingYardState::endRename}}) {
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                if ((state.*begin)()) ++started;
            });
        }
        // Joining inside the pass keeps `begin` and `started`, which the threads hold by
        // reference, alive while they are used, and makes the count final before it is read.
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(started.load(), 1);
        (state.*end)();
        EXPECT_TRUE((state.*begin)());
        (state.*end)();
    }
}

// Each id is passed twice in a single call and may come out only once. An id met in two drains was
// handed over twice, and a total below 2000 means that ids were lost.
TEST(SwitchingYardFlags, AutoRenameIdsAddedDuringAHandOverWaitForTheNext) {
    SwitchingYardState state;
    constexpr int kPerThread = 2000;
    std::atomic<bool> adding{true};
    std::thread adder([&] {
        for (qint64 id = 1; id <= kPerThread; ++id) state.addAutoRenameIds({id, id});
        adding = false;
    });
    QSet<qint64> drained;
    while (adding) {
        for (qint64 id : state.drainAutoRenameIds()) {
            EXPECT_FALSE(drained.contains(id)) << id;
            drained.insert(id);
        }
    }
    adder.join();
    // The flag can change between the loop's last drain and its next test, so ids may still be
    // waiting and need one more drain after the join.
    for (qint64 id : state.drainAutoRenameIds()) drained.insert(id);
    EXPECT_EQ(drained.size(), kPerThread);
    EXPECT_TRUE(state.drainAutoRenameIds().isEmpty());
}

TEST(SwitchingYardFilterState, ResetKeepsTheSortAndSelectionActsOnShownItemsOnly) {
    SwitchingYardState state;
    std::vector<vlx::MediaItem> items(3);
    const char* statuses[] = {"Ready", "Error", "Review"};
    for (int i = 0; i < 3; ++i) {
        items[i].id = i + 1;
        items[i].fileName = QStringLiteral("file%1.mkv").arg(i + 1);
        items[i].status = vlx::StoredYardStatus::fromText(QString::fromLatin1(statuses[i]));
    }
    state.setAllItems(items);
    // Ids 1 (Ready) and 2 (Error) are selected. The TV filter hides everything, so nothing
    // selected is visible; with type "All" the status filter still leaves only id 2.
    state.setSelectedIds({1, 2});
    vlx::YardListFilter filter;
    filter.status = QStringLiteral("Error");
    filter.search = QStringLiteral("file");
    filter.type = QStringLiteral("TV");
    filter.sortKey = QStringLiteral("status");
    filter.ascending = false;
    state.setListFilter(filter);
    EXPECT_TRUE(state.visibleSelection().isEmpty());  // items have type "Movie"
    filter.type = QStringLiteral("All");
    state.setListFilter(filter);
    EXPECT_EQ(state.visibleSelection(), QSet<qint64>{2});

    // The reset clears status, type and search but leaves the sort key and direction alone. Id 1
    // was hidden, not deselected, so it counts as selected again.
    state.resetListFilter();
    const vlx::YardListFilter reset = state.listFilter();
    EXPECT_EQ(reset.status, QStringLiteral("All"));
    EXPECT_EQ(reset.type, QStringLiteral("All"));
    EXPECT_TRUE(reset.search.isEmpty());
    EXPECT_EQ(reset.sortKey, QStringLiteral("status"));
    EXPECT_FALSE(reset.ascending);
    EXPECT_EQ(state.visibleSelection(), (QSet<qint64>{1, 2}));
    QList<qint64> order;
    for (const auto& item : state.shownItems()) order << item.id;
    EXPECT_EQ(order, (QList<qint64>{1, 3, 2}));  // status order reversed: ready, review, error
}

TEST(SwitchingYardAdding, FoldersCarryTheirCountUntilTheIntakeEnds) {
    SwitchingYardState state;
    const QStringList paths{QStringLiteral("/media/In"), QStringLiteral("/media/in")};
    state.beginAddingFolders(paths);
    EXPECT_EQ(state.addingFolders(), paths);  // letter case tells folders apart
    state.setFolderAddedCount(QStringLiteral("/media/In"), 4);
    state.setFolderAddedCount(QStringLiteral("/media/Other"), 2);  // not being added: ignored
    const auto counts = state.folderAddedCounts();
    EXPECT_EQ(counts.value(QStringLiteral("/media/In")), std::optional<int>(4));
    // value() gives nullopt for a missing key as well as for a folder without a count, so the
    // contains() check is what proves that the other folder was left out.
    EXPECT_EQ(counts.value(QStringLiteral("/media/in")), std::nullopt);
    EXPECT_FALSE(counts.contains(QStringLiteral("/media/Other")));
    state.endAddingFolders(paths);
    EXPECT_TRUE(state.addingFolders().isEmpty());
    EXPECT_TRUE(state.folderAddedCounts().isEmpty());
}

}  // namespace
