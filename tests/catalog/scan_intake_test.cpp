#include "app/catalog/scan/intake_walk.h"
#include "tests/catalog/scan_fixture.h"

#include <QDir>

#include <algorithm>

#include <future>

namespace vlx::test {
namespace {

// A folder listing that never answers for the folders named "Asleep".
class SleepingShare final : public ScanFileSystem {
public:
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        if (folder.endsWith(QLatin1String("/Asleep"))) {
            std::unique_lock lock(mutex_);
            woken_.wait(lock, [&] { return awake_; });
            auto listed = localFileSystem().listFolder(folder);
            sleeperDone_ = true;
            woken_.notify_all();
            return listed;
        }
        return localFileSystem().listFolder(folder);
    }
    // Waits until the listing that slept has returned, so no thread of the
    // test outlives it.
    bool waitForSleeper(std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, limit, [&] { return sleeperDone_; });
    }
    std::optional<FileFacts> fileFacts(const QString& path) const override { return localFileSystem().fileFacts(path); }
    bool isFolder(const QString& path) const override { return localFileSystem().isFolder(path); }
    bool exists(const QString& path) const override { return localFileSystem().exists(path); }
    void wake() {
        std::lock_guard lock(mutex_);
        awake_ = true;
        woken_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable woken_;
    bool awake_ = false;
    mutable bool sleeperDone_ = false;
};

// Records what the walk hands on: each file with "named" when the user named
// it directly, else "found".
void recordEntry(const QString& file, bool direct, IntakeState& state) {
    MediaItem row;
    row.originalPath = file;
    row.status = StoredYardStatus::fromText(direct ? QStringLiteral("named") : QStringLiteral("found"));
    state.rows.push_back(row);
}

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString& relative) const { return dir.filePath(relative); }
    IntakeResult collect(const QStringList& paths, const ScanFileSystem& fileSystem = localFileSystem(),
                         std::chrono::milliseconds limit = std::chrono::seconds(60), std::stop_token stop = {}) {
        return collectIntakeFiles(paths, {}, recordEntry, fileSystem, stop, limit);
    }
    QTemporaryDir dir;
};

TEST_F(IntakeTest, FolderWalkHandsOnFilesAndCountsWhatItLeavesAlone) {
    writeFile(dir.path(), QStringLiteral("Drop/Show/_originals/ep1.mkv"), "a");
    writeFile(dir.path(), QStringLiteral("Drop/Show/ep1.mkv"), "b");
    writeFile(dir.path(), QStringLiteral("Drop/Show/notes.txt"), "c");
    const QString notes = writeFile(dir.path(), QStringLiteral("notes.txt"), "d");

    const IntakeResult result = collect({at(QStringLiteral("Drop")), notes});
    std::vector<std::pair<QString, QString>> handed;
    for (const MediaItem& row : result.rows) handed.emplace_back(row.originalPath, row.status.text());
    std::sort(handed.begin(), handed.end());
    const std::vector<std::pair<QString, QString>> expected{
        {at(QStringLiteral("Drop/Show/ep1.mkv")), QStringLiteral("found")},
        {at(QStringLiteral("Drop/Show/notes.txt")), QStringLiteral("found")},
        {notes, QStringLiteral("named")},
    };
    EXPECT_EQ(handed, expected);
    IntakeCounters counters;
    counters.leftAlone = 1;
    EXPECT_EQ(result.counters, counters);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(
        collect({at(QStringLiteral("Drop")), notes}, localFileSystem(), std::chrono::seconds(60), stopped.get_token())
            .rows.empty());
}

TEST_F(IntakeTest, UnreadableAndSilentFoldersCountOnceAndKeepEarlierRows) {
    writeFile(dir.path(), QStringLiteral("Locked/a.mkv"), "a");
    FaultyFileSystem faulty;
    faulty.makeUnreadable(at(QStringLiteral("Locked")));
    EXPECT_EQ(collect({at(QStringLiteral("Locked"))}, faulty).counters.unreadable, 1);

    writeFile(dir.path(), QStringLiteral("Share/a.mkv"), "a");
    writeFile(dir.path(), QStringLiteral("Share/Asleep/b.mkv"), "b");
    SleepingShare share;
    const IntakeResult result = collect({at(QStringLiteral("Share"))}, share, std::chrono::milliseconds(200));
    share.wake();
    ASSERT_TRUE(share.waitForSleeper(std::chrono::seconds(10)));
    EXPECT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.counters.unreadable, 1);
}

TEST_F(IntakeTest, ProtectedFoldersAreSkippedWithoutCounting) {
    const IntakeResult result = collect({QStringLiteral("/etc"), at(QStringLiteral("nothing-here"))});
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.counters, IntakeCounters{});
}

class RescanJobTest : public ScanTest {};

TEST_F(RescanJobTest, ScansDueRootsAndSkipsFreshOnesAndTroubledStorage) {
    put(QStringLiteral("A/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("B/Other/Season 1/Other.S01E01.mkv"));
    put(QStringLiteral("B/Other/Season 1/Other.S01E02.mkv"));
    addRoot(library() + QStringLiteral("/A"), QStringLiteral("TV"));
    addRoot(library() + QStringLiteral("/B"), QStringLiteral("TV"));
    storage.setProblems({{library() + QStringLiteral("/A"), QStringLiteral("Drive not connected"), QString()}});
    EXPECT_EQ(scanner->rescanLibraryRoots(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE last_scan IS NULL"), 1);

    storage.setProblems({});
    EXPECT_EQ(scanner->rescanLibraryRoots(), 1);
    EXPECT_EQ(scanner->rescanLibraryRoots(), 0);  // both were scanned moments ago
}

TEST_F(RescanJobTest, ReturnsAtOnceWhileAnotherScanRuns) {
    put(QStringLiteral("A/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/A"), QStringLiteral("TV"));
    probe.hold();
    auto running = std::async(std::launch::async, [&] { return scan(root); });
    ASSERT_TRUE(probe.waitUntilHeld());
    EXPECT_EQ(scanner->rescanLibraryRoots(), 0);
    probe.release();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

TEST(RescanDue, RootsDueByLastScanAndExclusion) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    std::vector<LibraryRoot> roots(4);
    roots[0].path = QStringLiteral("/never");
    roots[1].path = QStringLiteral("/fresh");
    roots[1].lastScan = now.addSecs(-120);
    roots[2].path = QStringLiteral("/old");
    roots[2].lastScan = now.addSecs(-301);
    roots[3].path = QStringLiteral("/excluded");
    const auto due =
        rootsDueForRescan(roots, now, [](const QString& path) { return path == QLatin1String("/excluded"); });
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].path, QStringLiteral("/never"));
    EXPECT_EQ(due[1].path, QStringLiteral("/old"));
}

}  // namespace
}  // namespace vlx::test
