// The lanes from several runs' threads at once: first come first served,
// places told as the queue moves, limits clamped, cancel and close free
// every waiter.
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One request on its own thread, with the places it was told.
struct LaneRequest {
    // A request still waiting when a test fails is withdrawn, so the test ends.
    ~LaneRequest() {
        // The cancel has to come first, or the wait could last forever. The wait then keeps the
        // token, mutex and places alive until the thread is done with them. A request that was
        // never started, or whose result was taken, has no valid future.
        token.cancel();
        if (result.valid()) result.wait();
    }
    PipelineCancelToken token;
    // Guards the places, which the lane's callback writes while the test's thread reads them.
    std::mutex mutex;
    std::vector<int> places;
    std::future<Result<LaneSlot, LaneError>> result;

    void start(PipelineLanes& lanes, const QString& kind, const QString& label) {
        // Kind and label are copied because the thread can outlive the caller's strings; the lanes
        // are held by reference and must outlive the request. The async policy forces a real
        // thread, as a deferred call would not run until its result was asked for.
        result = std::async(std::launch::async, [this, &lanes, kind, label] {
            return lanes.acquireLaneSlot(kind, token, label, [this](int place) {
                std::lock_guard lock(mutex);
                places.push_back(place);
            });
        });
    }
    // Places count from 0 for the next in line, so -1 means that none has been told yet.
    int lastPlace() {
        std::lock_guard lock(mutex);
        return places.empty() ? -1 : places.back();
    }
    bool settled() { return result.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }
    // Only shows that no answer came within 50 milliseconds, so it is asked after the event that
    // might wrongly have granted the slot.
    bool pending() { return result.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout; }
};

// Gives up after ten seconds, so a condition that never comes true fails the test instead of
// hanging it.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(PipelineLanesTest, WaitersAreGrantedInOrderAndToldTheirPlaces) {
    PipelineLanes lanes;
    PipelineCancelToken token;
    const auto first = lanes.acquireLaneSlot(u"transcode"_s, token, u"a.mkv"_s, {});
    ASSERT_TRUE(first);
    LaneRequest second;
    second.start(lanes, u"transcode"_s, u"b.mkv"_s);
    // The third request starts only once the second is known to be queued; otherwise the two
    // threads could join in either order.
    ASSERT_TRUE(waitUntil([&] { return second.lastPlace() == 0; }));
    LaneRequest third;
    third.start(lanes, u"transcode"_s, u"c.mkv"_s);
    ASSERT_TRUE(waitUntil([&] { return third.lastPlace() == 1; }));
    EXPECT_EQ(lanes.waitingLabels(u"transcode"_s), (QStringList{u"b.mkv"_s, u"c.mkv"_s}));

    lanes.releaseLaneSlot(*first);
    // If this counted as another free slot, "c.mkv" would be granted next to "b.mkv", which the
    // pending check below would catch.
    lanes.releaseLaneSlot(*first);  // a second release changes nothing
    ASSERT_TRUE(second.settled());
    const auto granted = second.result.get();
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->label, u"b.mkv"_s);
    EXPECT_EQ(third.lastPlace(), 0);
    EXPECT_TRUE(third.pending());
    lanes.releaseLaneSlot(*granted);
    ASSERT_TRUE(third.settled());
    EXPECT_TRUE(third.result.get());
}

TEST(PipelineLanesTest, LimitsChangeWithoutTakingSlotsAway) {
    PipelineLanes lanes;
    PipelineCancelToken token;
    lanes.setLaneLimit(u"transcode"_s, 9);
    EXPECT_EQ(lanes.laneLimit(u"transcode"_s), 4);
    lanes.setLaneLimit(u"transcode"_s, 3);
    std::vector<LaneSlot> held;
    for (const char* name : {"a", "b", "c"}) held.push_back(*lanes.acquireLaneSlot(u"transcode"_s, token, QString::fromLatin1(name), {}));
    // Lowering the limit below the three slots in use takes none back; it only holds off new
    // grants.
    lanes.setLaneLimit(u"transcode"_s, 1);
    EXPECT_EQ(lanes.activeLabels(u"transcode"_s).size(), 3);
    LaneRequest waiting;
    waiting.start(lanes, u"transcode"_s, u"d"_s);
    ASSERT_TRUE(waitUntil([&] { return waiting.lastPlace() == 0; }));
    lanes.releaseLaneSlot(held[0]);
    lanes.releaseLaneSlot(held[1]);
    // Two releases bring the active count from 3 to 1, which still fills the limit of 1. Only the
    // third makes room.
    EXPECT_TRUE(waiting.pending());
    lanes.releaseLaneSlot(held[2]);
    ASSERT_TRUE(waiting.settled());
    EXPECT_TRUE(waiting.result.get());

    lanes.setFilesAtOnce(0);
    EXPECT_EQ(lanes.filesAtOnce(), 1);
    // A kind without a lane is refused at once instead of waiting for a slot that cannot come.
    const auto noLane = lanes.acquireLaneSlot(u"lookup"_s, token, u"x"_s, {});
    ASSERT_FALSE(noLane);
    EXPECT_EQ(noLane.error().reason, LaneRefusal::NoLane);
    EXPECT_EQ(noLane.error().message, u"lookup: has no lane"_s);
}

