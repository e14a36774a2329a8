/*
 * Turns late heartbeats into stalls and checks the log line and the JSON record each one leaves. A
 * hand-moved clock supplies the lateness: stall() moves it past the due time and calls heartbeat()
 * itself, so no test sleeps through a freeze. The file is written behind pending writes, so
 * records() waits for those before it reads. startStallWatchdog() comes before the first stall,
 * since lateness is measured from the due time it sets.
 */
#include "app/core/ui_stall_watchdog.h"
#include "app/core/background_work_gate.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <optional>

namespace {

using namespace std::chrono_literals;
using vlx::UiStallWatchdog;

class UiStallWatchdogTest : public ::testing::Test {
protected:
    // One heartbeat that ran `lateBy` after it was due.
    void stall(std::chrono::milliseconds lateBy) {
        // The expected stamps rest on an interval of 250 ms: 09:26:53 plus 250 ms plus 1750 ms
        // gives 09:26:55.000.
        clock.advance(UiStallWatchdog::kHeartbeatInterval + lateBy);
        watchdog.heartbeat();
    }

    std::vector<nlohmann::ordered_json> records() {
        EXPECT_TRUE(watchdog.waitForPendingWrites(10s));
        return vlx::readStallLog(path);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ui_stalls.log"));
    vlx::test::ManualClock clock;  // starts 2026-03-14 09:26:53 local time
    vlx::BackgroundWorkGate gate;
    // Built from the three members above it, so it has to be declared after them; it is also
    // destroyed before them.
    UiStallWatchdog watchdog{path, clock, gate};
};

struct LatenessCase {
    const char* name;
    std::chrono::milliseconds late;
    std::optional<int> recordedMs;
};

class UiStallLatenessTest : public UiStallWatchdogTest, public ::testing::WithParamInterface<LatenessCase> {};

TEST_P(UiStallLatenessTest, OnlyFreezesBetweenOneAndAHalfSecondsAndAMinuteAreRecorded) {
    watchdog.startStallWatchdog();
    stall(GetParam().late);
    const auto stalls = records();
    if (!GetParam().recordedMs) {
        EXPECT_TRUE(stalls.empty());
        // A stall that is not recorded must not even create an empty file.
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0]["blocked_ms"].get<int>(), *GetParam().recordedMs);
}

// Both ends are inclusive: 1500 ms and 60000 ms are recorded, 1200 ms and 90000 ms are not.
INSTANTIATE_TEST_SUITE_P(
    Lateness, UiStallLatenessTest,
    ::testing::Values(LatenessCase{"ShortBlock", 1200ms, std::nullopt}, LatenessCase{"AtTheThreshold", 1500ms, 1500},
                      LatenessCase{"TwoSecondBlock", 1750ms, 1750}, LatenessCase{"AMinute", 60000ms, 60000},
                      LatenessCase{"SleepingComputer", 90000ms, std::nullopt}),
    [](const ::testing::TestParamInfo<LatenessCase>& info) { return std::string(info.param.name); });

TEST_F(UiStallWatchdogTest, StallWithAnIdleGateIsLoggedAndRecorded) {
    vlx::test::LogCapture log;
    watchdog.startStallWatchdog();
    stall(1750ms);
    // The log line rounds 1750 ms to 1.8s, while the record keeps the exact milliseconds.
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("[UiStallWatchdog] 2026-03-14T09:26:55.000  froze 1.8s  nothing on the work gate")))
        << log.lines().join(u'\n').toStdString();
    const auto stalls = records();
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0].dump(), R"({"at":"2026-03-14T09:26:55.000","blocked_ms":1750,"running":[],"waiting":[]})");
    EXPECT_EQ(vlx::test::readFile(path), QByteArray(stalls[0].dump().c_str()) + '\n');
}

