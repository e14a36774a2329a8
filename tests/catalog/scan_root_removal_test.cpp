#include "tests/catalog/scan_fixture.h"

#include <condition_variable>
#include <future>
#include <mutex>

namespace vlx::test {
namespace {

// Holds the first write of queued rows until the test lets it go on.
class HeldWrite {
public:
    std::function<void()> hook() {
        return [this] {
            std::unique_lock lock(mutex_);
            if (used_) return;
            used_ = true;
            reached_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(20), [&] { return released_; });
        };
    }
    bool waitUntilReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reached_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool reached_ = false;
    bool released_ = false;
};

class ScanRootRemovalTest : public ScanTest {
protected:
    qint64 libraryRows() {
        return count(
            "SELECT (SELECT COUNT(*) FROM library_episodes) + (SELECT COUNT(*) FROM library_movies) + "
            "(SELECT COUNT(*) FROM library_media_items)");
    }
    // What a removal does once it has stopped waiting for the scan.
    void removeRootRow(const LibraryRoot& root) { exec("DELETE FROM library_roots WHERE id = ?", {root.id}); }
};

TEST_F(ScanRootRemovalTest, RemovalThatStoppedWaitingGetsNoRowsFromAWriteUnderWay) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Photos/beach.jpg"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    HeldWrite held;
    LibraryScanHooks hooks;
    hooks.beforeRowWrite = held.hook();
    scanner->setHooks(hooks);
    auto running = std::async(std::launch::async, [&] { return scan(root); });
    ASSERT_TRUE(held.waitUntilReached());

    scanner->stopRootScan(root.id, ScanStop::removed, std::chrono::milliseconds(50));
    EXPECT_FALSE(scanner->isRootScanRunning(root.id));
    removeRootRow(root);
    held.release();

    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const RootScanResult result = running.get();
    EXPECT_EQ(result.status, RootScanStatus::stopped);
    EXPECT_EQ(result.title, QStringLiteral("Removed"));
    EXPECT_EQ(libraryRows(), 0);
}

TEST_F(ScanRootRemovalTest, RootDeletedDuringTheWalkGetsNoRowsAndEndsTheScanAsRemoved) {
    put(QStringLiteral("Mixed/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("Mixed/Films/Heat (1995)/Heat.1995.mkv"));
    put(QStringLiteral("Mixed/Photos/beach.jpg"));
    workers = 1;
    makeScanner(probe);
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Mixed"), QStringLiteral("Media"));
    probe.hold();
    auto running = std::async(std::launch::async, [&] { return scan(root); });
    ASSERT_TRUE(probe.waitUntilHeld());
    removeRootRow(root);
    probe.release();

    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const RootScanResult result = running.get();
    EXPECT_EQ(result.status, RootScanStatus::stopped);
    EXPECT_EQ(result.title, QStringLiteral("Removed"));
    EXPECT_EQ(libraryRows(), 0);
    EXPECT_FALSE(scanner->isScanRunning());
}

}  // namespace
}  // namespace vlx::test