TEST(PipelineLanesTest, RaisingALimitGrantsTheFirstWaiterAndMovesTheRestUp) {
    PipelineLanes lanes;
    PipelineCancelToken token;
    const auto held = lanes.acquireLaneSlot(u"subtitle_generate"_s, token, u"a"_s, {});
    LaneRequest second, third;
    second.start(lanes, u"subtitle_generate"_s, u"b"_s);
    ASSERT_TRUE(waitUntil([&] { return second.lastPlace() == 0; }));
    third.start(lanes, u"subtitle_generate"_s, u"c"_s);
    ASSERT_TRUE(waitUntil([&] { return third.lastPlace() == 1; }));
    // The 5 is cut to 2, which leaves room for exactly one more beside "a": "b" is granted and "c"
    // moves from place 1 to 0.
    lanes.setLaneLimit(u"subtitle_generate"_s, 5);
    EXPECT_EQ(lanes.laneLimit(u"subtitle_generate"_s), 2);
    ASSERT_TRUE(second.settled());
    EXPECT_TRUE(second.result.get());
    EXPECT_EQ(third.lastPlace(), 0);
    lanes.close();
    ASSERT_TRUE(third.settled());
    EXPECT_EQ(third.result.get().error().reason, LaneRefusal::Cancelled);
    // Giving back a slot after the close must still work, since a run may be holding one at that
    // moment.
    lanes.releaseLaneSlot(*held);
}

TEST(PipelineLanesTest, ACancelledWaiterLeavesAndThoseBehindMoveUp) {
    PipelineLanes lanes;
    PipelineCancelToken token;
    const auto held = lanes.acquireLaneSlot(u"transcode"_s, token, u"a"_s, {});
    LaneRequest second, third;
    second.start(lanes, u"transcode"_s, u"b"_s);
    ASSERT_TRUE(waitUntil([&] { return second.lastPlace() == 0; }));
    third.start(lanes, u"transcode"_s, u"c"_s);
    ASSERT_TRUE(waitUntil([&] { return third.lastPlace() == 1; }));
    // Each request has its own token, so this withdraws "b" alone, from the middle of the queue.
    second.token.cancel();
    ASSERT_TRUE(second.settled());
    const auto refused = second.result.get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, u"Stopped while waiting for a transcode slot."_s);
    ASSERT_TRUE(waitUntil([&] { return third.lastPlace() == 0; }));
    PipelineCancelToken cancelled;
    cancelled.cancel();
    EXPECT_FALSE(lanes.acquireLaneSlot(u"transcode"_s, cancelled, u"d"_s, {}));
    // A request whose token was already cancelled is refused without leaving its label in the
    // queue.
    EXPECT_EQ(lanes.waitingLabels(u"transcode"_s), QStringList{u"c"_s});
    lanes.releaseLaneSlot(*held);
    ASSERT_TRUE(third.settled());
    EXPECT_TRUE(third.result.get());
}

TEST(PipelineLanesTest, SavedLimitsAreClampedAndApplied) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    PipelineLaneSettings saved(settings);
    ASSERT_TRUE(saved.setTranscodesAtOnce(9));
    EXPECT_EQ(settings.getInt(u"workflow_transcodes_at_once"_s), 4);
    // Written straight to the store, past the setter that clamps, so the 40 has to be cut to 8
    // when it is applied. The subtitle limit was never saved and comes out as 1.
    ASSERT_TRUE(settings.setInt(u"workflow_concurrency_cap"_s, 40));
    PipelineLanes lanes;
    saved.applyTo(lanes);
    EXPECT_EQ(lanes.filesAtOnce(), 8);
    EXPECT_EQ(lanes.laneLimit(u"transcode"_s), 4);
    EXPECT_EQ(lanes.laneLimit(u"subtitle_generate"_s), 1);
}

}  // namespace
}  // namespace vlx