TEST_F(UiStallWatchdogTest, StallNamesTheJobsAtTheGate) {
    // The jobs hold their slots until this promise is kept or 30 s have passed. The cap matters
    // when an assertion ends the test early: a future from std::async waits for its job on
    // destruction, and that wait would never end.
    std::promise<void> finish;
    const std::shared_future<void> finished = finish.get_future().share();
    const auto startJob = [&](const QString& label) {
        return std::async(std::launch::async, [this, finished, label] {
            gate.runBackgroundJob([&finished] { finished.wait_for(30s); }, label);
        });
    };
    const auto eventually = [](const auto& condition) { return QTest::qWaitFor(condition, 10000); };
    auto stats = startJob(QStringLiteral("Stats snapshot"));
    // Each job must be seen at the gate before the next one starts, or the names could come in
    // another order. The third finds both slots taken and waits.
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels().size() == 1; }));
    auto integrity = startJob(QStringLiteral("Integrity scan"));
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels().size() == 2; }));
    auto backfill = startJob(QStringLiteral("File hash backfill"));
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));

    vlx::test::LogCapture log;
    watchdog.startStallWatchdog();
    stall(2000ms);
    // Released only now, because the heartbeat has to find the jobs still at the gate.
    finish.set_value();

    EXPECT_TRUE(
        log.lines().contains(QStringLiteral("[UiStallWatchdog] 2026-03-14T09:26:55.250  froze 2.0s  "
                                            "Stats snapshot, Integrity scan · waiting: File hash backfill")))
        << log.lines().join(u'\n').toStdString();
    const auto stalls = records();
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0]["running"].dump(), R"(["Stats snapshot","Integrity scan"])");
    EXPECT_EQ(stalls[0]["waiting"].dump(), R"(["File hash backfill"])");
}

TEST_F(UiStallWatchdogTest, FileKeepsTheNewestThreeHundredStalls) {
    watchdog.startStallWatchdog();
    // Five stalls too many, so the oldest one kept is stall 6, 12 s after 09:26:53, and the last
    // is stall 305, 610 s after it.
    for (int i = 0; i < 305; ++i) stall(1750ms);
    const auto stalls = records();
    ASSERT_EQ(stalls.size(), 300u);
    // Stall n ran 2 s x n after the start.
    EXPECT_EQ(stalls.front()["at"], "2026-03-14T09:27:05.000");
    EXPECT_EQ(stalls.back()["at"], "2026-03-14T09:37:03.000");
    EXPECT_EQ(vlx::test::readFile(path).count('\n'), 300);
}

TEST_F(UiStallWatchdogTest, ReadingSkipsLinesThatAreNotRecords) {
    const QByteArray first = R"({"at":"2026-03-14T09:00:00.000","blocked_ms":1800,"running":["A"],"waiting":[]})";
    const QByteArray second = R"({"at":"2026-03-14T09:05:00.000","blocked_ms":2500,"running":[],"waiting":["B"]})";
    // Between the two records stand a line cut off inside a text, an empty line, valid JSON that
    // is no object, and a line of spaces.
    vlx::test::writeFile(dir.path(), QStringLiteral("ui_stalls.log"),
                         first + "\n{\"at\":\"2026-03-14T09:01\n\n[1,2]\n   \n" + second + "\n");
    const auto stalls = vlx::readStallLog(path);
    ASSERT_EQ(stalls.size(), 2u);
    EXPECT_EQ(stalls[1]["blocked_ms"], 2500);
    EXPECT_EQ(QByteArray::fromStdString(stalls[0].dump()), first) << "members keep their order";

    // A new stall keeps what was there and goes last.
    watchdog.startStallWatchdog();
    stall(1750ms);
    const auto after = records();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2]["blocked_ms"], 1750);
}

TEST_F(UiStallWatchdogTest, MissingFileReadsAsNoStalls) {
    EXPECT_TRUE(vlx::readStallLog(path).empty());
}

TEST_F(UiStallWatchdogTest, UnusableStallFileIsLoggedAndNothingIsRead) {
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
    vlx::test::LogCapture log;
    watchdog.startStallWatchdog();
    stall(1750ms);
    // records() lets the failing write finish first, so both messages are there when the log is
    // searched.
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[UiStallWatchdog] could not write the log: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("[UiStallWatchdog] could not read the log: ")));
}

TEST_F(UiStallWatchdogTest, TimerDrivesTheHeartbeatAndASecondStartChangesNothing) {
    watchdog.startStallWatchdog();
    // The first heartbeat is due at 250 ms, so at 2000 ms it is 1750 ms late. A second start that
    // set a new due time would leave nothing to record.
    clock.advance(2000ms);
    watchdog.startStallWatchdog();  // must not move the expected time of the next heartbeat
    // The wait runs the event loop the timer needs. The clock stands still meanwhile, so later
    // heartbeats are on time and add no second record.
    EXPECT_TRUE(QTest::qWaitFor([&] { return vlx::readStallLog(path).size() == 1; }, 10000));
    const auto stalls = records();
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0]["blocked_ms"], 1750);
}

}  // namespace
