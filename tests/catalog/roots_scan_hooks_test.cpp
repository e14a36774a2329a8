/*
 * Runs real scans through the hooks from rootScanHooks and checks what they add: exclusions, the
 * post-index callback, the scan-complete notification and the wait for queued work on the same
 * root. The fixture installs the hooks on the scanner once per test, so a plain scan() already
 * passes through them. The post-index hook is reached through processHooks() rather than the
 * fixture, so it has to be removed after each test. The threaded tests fix their order with
 * promises and put a time limit on their waits.
 */
#include "app/catalog/roots/root_scan_hooks.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/process_hooks.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/roots_fixture.h"
#include "tests/support/recorded_notifications.h"

#include <atomic>
#include <future>
#include <thread>

namespace vlx::test {
namespace {

QStringList namesOf(const auto& rows) {
    QStringList names;
    for (const auto& row : rows) names << row.fileName;
    return names;
}

class RootScanHooksTest : public RootsTest {
protected:
    // The base setup runs first because the settings, clock, scanner and queue used here come from
    // it. The hooks go in before a test adds a root, so the first scan is covered too.
    void SetUp() override {
        RootsTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        scanner->setHooks(rootScanHooks(*exclusions, queue));
    }
    // Installed callbacks capture locals of the test body by reference, and those are gone by now.
    // The hook is therefore removed before the base class takes down the rest.
    void TearDown() override {
        processHooks().postIndexHook.remove();
        RootsTest::TearDown();
    }

    // Built in SetUp and not in a constructor, since it needs the settings that the base setup
    // provides.
    std::unique_ptr<ScanExclusions> exclusions;
};

TEST_F(RootScanHooksTest, ScansLeaveExcludedFilesOutAndStartThePostIndexPass) {
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    put(QStringLiteral("Films/Heat (1995)/Extras/Making.Of.mkv"));
    const QString ignored = put(QStringLiteral("Films/Alien (1979)/Alien.1979.mkv"));
    put(QStringLiteral("Films/Brazil (1985)/Brazil.1985.mkv"));
    // Of the four files, this typed word drops Making.Of.mkv by its folder and the path entry
    // below drops Alien.1979.mkv, which leaves 4 - 2 = 2 to be found. The word is lower case while
    // the folder is named Extras.
    exclusions->addTypedScanExclusion(QStringLiteral("extras"));
    // The path goes in through canonicalLibraryPath, so the entry does not depend on how the test
    // spelled it.
    exclusions->addScanExclusions(
        {{canonicalLibraryPath(ignored), ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 1}});
    std::vector<std::pair<QString, int>> passes;
    processHooks().postIndexHook.install([&](const QString& root, int found) { passes.emplace_back(root, found); });

    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    EXPECT_EQ(scan(root).found, 2);
    EXPECT_EQ(namesOf(movies()), (QStringList{QStringLiteral("Brazil.1985.mkv"), QStringLiteral("Heat.1995.mkv")}));
    // The hook runs once for the whole scan, not once per file, and is handed the number of new
    // files.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].second, 2);
}

TEST_F(RootScanHooksTest, RemovingThePostIndexHookWaitsForTheCallUnderWayAndStopsLaterOnes) {
    using namespace std::chrono_literals;
    // What the hook works on; teardown deletes it as soon as the hook is removed.
    struct Target {
        std::atomic<bool> alive{true};
        std::atomic<bool> usedWhenGone{false};
        // Notes a late use in a flag. The target is only marked as gone, never freed, so a late
        // use shows up as a failed expectation and not as undefined behaviour.
        void use() {
            if (!alive) usedWhenGone = true;
        }
    } target;
    std::promise<void> entered;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    processHooks().postIndexHook.install([&](const QString&, int) {
        target.use();
        // The scan thread calls the hook again and again, but a promise can be set only once. The
        // exchange lets the first call alone signal and block; later ones pass straight through.
        if (first.exchange(false)) {
            entered.set_value();
            released.wait_for(20s);
        }
        // This second use decides the test: it happens after the block, when a removal that
        // returned too early would already have marked the target as gone.
        target.use();
    });

    // A scan thread that finishes pass after pass.
    const LibraryScanHooks hooks = rootScanHooks(*exclusions, queue);
    std::atomic<bool> stop{false};
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<bool> removed{false};
    std::thread scans([&] {
        while (!stop) {
            hooks.postIndexJobs(QStringLiteral("/m/TV"), 1);
            // Counted after the call returns and only once removal is over, so a high count shows
            // that the scan thread keeps running normally with no hook installed.
            if (removed) ++callsAfterRemoval;
        }
    });
    ASSERT_EQ(entered.get_future().wait_for(20s), std::future_status::ready);

    // Teardown removes the hook, then deletes what it used.
    std::promise<void> tornDown;
    std::thread teardown([&] {
        processHooks().postIndexHook.remove();
        // Must stay after remove(): the test is about whether this line can be reached while a
        // hook call is still running.
        target.alive = false;
        removed = true;
        tornDown.set_value();
    });
    auto done = tornDown.get_future();
    // A removal that does not wait for the call under way finishes here and
    // the call then finds its target gone.
    done.wait_for(1s);
    release.set_value();
    ASSERT_EQ(done.wait_for(20s), std::future_status::ready);
    teardown.join();

    // Later calls find no hook.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (callsAfterRemoval < 1000 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    stop = true;
    scans.join();
    EXPECT_GE(callsAfterRemoval, 1000);
    EXPECT_FALSE(target.usedWhenGone);
}

TEST_F(RootScanHooksTest, AScanThatFindsNewFilesRaisesLibraryScanCompleteWithItsRoot) {
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    put(QStringLiteral("Films/Brazil (1985)/Brazil.1985.mkv"));
    // Created before the scan so that it is there to record what the scan raises.
    RecordedNotifications notifications;
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    EXPECT_EQ(scan(root).found, 2);

    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].first, QStringLiteral("libraryScanComplete"));
    // An ordered_json keeps its keys as inserted, so comparing the dumps also pins the order: root
    // first, then found.
    const nlohmann::ordered_json details{{"root", root.path.toStdString()}, {"found", 2}};
    EXPECT_EQ(events[0].second.dump(), details.dump());

    // Nothing new: nothing to tell.
    scan(root);
    EXPECT_EQ(notifications.events().size(), 1U);
}

TEST_F(RootScanHooksTest, ScanWaitsForAQueuedOperationOfItsRoot) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    std::promise<void> release;
    std::promise<void> holding;
    auto operation = std::async(std::launch::async, [&] {
        // Occupies the root from another thread until released. The promise tells the test that
        // the operation is really running, so the scan below cannot get in ahead of it.
        queue.runExclusiveForRoot(root.id, [&] {
            holding.set_value();
            release.get_future().wait_for(std::chrono::seconds(20));
        });
    });
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto scanning = std::async(std::launch::async, [&] { return scan(root); });
    // A timeout is the wanted result here: the scan is still waiting. The empty episode list then
    // shows that it has not indexed anything in the meantime.
    EXPECT_EQ(scanning.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_TRUE(episodes().empty());
    release.set_value();
    ASSERT_EQ(scanning.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(scanning.get().found, 1);
    operation.get();
}

}  // namespace
}  // namespace vlx::test
