#include "app/shell/app_providers.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/processing_center.h"
#include "app/db/db_session.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <future>
#include <latch>
#include <vector>

namespace {

using namespace std::chrono_literals;

class AppProvidersTest : public vlx::test::ShellFixture {
protected:
    std::unique_ptr<vlx::AppProviders> makeProviders() {
        auto providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
        return providers;
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

// The services one caller got from the graph.
struct Seen {
    const void* exclusions;
    const void* operations;
    const void* telemetry;
    const void* roots;
    bool operator==(const Seen&) const = default;
};

// Services that workers read are made once, whichever threads ask first and
// however many ask at the same moment.
TEST_F(AppProvidersTest, ThreadsAskingAtOnceAllGetTheSameServices) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const auto providers = makeProviders();
        std::latch start(kThreads);
        std::vector<std::future<Seen>> callers;
        for (int i = 0; i < kThreads; ++i) {
            callers.push_back(std::async(std::launch::async, [&] {
                start.arrive_and_wait();
                return Seen{&providers->library().scanExclusions(), &providers->library().rootOperations(),
                            &providers->safety().telemetry(), &providers->library().libraryRoots()};
            }));
        }
        std::vector<Seen> seen;
        for (auto& caller : callers) {
            ASSERT_EQ(caller.wait_for(30s), std::future_status::ready);
            seen.push_back(caller.get());
        }
        for (const Seen& one : seen) EXPECT_EQ(one, seen.front());
        EXPECT_EQ(seen.front(), (Seen{&providers->library().scanExclusions(), &providers->library().rootOperations(),
                                      &providers->safety().telemetry(), &providers->library().libraryRoots()}));
    }
}

// A service with signals and timers lives on the graph's own thread: a worker
// that asks for it first is refused, and later gets the one made there.
TEST_F(AppProvidersTest, ServicesOfTheUiThreadAreMadeOnlyThere) {
    const auto providers = makeProviders();
    const auto askFromWorker = [&] {
        return std::async(std::launch::async, [&]() -> const void* { return &providers->core().processingCenter(); });
    };
    auto early = askFromWorker();
    ASSERT_EQ(early.wait_for(30s), std::future_status::ready);
    EXPECT_THROW(early.get(), vlx::ServiceMadeOffItsThread);

    vlx::ProcessingCenter& center = providers->core().processingCenter();
    EXPECT_EQ(center.thread(), providers->core().thread());
    auto later = askFromWorker();
    ASSERT_EQ(later.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(later.get(), &center);
}

// The daily readability check is a job of the maintenance scheduler, and the
// one-off repair of doubtful "OK" stamps runs when the scheduler is made.
TEST_F(AppProvidersTest, TheReadabilityCheckIsAJobAndTheStampRepairRunsOnce) {
    const QString gone = QStringLiteral("/nowhere/gone.mkv");
    const QString doubtful = QStringLiteral("/nowhere/small.mkv");
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) {
        return session.execute(
            "INSERT INTO library_movies (file_path, file_name, extension, integrity_status, "
            "integrity_checked_at, file_size) VALUES (?, 'gone.mkv', 'mkv', 'Unknown', NULL, NULL), "
            "(?, 'small.mkv', 'mkv', 'OK', 100, 1000)",
            {gone, doubtful});
    }));
    const auto statusOf = [&](const QString& path) {
        const auto status = database->run([&](vlx::DbSession& session) {
            return session.queryValue("SELECT integrity_status FROM library_movies WHERE file_path = ?", {path});
        });
        return status && *status ? vlx::sqlValueText(**status) : QString();
    };
    auto providers = makeProviders();

    vlx::BackgroundMaintenanceScheduler& scheduler = providers->shell().maintenanceScheduler();
    ASSERT_TRUE(scheduler.jobIds().contains(QStringLiteral("integrity_sweep")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return settings->getBool(QStringLiteral("vlx_readability_stamp_repair_v1")).value_or(false); }, 5000));
    EXPECT_EQ(statusOf(doubtful), QStringLiteral("Unknown"));
    scheduler.runMaintenanceJob(QStringLiteral("integrity_sweep"));

    const auto runs = vlx::readMaintenanceRuns(*settings, QStringLiteral("integrity_sweep"));
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().ok);
    EXPECT_EQ(runs.back().count, 2);
    EXPECT_EQ(statusOf(gone), QStringLiteral("FileNotFound"));
    EXPECT_EQ(statusOf(doubtful), QStringLiteral("FileNotFound"));
    // The repair's late run of the check finds the scheduler gone and does nothing.
    providers.reset();
}

// The first-run privacy choices reach the program's one telemetry service,
// whose followers (the bug-report schedule) hear them at once, whether or not
// the window has given the controller its hooks yet.
TEST_F(AppProvidersTest, FirstRunPrivacyChoicesReachTheOneTelemetryServiceAndItsFollowers) {
    const auto providers = makeProviders();
    vlx::TelemetryService& telemetry = providers->safety().telemetry();
    std::vector<bool> heard;
    telemetry.followCrashReporting([&heard](bool on) { heard.push_back(on); });
    ASSERT_EQ(heard, std::vector<bool>{false});

    vlx::FirstRunChoices choices;
    choices.crashReporting = true;
    choices.telemetry = true;
    ASSERT_TRUE(providers->shell().appController().applyFirstRunChoices(choices));

    EXPECT_TRUE(telemetry.crashReporting());
    EXPECT_TRUE(telemetry.telemetry());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(settings->getBool(QStringLiteral("crash_reporting_opt_in")), true);
    telemetry.followCrashReporting({});
}

}  // namespace
