/*
 * Exercises the tree walk that lists folders and hands each file to a handler on worker threads,
 * and the count pass that totals the indexable files of the same tree. The tests cover the bound
 * on waiting files, progress under a slow listing, what a file carries about its folder, the
 * sharing of listings between walk and count, and stopping. Some call the walk directly and others
 * go through a whole scan. Handlers may run on several threads at once, so what they record is
 * guarded by a mutex or is atomic, and it is read after the walk has returned.
 */
#include "app/catalog/scan/tree_walk.h"
#include "tests/catalog/scan_fixture.h"

#include <QDir>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <thread>

namespace vlx::test {
namespace {

class WalkTest : public ScanTest {};

// The bounds a walk is given and the most files that may wait with them.
struct QueueCase {
    WalkQueueLimits limits;
    int mostWaiting = 0;
};

class WalkQueueTest : public ScanTest, public ::testing::WithParamInterface<QueueCase> {};

// The tree holds 1300 files in one folder and one more in each of 30 subfolders, 1330 in all. That
// is far above both bounds, so the listing has to wait for the workers instead of queueing
// everything.
TEST_P(WalkQueueTest, QueueStaysBoundedAndEveryFileIsHandledOnce) {
    for (int i = 0; i < 1300; ++i) put(QStringLiteral("Flat/f%1.mkv").arg(i, 4, 10, QLatin1Char('0')), {});
    for (int i = 0; i < 30; ++i) put(QStringLiteral("Flat/Sub%1/g.mkv").arg(i), {});
    std::mutex mutex;
    QSet<QString> handled;
    WalkRules rules;
    rules.limits = GetParam().limits;
    const WalkStats stats = walkRootTree(
        localFileSystem(), library() + QStringLiteral("/Flat"), {}, 2, {},
        [&](const WalkedFile& file) {
            // Makes handling slower than listing, so that the queue fills up and the bound is
            // really put to the test.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(mutex);
            handled.insert(file.path);
        },
        rules);
    EXPECT_EQ(handled.size(), 1330);
    EXPECT_EQ(stats.filesListed, 1330);
    // Compared with the bound of the case, 512 or 4, and not with an exact size, since how full
    // the queue gets depends on thread timing.
    EXPECT_LE(stats.largestQueue, GetParam().mostWaiting);
}

// The bounds a scan walks with (512 waiting files), and a bound below the few
// files a worker takes at once.
INSTANTIATE_TEST_SUITE_P(Limits, WalkQueueTest,
                         ::testing::Values(QueueCase{WalkQueueLimits{}, 512}, QueueCase{WalkQueueLimits{4, 2}, 4}));

// The step lies between 7 and 8 processors. Below it even a single processor gets 3 workers, and
// above it the count stays at 6, also for 64 processors.
TEST(IndexWorkerCountTest, ThreeWorkersBelowEightProcessorsAndSixFromEight) {
    const std::pair<int, int> cases[] = {{1, 3}, {4, 3}, {7, 3}, {8, 6}, {12, 6}, {64, 6}};
    for (const auto& [processors, workers] : cases) {
        EXPECT_EQ(indexWorkerCountFor(processors), workers) << processors << " processors";
    }
}

// The real file system, with the listing of one folder held until the walk's
// workers have handled a number of files (or 5 s have passed).
class HeldListingFileSystem final : public ScanFileSystem {
public:
    HeldListingFileSystem(QString heldFolder, int filesBefore)
        : heldFolder_(std::move(heldFolder)), filesBefore_(filesBefore) {}

    // Only the held folder waits. The wait gives up the mutex, so noteHandled can count files
    // meanwhile; wait_for returns the condition's value, so waitedInVain turns true only if the 5
    // s pass with too few files handled. The lock is gone again before the real listing starts.
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        if (folder == heldFolder_) {
            std::unique_lock lock(mutex_);
            waitedInVain =
                !handledEnough_.wait_for(lock, std::chrono::seconds(5), [&] { return handled_ >= filesBefore_; });
        }
        return localFileSystem().listFolder(folder);
    }
    std::optional<FileFacts> fileFacts(const QString& path) const override { return localFileSystem().fileFacts(path); }
    bool isFolder(const QString& path) const override { return localFileSystem().isFolder(path); }
    bool exists(const QString& path) const override { return localFileSystem().exists(path); }

    // Called by the walk's handler. It is const because the test holds the file system as a const
    // object, which is also why the mutex, the counter and the flag are mutable.
    void noteHandled() const {
        std::lock_guard lock(mutex_);
        ++handled_;
        handledEnough_.notify_all();
    }

