#include "app/shell/ui/about_screens.h"

#include "app/core/core_provider.h"
#include "app/core/online_mode.h"
#include "app/core/secure_storage.h"
#include "app/db/db_provider.h"
#include "app/library/library_provider.h"
#include "app/library/metadata/vlx_proxy.h"
#include "app/servers/saved_server_connections.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/connectivity_self_test_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace vlx {

QWidget* makeAboutSettingsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("About"), 20, TextTone::Primary, 600));
    column->addWidget(toneLabel(u"Version " + QCoreApplication::applicationVersion(), 13, TextTone::Secondary));

    const auto buildReport = [&providers] {
        servers::ServerStatusReportServices services;
        services.database = providers.db().databaseHandle();
        if (!services.database) return servers::ServerStatusReport{{}, QStringLiteral("the library is not open")};
        // The core owns the secure store; the connections only borrow it.
        const std::shared_ptr<VlxSecureStorage> secrets(providers.core().secrets(), [](VlxSecureStorage*) {});
        services.connections =
            std::make_shared<const servers::SavedServerConnections>(services.database, secrets, providers.core().clock());
        services.onlineModeOn = [&providers] { return readUseOnlineMode(providers.core().settings()); };
        services.onlineLookupAnswers = [&providers] {
            const auto found = providers.library().metadataClient().searchSeries(QStringLiteral("world"));
            return found.has_value() && !found->empty();
        };
        return servers::buildServerStatusReport(services);
    };
    column->addWidget(new ConnectivitySelfTestCard(buildReport, [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground(std::move(work));
    }));
    column->addStretch(1);
    return new ScrollPane(content);
}

}  // namespace vlx
