/*
 * Covers scanning several roots in turn and folding their results into one summary. The first
 * tests feed hand-made results and roots to the summary and page filters, with no scanner
 * involved. The later ones run the fixture's scanner on files on disk and use its probe to freeze
 * a scan part-way, so that another request surely meets it under way. The order is the same each
 * time: hold the probe, start the scan, wait until it is held, act, then release.
 */
#include "app/catalog/roots/root_scan_runs.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/roots_fixture.h"

#include <future>

namespace vlx::test {
namespace {

// The title is the short reason for a result; the summary text puts it in brackets after the
// root's name.
RootScanResult countedResult(RootScanStatus status, int found, int missing = 0, int back = 0,
                        std::optional<QString> title = std::nullopt) {
    RootScanResult result;
    result.status = status;
    result.found = found;
    result.missing = missing;
    result.back = back;
    result.title = title;
    return result;
}

TEST(ScanBatchSummary, CollectsEachStatusAsItCounts) {
    ScanBatchSummary summary;
    addToScanBatchSummary(summary, QStringLiteral("TV"), countedResult(RootScanStatus::ran, 3, 2, 1));
    // A stopped scan adds its new files, 3 + 4 = 7, but not its missing and back counts. The two
    // nines are there to show at once if they leak into the totals. It does not count as a root
    // that ran either.
    addToScanBatchSummary(summary, QStringLiteral("Films"), countedResult(RootScanStatus::stopped, 4, 9, 9));
    addToScanBatchSummary(summary, QStringLiteral("Old"),
                          countedResult(RootScanStatus::refused, 0, 0, 0, QStringLiteral("Removed")));
    addToScanBatchSummary(summary, QStringLiteral("Plain"), countedResult(RootScanStatus::refused, 0));
    addToScanBatchSummary(summary, QStringLiteral("Home"), countedResult(RootScanStatus::alreadyRunning, 0));
    EXPECT_EQ(summary.found, 7);
    EXPECT_EQ(summary.missing, 2);
    EXPECT_EQ(summary.back, 1);
    EXPECT_EQ(summary.ran, 1);
    // The text groups the roots by outcome in a fixed order, whatever the order of adding: Films
    // was added second but comes last. A refusal title is put in lower case, and a refusal without
    // one shows the bare name.
    EXPECT_EQ(scanBatchSummaryText(summary),
              QStringLiteral("Already being scanned: Home. Their counts show on their rows when they finish. "
                             "Not scanned: Old (removed), Plain. Stopped part-way: Films."));

    ScanBatchSummary allRan;
    addToScanBatchSummary(allRan, QStringLiteral("TV"), countedResult(RootScanStatus::ran, 1));
    // With only completed scans there is nothing to explain, so the result is no text at all.
    EXPECT_FALSE(scanBatchSummaryText(allRan).has_value());
    // The trailing slash must not lead to an empty name.
    EXPECT_EQ(rootDisplayName(QStringLiteral("/media/TV Shows/")), QStringLiteral("TV Shows"));
}

TEST(ScanBatchSummary, PagesCoverTheirKindsAndMixedRoots) {
    std::vector<LibraryRoot> roots(5);
    const char* kinds[] = {"TV", "Movie", "Home", "All", "Media"};
    for (int i = 0; i < 5; ++i) {
        // Ids run from 1 in the order of the kinds above, so the expected lists can be read off: 1
        // is TV, 2 is Movie, 3 is Home, and 4 and 5 are the mixed ones. Both pages take the mixed
        // roots and neither takes Home.
        roots[static_cast<std::size_t>(i)].id = i + 1;
        roots[static_cast<std::size_t>(i)].type = StoredRootKind::fromText(QString::fromLatin1(kinds[i]));
    }
    const auto ids = [](const std::vector<LibraryRoot>& kept) {
        std::vector<qint64> list;
        for (const LibraryRoot& root : kept) list.push_back(root.id);
        return list;
    };
    EXPECT_EQ(ids(rootsForTvScan(roots)), (std::vector<qint64>{1, 4, 5}));
    EXPECT_EQ(ids(rootsForMovieScan(roots)), (std::vector<qint64>{2, 4, 5}));
    // When no root fits the page the list is empty; it does not fall back to all the roots.
    EXPECT_TRUE(rootsForTvScan({roots[1], roots[2]}).empty());
}

class RootScanRunsTest : public RootsTest {};

TEST_F(RootScanRunsTest, RunOverChosenRootsSkipsOneAlreadyBeingScanned) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    put(QStringLiteral("Films/Alien (1979)/Alien.1979.mkv"));
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    const LibraryRoot films = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    // No file is put under this folder, and the summary reports it as not found. It also stands
    // between the other two to mark the moment when the run has moved on from TV.
    const LibraryRoot gone = addRoot(library() + QStringLiteral("/Gone"), QStringLiteral("Movie"));

