#pragma once

#include "app/servers/server_integrations_state.h"

#include <functional>
#include <memory>

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;
class VlxSecureStorage;

// The secure store that holds the saved servers' tokens.
std::shared_ptr<VlxSecureStorage> serverTokenStore(AppProviders& providers);
// Refreshes the statistics once a saved server was added, changed or removed,
// so that the dashboards count it; callable from any thread.
std::function<void()> refreshStatsAfterServerChange(AppProviders& providers);
// The saved servers over the library database and the secure store, as the
// server screens and the notify-servers step editor use them.
servers::ServerIntegrationsServices savedServerServices(AppProviders& providers);

// The "Server Integrations" category of the settings: the saved media
// servers over the library database and the secure store.
QWidget* makeServerIntegrationsPage(ShellContext& shell);
// The "Media server" section of the Corvanta settings page over the same services.
QWidget* makeCorvantaServerSection(ShellContext& shell);
// The home screen's warning while saved servers did not answer the last
// health check, with "Check setup" and "Recheck".
QWidget* makeServerHealthBanner(ShellContext& shell);

}  // namespace vlx