    // Written under the mutex but read without it, so read it only after the walk has returned.
    mutable bool waitedInVain = false;

private:
    QString heldFolder_;
    int filesBefore_;
    mutable std::mutex mutex_;
    mutable std::condition_variable handledEnough_;
    mutable int handled_ = 0;
};

// A few files are handled while a slow listing goes on, not only once more
// files wait or the listing ends.
TEST_F(WalkTest, AFewWaitingFilesAreHandledWhileTheListingIsSlow) {
    for (int file = 0; file < 3; ++file) put(QStringLiteral("Slow/A/f%1.mkv").arg(file), {});
    put(QStringLiteral("Slow/B/g.mkv"), {});
    const QString top = library() + QStringLiteral("/Slow");
    // Listing B waits for 3 handled files, which is just the number in A. If the workers held A's
    // files back until more came or the listing ended, the wait would run out and waitedInVain
    // would be true.
    const HeldListingFileSystem fileSystem(top + QStringLiteral("/B"), 3);
    std::atomic<int> handled{0};
    walkRootTree(fileSystem, top, {}, 2, {}, [&](const WalkedFile&) {
        ++handled;
        fileSystem.noteHandled();
    });
    EXPECT_FALSE(fileSystem.waitedInVain);
    EXPECT_EQ(handled.load(), 4);
}

// The rule trims the folder entries a file carries, not the files that are walked: notes.txt is
// still handed over, but the list it carries has only e1.en.srt. The subtitle finds itself in its
// own list, and x.mkv gets an empty one because Extras has no .srt of its own.
TEST_F(WalkTest, FilesCarryOnlyTheEntriesOfTheirFolderThatTheRulesKeep) {
    put(QStringLiteral("Show/e1.mkv"), {});
    put(QStringLiteral("Show/e1.en.srt"), {});
    put(QStringLiteral("Show/notes.txt"), {});
    put(QStringLiteral("Show/Extras/x.mkv"), {});
    WalkRules rules;
    rules.keepInFolder = [](const FsEntry& entry) { return entry.name.endsWith(QLatin1String(".srt")); };
    std::mutex mutex;
    std::map<QString, QStringList> kept;
    walkRootTree(
        localFileSystem(), library() + QStringLiteral("/Show"), {}, 2, {},
        [&](const WalkedFile& file) {
            QStringList names;
            for (const FsEntry& entry : file.folder->entries) names << entry.name;
            std::lock_guard lock(mutex);
            kept[file.name] = names;
        },
        rules);
    EXPECT_EQ(kept, (std::map<QString, QStringList>{{QStringLiteral("e1.en.srt"), {QStringLiteral("e1.en.srt")}},
                                                    {QStringLiteral("e1.mkv"), {QStringLiteral("e1.en.srt")}},
                                                    {QStringLiteral("notes.txt"), {QStringLiteral("e1.en.srt")}},
                                                    {QStringLiteral("x.mkv"), {}}}));
}

// Of the files put here only the 600 .mkv ones outside .git count; the 400 subtitles and the
// hidden video do not. Reports come at 250 and 500, and the last one carries 600 with the final
// flag set.
TEST_F(WalkTest, CountPassReportsEveryTwoHundredFiftyAndTheFinalTotal) {
    for (int i = 0; i < 600; ++i) put(QStringLiteral("Count/v%1.mkv").arg(i), {});
    for (int i = 0; i < 400; ++i) put(QStringLiteral("Count/s%1.srt").arg(i), {});
    put(QStringLiteral("Count/.git/hidden.mkv"), {});
    std::vector<std::pair<int, bool>> reports;
    const int total = countIndexableFiles(localFileSystem(), library() + QStringLiteral("/Count"), {}, {},
                                          [&](int count, bool final) { reports.emplace_back(count, final); });
    EXPECT_EQ(total, 600);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{250, false}, {500, false}, {600, true}}));

    // An empty folder still gives one report, the final one with 0, so a caller that waits for the
    // final total is not left waiting.
    QDir().mkpath(library() + QStringLiteral("/Empty"));
    reports.clear();
    EXPECT_EQ(countIndexableFiles(localFileSystem(), library() + QStringLiteral("/Empty"), {}, {},
                                  [&](int count, bool final) { reports.emplace_back(count, final); }),
              0);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, true}}));
}

// The bound is on the names in kept listings, not on the number of folders. With 0 nothing can be
// kept for the other pass, so both list each folder themselves and the count per folder is 2.
struct SharedListingsCase {
    std::size_t mostKeptNames;
    int listingsOfEachFolder;
};

class SharedListingsTest : public ScanTest, public ::testing::WithParamInterface<SharedListingsCase> {};

