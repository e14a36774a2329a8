/*
 * Drives the state object behind the roots screens through listing, adding, rescanning, removing
 * and scanning all roots. Blocking work runs on the fixture's own pool and its results come back
 * through the event loop, so the tests wait with QTest::qWaitFor or flush deferred work before
 * they look. The probe holds a scan in the middle and a queue hold blocks a root, which makes the
 * moments between start and end observable. Results land in optionals or vectors, so that a
 * callback that did not come can be told from one that brought an empty value.
 */
#include "app/catalog/roots/library_roots_state.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/root_queue_hold.h"
#include "tests/catalog/roots_fixture.h"

#include <QTest>

namespace vlx::test {
namespace {

// The roots screens' state over a real library, its blocking work run on a
// pool of the test's own.
class RootsStateTest : public RootsTest {
protected:
    // The order matters: a scan still held by the probe would keep its worker busy, so it is let
    // go first, then the pool is closed, and only then does the base class take down what the
    // workers use.
    void TearDown() override {
        probe.release();
        background.close();
        RootsTest::TearDown();
    }

    std::unique_ptr<LibraryRootsState> makeState() {
        // The network check answers from a list the test fills, and provider refreshes are merely
        // counted. Both callbacks capture the fixture, so a state must not outlive it.
        LibraryRootsServices services{database,
                                      *service,
                                      *scanner,
                                      clock,
                                      background.runner(),
                                      [this](const QString& path) { return networkFolders.contains(path); },
                                      [this] { ++providerRefreshes; }};
        auto state = std::make_unique<LibraryRootsState>(std::move(services));
        // The first list is read in the background. Waiting here means that each test starts from
        // a loaded or a failed list, not from one that is still loading.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return state->listStatus() != LibraryRootsState::ListStatus::loading; }, 10000));
        return state;
    }

    BackgroundThreads background;
    QStringList networkFolders;
    int providerRefreshes = 0;
};

TEST_F(RootsStateTest, ListFollowsTheDatabase) {
    const auto state = makeState();
    EXPECT_EQ(state->listStatus(), LibraryRootsState::ListStatus::loaded);
    EXPECT_TRUE(state->roots().empty());
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    // The root is written straight to the database and the state is not told, so it has to notice
    // the change by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->roots().size() == 1; }, 10000));
    EXPECT_TRUE(state->isListed(tv.path));
    // The path is compared exactly as stored, so a trailing slash makes it a different one.
    EXPECT_FALSE(state->isListed(tv.path + QLatin1Char('/')));

    (void)closeLibraryDatabase(database);
    // A state made over a closed database reports the failure with a text instead of showing an
    // empty library.
    const auto closed = makeState();
    EXPECT_EQ(closed->listStatus(), LibraryRootsState::ListStatus::failed);
    EXPECT_FALSE(closed->listError().isEmpty());
    EXPECT_TRUE(closed->roots().empty());
}

TEST_F(RootsStateTest, AddSaysWhetherTheFolderIsOnANetworkShareAndReportsItsFirstScan) {
    // A saved root also brings the states derived from the library up to
    // date (the audio balance progress goes back to idle); a refused one does not.
    put(QStringLiteral("Share/Show/Show.S01E01.mkv"));
    const QString share = library() + QStringLiteral("/Share");
    networkFolders << share;
    const auto state = makeState();
    std::optional<LibraryRootsState::AddOutcome> added;
    std::optional<RootScanResult> scanned;
    // Holding the scan separates the two callbacks: the outcome of the addition must arrive while
    // the scan is still under way.
    probe.hold();
    state->addRoot(
        share, RootKind::Tv, [&](const auto& outcome) { added = outcome; },
        [&](const RootScanResult& result) { scanned = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 10000));
    EXPECT_FALSE(added->refusal || added->error);
    EXPECT_TRUE(added->onNetworkShare);
    EXPECT_TRUE(added->scanStarted);
    EXPECT_EQ(providerRefreshes, 1);
    EXPECT_FALSE(scanned.has_value());
    probe.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanned.has_value(); }, 20000));
    EXPECT_EQ(scanned->status, RootScanStatus::ran);
    EXPECT_EQ(scanned->found, 1);

    added.reset();
    // This folder lies inside the root just added, so it is refused, and the refresh count has to
    // stay at 1.
    state->addRoot(share + QStringLiteral("/Show"), RootKind::Tv, [&](const auto& outcome) { added = outcome; },
                   {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 10000));
    ASSERT_TRUE(added->refusal.has_value());
    EXPECT_FALSE(added->onNetworkShare);
    EXPECT_EQ(providerRefreshes, 1);
}

