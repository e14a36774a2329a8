// The server screens' services before a library is open: they can be made,
// with nothing to list and no health state, instead of failing.
#include "app/shell/ui/server_screens.h"

#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/settings_store.h"
#include "app/servers/server_integrations_state.h"
#include "app/shell/app_providers.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(SavedServerServices, WithoutALibraryTheScreensGetNoServersInsteadOfAFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    const std::shared_ptr<VlxSecureStorage> secrets = test::plainSecureStoreIn(dir.filePath(QStringLiteral("keys")));
    BackgroundWorkGate gate;
    ChildProcesses children;
    test::ManualClock clock;
    AppProviders providers(AppProviders::Services{settings, secrets.get(), gate, children, clock, dir.path()});

    const servers::ServerIntegrationsServices services = savedServerServices(providers);
    EXPECT_EQ(services.database, nullptr);
    EXPECT_EQ(services.servers, nullptr);
    EXPECT_EQ(services.health, nullptr);
    ASSERT_TRUE(services.runInBackground);
    const servers::ServerIntegrationsState state(services);
    EXPECT_EQ(state.listStatus(), servers::ServerIntegrationsState::ListStatus::failed);
}

}  // namespace
}  // namespace vlx
