#include "app/shell/ui/support_screens.h"

#include "app/core/core_provider.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/safety_provider.h"
#include "app/safety/support/about_links.h"
#include "app/safety/support/support_service.h"
#include "app/safety/ui/support/support_button.h"
#include "app/safety/ui/support/support_screen.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/about_screens.h"
#include "app/shell/ui/background_runner.h"

#include <QDesktopServices>

namespace vlx {

QWidget* makeSupportScreen(ShellContext& shell, std::function<void()> back) {
    AppProviders& providers = shell.providers();
    const auto api = metadataServiceEndpoint(providers.core().settings());
    support::SupportScreenServices services{
        .tickets = &providers.safety().supportService(),
        .settings = &providers.core().settings(),
        .runner = backgroundRunner(providers),
        .links = support::supportLinksOf(support::aboutAddressesOf(providers.safety().releaseTrust()),
                                         api ? api->host() : QString()),
        .openLink = [](const QUrl& address) { QDesktopServices::openUrl(address); },
        .makeDiagnostics =
            [&providers] { return makeDiagnosticsSection(providers, support::DiagnosticsHost::supportScreen); },
        .firstShown = [&shell] { shell.showCoachTipFor(QStringLiteral("supportOpened")); },
    };
    auto* screen = new support::SupportScreen(std::move(services));
    QObject::connect(screen, &support::SupportScreen::closed, screen, std::move(back));
    return screen;
}

support::SupportButton* makeSupportButton(ShellContext& shell) {
    support::SupportService& tickets = shell.providers().safety().supportService();
    return new support::SupportButton(backgroundRunner(shell.providers()), [&tickets](bool fetch) {
        tickets.refreshSupportUnread(fetch);
        return tickets.supportUnreadCount();
    });
}

}  // namespace vlx