TEST_F(RootsStateTest, RescanKeepsItsMarkUntilTheScanEndsAndIsNotStartedTwice) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    const auto state = makeState();
    std::vector<RootScanResult> results;
    probe.hold();
    state->rescan(tv, [&](const RootScanResult& result) { results.push_back(result); });
    // The mark is set within the call itself, before any worker has taken up the scan, so a second
    // click finds it at once.
    EXPECT_TRUE(state->isMarkedScanning(tv.id));
    EXPECT_TRUE(state->anyScanning());
    ASSERT_TRUE(probe.waitUntilHeld());
    // The root is still marked, so this request is dropped and its callback does not run either.
    state->rescan(tv, [&](const RootScanResult& result) { results.push_back(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->scanState().isScanning(tv.id); }, 10000));
    probe.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 20000));
    // Gives a stray second result the chance to arrive before the results are counted.
    EXPECT_TRUE(flushDeferredWork());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].found, 1);
    EXPECT_FALSE(state->isMarkedScanning(tv.id));
    EXPECT_EQ(probe.calls(), 1);
}

TEST_F(RootsStateTest, RemovalIsMarkedUntilItEnds) {
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    const auto state = makeState();
    // Another change of the same root holds the root's queue.
    RootQueueHold other(queue, tv.id);
    std::optional<DbResult<int>> removed;
    state->removeRoot(tv.id, true, [&](const DbResult<int>& result) { removed = result; });
    EXPECT_TRUE(state->isRemoving(tv.id));
    EXPECT_TRUE(state->isBusy(tv.id));
    // Delivers whatever is already queued. The removal still has no result, since its turn in the
    // root's queue has not come.
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_FALSE(removed.has_value());
    other.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed.has_value(); }, 10000));
    // No library rows lie under this root, so zero were deleted; the root itself is gone all the
    // same.
    EXPECT_EQ(removed->value(), 0);
    EXPECT_FALSE(state->isRemoving(tv.id));
    // The list is refreshed separately from the removal's callback, hence the second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->roots().empty(); }, 10000));
}

TEST_F(RootsStateTest, AStateThatIsGoneGetsNothingAndItsScanAllRunEndsAtTheRootInHand) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    auto state = makeState();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->roots().size() == 2; }, 10000));
    bool summarised = false;
    probe.hold();
    state->scanAll([&](const ScanBatchSummary&) { summarised = true; });
    EXPECT_TRUE(state->isScanAllRunning());
    ASSERT_TRUE(probe.waitUntilHeld());
    // The state is destroyed while its scan is held on a worker, so whatever the worker does next
    // must not touch it.
    state.reset();
    probe.release();
    ASSERT_TRUE(background.waitForDone());
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_FALSE(summarised);
    EXPECT_EQ(probe.calls(), 1);
    // The TV scan in hand ran to its end and saved its episode. The Films root was not started,
    // which the single probe call and the empty movie list confirm.
    EXPECT_EQ(episodes().size(), 1u);
    EXPECT_TRUE(movies().empty());
}

TEST_F(RootsStateTest, ScanAllStopsWhenTheApplicationCloses) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Show.S01E02.mkv"));
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    const auto state = makeState();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->roots().size() == 2; }, 10000));
    std::optional<ScanBatchSummary> summary;
    probe.hold();
    state->scanAll([&](const ScanBatchSummary& result) { summary = result; });
    ASSERT_TRUE(probe.waitUntilHeld());
    // Asks the pool to stop while the state lives on, the reverse of the test before.
    background.requestStop();
    // The scan in hand ends as stopped and no further root is scanned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isScanAllRunning(); }, 20000));
    // A run that was cut short gives no summary, but it does clear its marks, so the rows do not
    // look busy for good.
    EXPECT_FALSE(summary.has_value());
    EXPECT_FALSE(state->isMarkedScanning(tv.id));
}

}  // namespace
}  // namespace vlx::test