// A walk and a count pass of the same tree take each other's listings, as
// long as the listings kept waiting stay under the bound; either way each
// sees every file.
TEST_P(SharedListingsTest, TheWalkAndTheCountPassListEachFolderOnceUnderTheBound) {
    for (int folder = 0; folder < 20; ++folder) {
        for (int file = 0; file < 5; ++file) put(QStringLiteral("Both/d%1/f%2.mkv").arg(folder).arg(file), {});
        put(QStringLiteral("Both/d%1/f0.en.srt").arg(folder), {});
    }
    const QString top = library() + QStringLiteral("/Both");
    SharedTreeListings listings(GetParam().mostKeptNames);
    WalkRules rules;
    rules.sharedListings = &listings;
    // Runs on a thread of its own, so that the walk and the count pass really overlap. Both are
    // given the same listings object, which has to outlive them.
    auto counting =
        std::async(std::launch::async, [&] { return countIndexableFiles(fileSystem, top, {}, {}, {}, &listings); });
    std::atomic<int> handled{0};
    walkRootTree(
        fileSystem, top, {}, 2, {}, [&](const WalkedFile&) { ++handled; }, rules);
    // Waits for the count pass to end, so the listing counts read below are final.
    EXPECT_EQ(counting.get(), 100);
    EXPECT_EQ(handled.load(), 120);
    const std::map<QString, int> listed = fileSystem.listings();
    EXPECT_EQ(listed.size(), 21u);
    for (const auto& [folder, times] : listed)
        EXPECT_EQ(times, GetParam().listingsOfEachFolder) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bounds, SharedListingsTest,
                         ::testing::Values(SharedListingsCase{65536, 1}, SharedListingsCase{0, 2}));

// A scan's count pass and walk list each folder once between them, the root
// included (listed before the walk); skipped folders are never listed.
TEST_F(WalkTest, AScanListsEachFolderOnce) {
    put(QStringLiteral("Shared/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("Shared/Show/Season 1/Show.S01E02.mkv"));
    put(QStringLiteral("Shared/Movies/Film (2001)/Film.2001.mkv"));
    put(QStringLiteral("Shared/Photos/IMG_0001.jpg"));
    put(QStringLiteral("Shared/.git/objects/x.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Shared"), QStringLiteral("Media"));
    EXPECT_EQ(scan(root).found, 4);
    const QString top = library() + QStringLiteral("/Shared");
    EXPECT_EQ(fileSystem.listings(), (std::map<QString, int>{{top, 1},
                                                             {top + QStringLiteral("/Movies"), 1},
                                                             {top + QStringLiteral("/Movies/Film (2001)"), 1},
                                                             {top + QStringLiteral("/Photos"), 1},
                                                             {top + QStringLiteral("/Show"), 1},
                                                             {top + QStringLiteral("/Show/Season 1"), 1}}));
}

// With a single worker no other file is under way when the third one asks for the stop, so the
// count is exactly 3. The token has to be checked between files, even where a worker has taken
// several at once.
TEST_F(WalkTest, StopEndsWorkersAfterTheirCurrentFile) {
    for (int i = 0; i < 50; ++i) put(QStringLiteral("Stop/f%1.mkv").arg(i), {});
    std::stop_source stop;
    std::atomic<int> handled{0};
    walkRootTree(localFileSystem(), library() + QStringLiteral("/Stop"), {}, 1, stop.get_token(),
                 [&](const WalkedFile&) {
                     if (++handled == 3) stop.request_stop();
                 });
    EXPECT_EQ(handled.load(), 3);
}

// The scan runs on its own thread and is stuck in the probe when the stop gives up at once, with a
// limit of 0 ms. The root must then count as no longer running although its thread is still alive.
// Once released, that late scan has to end as stopped and must not store its episode.
TEST_F(WalkTest, ScanThatDoesNotStopInTimeIsLetGo) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    probe.hold(/*ignoreStop=*/true);
    auto late = std::async(std::launch::async, [&] { return scan(root); });
    // Without this wait the stop could come before the scan has reached the probe, and nothing
    // would be left to let go of.
    ASSERT_TRUE(probe.waitUntilHeld());
    // The probe ignores the stop for now: the stop request runs out of time.
    LogCapture log;
    scanner->stopRootScan(root.id, ScanStop::removed, std::chrono::milliseconds(0));
    EXPECT_FALSE(scanner->isRootScanRunning(root.id));
    EXPECT_FALSE(state.isScanning(root.id));
    EXPECT_TRUE(log.contains(QStringLiteral("did not stop in 0 s; letting go of it")));
    // The release has to come before the wait below, as the scan's thread cannot end while the
    // probe holds it.
    probe.release();
    ASSERT_EQ(late.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(late.get().status, RootScanStatus::stopped);
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(state.lastResult(root.id), (RootScanSummary{0, std::nullopt}));
}

}  // namespace
}  // namespace vlx::test
