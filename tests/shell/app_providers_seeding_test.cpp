// What the graph puts into a new library when the services start: the
// ready-made rename profiles, once however often the program starts.
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/rename_profiles.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

namespace {

class AppProvidersSeedingTest : public vlx::test::ShellFixture {
protected:
    std::unique_ptr<vlx::AppProviders> makeProviders() {
        auto providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
        return providers;
    }
    std::vector<vlx::RenameProfile> storedProfiles() {
        // The database worker runs submitted work in order: this read sees the seeding.
        const auto rows = database->run([](vlx::DbSession& session) { return vlx::allRenameProfiles(session); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<vlx::RenameProfile>{});
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(AppProvidersSeedingTest, EveryStartLeavesOneSetOfReadyMadeRenameProfiles) {
    makeProviders()->rename().seedReadyMadeProfiles();
    const std::vector<vlx::RenameProfile> first = storedProfiles();
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(first.front().name, QStringLiteral("Remove Spaces"));
    EXPECT_TRUE(first.front().isBuiltIn);

    makeProviders()->rename().seedReadyMadeProfiles();
    EXPECT_EQ(storedProfiles().size(), 21u);
}

}  // namespace