    // The hold is set before the scan starts, and the test goes on only once the scan is caught in
    // it. Otherwise TV might be finished before the run gets there.
    probe.hold();
    auto busy = std::async(std::launch::async, [&] { return scanner->scanLibraryRoot(tv); });
    ASSERT_TRUE(probe.waitUntilHeld());

    QStringList started;
    QStringList ended;
    std::promise<void> pastTv;
    RootScanRun run;
    run.detectMissing = true;
    run.rootStarting = [&](const LibraryRoot& root) {
        started.append(rootDisplayName(root.path));
        // Reaching this root means that the run has already dealt with TV. The id check also keeps
        // the promise from being set twice.
        if (root.id == gone.id) pastTv.set_value();
    };
    run.rootEnded = [&](const LibraryRoot& root) { ended.append(rootDisplayName(root.path)); };
    std::optional<ScanBatchSummary> summary;
    // Runs on its own thread because the test thread has to stay free to release the probe.
    auto chosen = std::async(std::launch::async, [&] { summary = scanRootsInTurn(*scanner, {tv, gone, films}, run); });
    // The TV root was met while its scan still waited on the probe; let both scans go on.
    ASSERT_EQ(pastTv.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    probe.release();
    ASSERT_EQ(chosen.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_EQ(busy.wait_for(std::chrono::seconds(20)), std::future_status::ready);

    ASSERT_TRUE(summary.has_value());
    // Only Films ran, and its two files make up the count. The TV episode belongs to the scan that
    // was already under way, whose own result is checked at the end.
    EXPECT_EQ(summary->ran, 1);
    EXPECT_EQ(summary->found, 2);
    EXPECT_EQ(started, (QStringList{QStringLiteral("TV"), QStringLiteral("Gone"), QStringLiteral("Films")}));
    // Start and end are reported in pairs, also for a root that was skipped or refused.
    EXPECT_EQ(ended, started);
    EXPECT_EQ(scanBatchSummaryText(*summary),
              QStringLiteral("Already being scanned: TV. Their counts show on their rows when they finish. "
                             "Not scanned: Gone (folder not found)."));
    EXPECT_EQ(busy.get().found, 1);
}

TEST_F(RootScanRunsTest, RunEndsWithoutSummaryWhenItsViewIsGone) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot first = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    const LibraryRoot second = addRoot(library() + QStringLiteral("/Other"), QStringLiteral("TV"));
    int asked = 0;
    RootScanRun run;
    // Answers yes the first time and no from the second on. The first root is scanned and its
    // episode stays indexed, but the run ends without a summary.
    run.keepGoing = [&] { return ++asked < 2; };
    EXPECT_FALSE(scanRootsInTurn(*scanner, {first, second}, run).has_value());
    EXPECT_EQ(episodes().size(), 1u);
}

// A film filed into a root while a scan of it is under way, in a folder that
// scan has listed already, is found by the scan that follows it.
TEST_F(RootScanRunsTest, AFileFiledDuringAScanOfItsRootIsFoundByTheNextOne) {
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    const LibraryRoot films = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    probe.hold();
    auto busy = std::async(std::launch::async, [&] { return scanner->scanLibraryRoot(films); });
    ASSERT_TRUE(probe.waitUntilHeld());

    const QString filed = put(QStringLiteral("Films/Alien.1979.mkv"));
    // Both requests come while the root is being scanned. They must neither be lost nor cause the
    // film to be listed twice.
    launcher->scanForNewFile(films);
    launcher->scanForNewFile(films);
    probe.release();
    ASSERT_EQ(busy.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The scan under way reports only the film that was there when it listed the folder.
    EXPECT_EQ(busy.get().found, 1);
    // The follow-up scan runs in the background and gives the test nothing to wait on, so the list
    // is polled until the film appears or 20 s have passed.
    const auto listed = [&] { return pathsOf(movies()).contains(filed); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listed() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(listed());
    EXPECT_EQ(movies().size(), 2u);
}

}  // namespace
}  // namespace vlx::test
