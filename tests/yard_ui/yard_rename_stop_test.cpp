/*
 * Stops a batch rename before it reaches its first file and then runs it again to the end. A Gate
 * inside the run's settings hook holds the worker, which gives the test time to see the progress
 * widget and click Stop. Opening the gate lets the stopped run finish, and both files must be
 * unchanged. The second run uses the same run object and must not inherit the stop.
 */
#include "tests/yard_ui/yard_actions_fixture.h"

#include "app/yard/ui/actions/yard_rename_progress.h"

#include <QScopeGuard>

#include <condition_variable>
#include <mutex>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Holds the run's worker until opened (or for at most 20 seconds, so a failed
// test cannot hang the run's thread).
class Gate {
public:
    // The predicate covers a gate opened before the wait starts as well as spurious wake-ups.
    // Nothing closes the gate again, so later runs pass straight through.
    void wait() {
        std::unique_lock lock(mutex_);
        (void)changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }
    void open() {
        {
            // The flag changes under the lock, so a waiter that has just found it false cannot
            // miss the notification before it goes to sleep.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

using YardRenameStopTest = YardActionsTest;

TEST_F(YardRenameStopTest, StopShowsWhileRenamingAndLeavesTheFilesNotReachedAsTheyWere) {
    const qint64 first = item(u"in/a.mkv"_s, u"Ready"_s, u"Alpha.mkv"_s);
    const qint64 second = item(u"in/b.mkv"_s, u"Ready"_s, u"Beta.mkv"_s);
    // Shared, because the hook kept by the run and the scope guard below both need the gate.
    auto gate = std::make_shared<Gate>();
    RenameRunHooks hooks;
    hooks.readSettings = [gate] {
        gate->wait();
        return RenameRunSettings{};
    };
    auto run = std::make_unique<BatchRenameRun>(*database(), state, nullptr, std::move(hooks));
    // Declared after run and so destroyed before it: if an ASSERT leaves the test early, the
    // worker is released before the run goes away.
    const auto openGate = qScopeGuard([gate] { gate->open(); });
    auto* progress = new YardRenameProgress(state, *run, window.get());
    window->layout()->addWidget(progress);
    auto* stop = find<QPushButton>(u"yard-rename-stop"_s);
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(progress->isVisible());

    QFuture<int> stopped = run->renameReady({first, second});
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000));
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->text(), u"Stop"_s);
    ASSERT_TRUE(stop->isEnabled());
    // The worker is still held at the gate, so no file has been reached when the stop is asked
    // for.
    stop->click();
    EXPECT_EQ(stop->text(), u"Stopping after this file…"_s);
    EXPECT_FALSE(stop->isEnabled());

    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.isFinished() && !progress->isVisible(); }, 5000));
    EXPECT_EQ(stopped.result(), 0);
    for (const auto& [id, file] : {std::pair{first, u"in/a.mkv"_s}, std::pair{second, u"in/b.mkv"_s}}) {
        // The fixture's files hold their own relative path as content, so a match shows that this
        // very file is still in place.
        EXPECT_EQ(contentOf(file), file.toUtf8());
        ASSERT_TRUE(row(id).has_value());
        EXPECT_EQ(row(id)->status, u"Ready"_s);
    }
    // The next run is offered its own stop, and renames.
    EXPECT_EQ(stop->text(), u"Stop"_s);
    EXPECT_TRUE(stop->isEnabled());
    QFuture<int> next = run->renameReady({first, second});
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, 5000));
    EXPECT_EQ(next.result(), 2);
    // The old path inside the new file shows that a.mkv became Alpha.mkv and that the two were not
    // mixed up.
    EXPECT_EQ(contentOf(u"in/Alpha.mkv"_s), "in/a.mkv");
    EXPECT_EQ(contentOf(u"in/Beta.mkv"_s), "in/b.mkv");
}

}  // namespace
}  // namespace vlx::test
