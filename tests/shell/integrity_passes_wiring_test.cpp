// The application's integrity passes as start-up wires them: the daily
// readability check is a job of the maintenance scheduler, and the one-off
// repair of doubtful "OK" stamps runs when the scheduler is made.
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/maintenance_scheduler.h"
#include "app/db/db_session.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class IntegrityPassesWiringTest : public vlx::test::ShellFixture {
protected:
    std::unique_ptr<vlx::AppProviders> makeProviders() {
        auto providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->bindDatabase(database);
        return providers;
    }

    QString statusOf(const QString& path) {
        const auto status = database->run([&](vlx::DbSession& session) {
            return session.queryValue("SELECT integrity_status FROM library_movies WHERE file_path = ?", {path});
        });
        return status && *status ? vlx::sqlValueText(**status) : QString();
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(IntegrityPassesWiringTest, TheReadabilityCheckIsAJobAndTheStampRepairRunsOnce) {
    const QString gone = QStringLiteral("/nowhere/gone.mkv");
    const QString doubtful = QStringLiteral("/nowhere/small.mkv");
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) {
        return session.execute("INSERT INTO library_movies (file_path, file_name, extension, integrity_status, "
                               "integrity_checked_at, file_size) VALUES (?, 'gone.mkv', 'mkv', 'Unknown', NULL, NULL), "
                               "(?, 'small.mkv', 'mkv', 'OK', 100, 1000)",
                               {gone, doubtful});
    }));
    auto providers = makeProviders();

    vlx::BackgroundMaintenanceScheduler& scheduler = providers->maintenanceScheduler();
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

}  // namespace
