// The server screens before a library is open: they can be made, with
// nothing to list and no health state, instead of failing.
#include "app/shell/ui/server_screens.h"

#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/settings_store.h"
#include "app/servers/server_integrations_state.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The providers of a program whose library is not open yet.
class WithoutALibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    const std::shared_ptr<VlxSecureStorage> secrets = test::plainSecureStoreIn(dir.filePath(QStringLiteral("keys")));
    BackgroundWorkGate gate;
    ChildProcesses children;
    test::ManualClock clock;
    AppProviders providers{AppProviders::Services{settings, secrets.get(), gate, children, clock, dir.path()}};
};

TEST_F(WithoutALibrary, TheScreensGetNoServersInsteadOfAFailure) {
    const servers::ServerIntegrationsServices services = savedServerServices(providers);
    EXPECT_EQ(services.database, nullptr);
    EXPECT_EQ(services.servers, nullptr);
    EXPECT_EQ(services.health, nullptr);
    ASSERT_TRUE(services.runInBackground);
    const servers::ServerIntegrationsState state(services);
    EXPECT_EQ(state.listStatus(), servers::ServerIntegrationsState::ListStatus::failed);
}

TEST_F(WithoutALibrary, TheHealthBannerIsMadeAndShowsNothing) {
    ShellContext shell(providers);
    QWidget window;
    QWidget* banner = makeServerHealthBanner(shell);
    ASSERT_NE(banner, nullptr);
    banner->setParent(&window);
    window.show();
    EXPECT_FALSE(banner->isVisible());
}

}  // namespace
}  // namespace vlx
