/*
 * Wires the application's providers into the server screens. savedServerServices() is the common
 * base: it bundles the database, the token store, the statistics refresh and the background
 * runner, and the three page builders pass that bundle on with a PIN check from serverPinCheck().
 * The widgets are built without a parent, so the caller takes them over. Several callbacks keep a
 * reference to the AppProviders, which therefore has to outlive the widgets and any work they have
 * queued.
 */
#include "app/shell/ui/server_screens.h"

#include "app/core/guarded_continuation.h"
#include "app/core/secure_storage.h"
#include "app/home_media/ui/playlists/playlist_auto_sync_card.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/servers/media_server_health.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/saved_servers.h"
#include "app/servers/ui/corvanta_server_section.h"
#include "app/servers/ui/server_health_banner_view.h"
#include "app/servers/ui/server_integrations_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/views/views_provider.h"

#include <QCoreApplication>

namespace vlx {

// The deleter does nothing because the store belongs to the providers; the returned pointer only
// borrows it and does not keep it alive. Without a store in the providers, the process-wide shared
// one is used.
std::shared_ptr<VlxSecureStorage> serverTokenStore(AppProviders& providers) {
    if (providers.core().secrets() == nullptr) return VlxSecureStorage::shared();
    return std::shared_ptr<VlxSecureStorage>(providers.core().secrets(), [](VlxSecureStorage*) {});
}

// The outer function only posts, so refreshStatsCache() runs on the application object's thread
// whichever thread made the change. Both lambdas hold the providers by reference.
std::function<void()> refreshStatsAfterServerChange(AppProviders& providers) {
    return [&providers] { postToThreadOf(qApp, [&providers] { providers.views().refreshStatsCache(); }); };
}

servers::ServerIntegrationsServices savedServerServices(AppProviders& providers) {
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    // Before the library is open the screens show that instead of the saved
    // servers, and saving one is refused.
    if (!database) {
        // The runner is filled in even here, while health is left at its default, which
        // makeServerHealthBanner() tests for null.
        return servers::ServerIntegrationsServices{
            .database = nullptr,
            .servers = nullptr,
            .connections = nullptr,
            .runInBackground = backgroundRunner(providers),
        };
    }
    const std::shared_ptr<VlxSecureStorage> secrets = serverTokenStore(providers);
    // Both objects get the same database and the same secrets handle, so a token saved through one
    // is looked up in the same store by the other.
    return servers::ServerIntegrationsServices{
        .database = database,
        .servers = std::make_shared<servers::SavedServers>(
            servers::SavedServersServices{database, secrets, providers.db().auditLog(), providers.core().clock(),
                                          refreshStatsAfterServerChange(providers)}),
        .connections = std::make_shared<servers::SavedServerConnections>(database, secrets, providers.core().clock()),
        .runInBackground = backgroundRunner(providers),
        .health = &providers.views().serverHealth(),
    };
}

namespace {

// The app-lock check before an edit or a removal of a saved server.
std::function<bool(QWidget*, const QString&, const QString&)> serverPinCheck(AppProviders& providers) {
    // std::function needs a copyable callable, so the gate sits in a shared_ptr; copies of the
    // returned check then use one gate and the last copy frees it.
    const auto gate = std::make_shared<ProtectedActionGate>(
        providers.safety().pinService(), providers.safety().unlockSession(), providers.core().secrets());
    return [gate](QWidget* context, const QString& action, const QString& refusal) {
        return gate->confirmWithPin(context, action, refusal);
    };
}

}  // namespace

QWidget* makeServerIntegrationsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    servers::ServerIntegrationsQuestions questions{.confirmWithPin = serverPinCheck(providers)};
    auto* page = new servers::ServerIntegrationsPage(savedServerServices(providers), std::move(questions));
    page->addSection(new PlaylistAutoSyncCard(providers.core().settings()));
    return page;
}

QWidget* makeServerHealthBanner(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    servers::ServerIntegrationsQuestions questions{.confirmWithPin = serverPinCheck(providers)};
    servers::ServerIntegrationsServices services = savedServerServices(providers);
    // Without an open library there is no health to check and no banner.
    servers::MediaServerHealth* health = services.health;
    // The health pointer was copied out above because services is moved away here. The refresh
    // runs on the background runner, so a press on recheck does not hold up the UI thread; with a
    // null health the press does nothing.
    return new servers::ServerHealthBannerView(std::move(services), std::move(questions), [&providers, health] {
        if (health != nullptr)
            providers.core().runInBackground([health](std::stop_token) { health->refresh(); });
    });
}

QWidget* makeCorvantaServerSection(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    servers::CorvantaServerQuestions questions{.confirmWithPin = serverPinCheck(providers)};
    return new servers::CorvantaServerSection(savedServerServices(providers), std::move(questions));
}

}  // namespace vlx
