#include "app/db/file_op_journal.h"
#include "tests/support/recorded_notifications.h"
#include "tests/yard/batch_rename_fixture.h"

#include <condition_variable>
#include <mutex>

namespace {

using namespace Qt::StringLiterals;
using vlx::BatchRenameRun;

class BatchRenameStopTest : public vlx::test::BatchRenameFixture {
protected:
    std::unique_ptr<BatchRenameRun> makeRun(vlx::RenameRunHooks hooks = {}) {
        return std::make_unique<BatchRenameRun>(*database, state, nullptr, std::move(hooks));
    }

    // Three "Ready" films in one folder, in the order they are renamed.
    QList<qint64> threeFilms() {
        return {save(readyItem(u"in/a.mkv"_s, u"Alpha.mkv"_s)), save(readyItem(u"in/b.mkv"_s, u"Beta.mkv"_s)),
                save(readyItem(u"in/c.mkv"_s, u"Gamma.mkv"_s))};
    }

    void expectUntouchedAndReady(qint64 id, const QString& relative) {
        EXPECT_EQ(contentOf(relative), relative.toUtf8()) << relative.toStdString();
        const std::optional<vlx::MediaItem> item = row(id);
        ASSERT_TRUE(item.has_value()) << relative.toStdString();
        EXPECT_EQ(item->status, u"Ready"_s);
        EXPECT_EQ(item->originalPath, path(relative));
    }
};

TEST_F(BatchRenameStopTest, AStopEndsTheRunAfterTheFileUnderWayAndTheNextRunRenamesTheRest) {
    const QList<qint64> ids = threeFilms();
    vlx::test::RecordedNotifications notifications;
    vlx::RenameRunHooks hooks;
    auto run = makeRun(std::move(hooks));
    // Asked for while the first file is being renamed.
    QObject::connect(
        &state, &vlx::SwitchingYardState::renameProgressChanged, &state,
        [&] {
            if (state.renameProgress().current == 1) run->requestStop();
        },
        Qt::DirectConnection);

    EXPECT_EQ(runAndWait(*run, ids), 1);
    EXPECT_EQ(contentOf(u"in/Alpha.mkv"_s), "in/a.mkv");
    EXPECT_FALSE(row(ids[0]).has_value());
    expectUntouchedAndReady(ids[1], u"in/b.mkv"_s);
    expectUntouchedAndReady(ids[2], u"in/c.mkv"_s);
    EXPECT_FALSE(state.isRenaming());
    EXPECT_EQ(state.renameProgress(), vlx::RenameProgress{});
    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, u"renameBatchComplete"_s);
    EXPECT_EQ(events[0].second.dump(), R"({"renamed":1,"failed":0,"total":1})");
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, path(u"in/Alpha.mkv"_s));
    // The steps written ahead for the items not reached are closed, not left
    // for the next start to settle.
    EXPECT_TRUE(onWorker([](vlx::DbSession& session) { return vlx::openFileOps(session); }).empty());

    QObject::disconnect(&state, &vlx::SwitchingYardState::renameProgressChanged, &state, nullptr);
    EXPECT_EQ(runAndWait(*run, ids), 2);
    EXPECT_EQ(contentOf(u"in/Beta.mkv"_s), "in/b.mkv");
    EXPECT_EQ(contentOf(u"in/Gamma.mkv"_s), "in/c.mkv");
    EXPECT_FALSE(QFileInfo::exists(path(u"in/b.mkv"_s)));
}

// A stop in a later part of a long batch: the items renamed before it, those
// whose records were still being written included, end recorded; the rest
// stay as they were, with no step left open.
TEST_F(BatchRenameStopTest, AStopLateInALongBatchLeavesEveryRenamedItemRecordedAndTheRestUntouched) {
    constexpr int kFilms = 70;
    constexpr int kStopAt = 66;
    QList<qint64> ids;
    for (int n = 1; n <= kFilms; ++n) ids << save(readyItem(u"in/f%1.mkv"_s.arg(n), u"Film %1.mkv"_s.arg(n)));
    auto run = makeRun();
    QObject::connect(
        &state, &vlx::SwitchingYardState::renameProgressChanged, &state,
        [&] {
            if (state.renameProgress().current == kStopAt) run->requestStop();
        },
        Qt::DirectConnection);

    EXPECT_EQ(runAndWait(*run, ids), kStopAt);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kStopAt));
    for (int n = 1; n <= kFilms; ++n) {
        SCOPED_TRACE(n);
        if (n > kStopAt) {
            expectUntouchedAndReady(ids[n - 1], u"in/f%1.mkv"_s.arg(n));
            continue;
        }
        EXPECT_EQ(entries[static_cast<std::size_t>(n - 1)].targetPath, path(u"in/Film %1.mkv"_s.arg(n)));
        EXPECT_EQ(contentOf(u"in/Film %1.mkv"_s.arg(n)), u"in/f%1.mkv"_s.arg(n).toUtf8());
        EXPECT_FALSE(row(ids[n - 1]).has_value());
    }
    EXPECT_TRUE(onWorker([](vlx::DbSession& session) { return vlx::openFileOps(session); }).empty());
}

// A stop reaches the runs asked for before it, the one under way and the ones
// in line, and no run asked for after it; a stop with no run does nothing.
TEST_F(BatchRenameStopTest, AStopDropsTheRunsInLineButNotTheRunsAskedForAfterIt) {
    const QList<qint64> ids = threeFilms();
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    vlx::RenameRunHooks hooks;
    hooks.readSettings = [&] {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        (void)changed.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        return vlx::RenameRunSettings{};
    };
    auto run = makeRun(std::move(hooks));
    run->requestStop();

    QFuture<int> underWay = run->renameReady({ids[0]});
    QFuture<int> inLine = run->renameReady({ids[1]});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return started; }));
    }
    run->requestStop();
    QFuture<int> afterStop = run->renameReady({ids[2]});
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();

    underWay.waitForFinished();
    inLine.waitForFinished();
    afterStop.waitForFinished();
    EXPECT_EQ(underWay.result(), 0);
    EXPECT_EQ(inLine.result(), 0);
    EXPECT_EQ(afterStop.result(), 1);
    expectUntouchedAndReady(ids[0], u"in/a.mkv"_s);
    expectUntouchedAndReady(ids[1], u"in/b.mkv"_s);
    EXPECT_EQ(contentOf(u"in/Gamma.mkv"_s), "in/c.mkv");
    EXPECT_FALSE(state.isRenaming());
}

}  // namespace
