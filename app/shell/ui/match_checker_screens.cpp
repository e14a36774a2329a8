/*
 * Builds two pages that hold the library's matches against other sources, handing over their
 * services as bundles of handles and callbacks. Both draw on the same match checker parts from the
 * library provider, so they share its fixes, database and connections. Slow work leaves the pages
 * through runner callbacks, and dialogs open through callbacks that are told which widget to open
 * over. Several callbacks borrow the providers or the parts by reference, so those must outlive
 * the pages.
 */
#include "app/shell/ui/match_checker_screens.h"

#include "app/core/app_paths.h"
#include "app/core/background_work_gate.h"
#include "app/core/core_provider.h"
#include "app/core/secure_storage.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"
#include "app/home_media/library_provider.h"
#include "app/match_audit/match_checker_parts.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/match_audit/ui/plex_order_check_card.h"
#include "app/match_audit/ui/server_sync_view.h"
#include "app/media/ui/player/player_dialog.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_playback.h"
#include "app/servers/ui/plex_tvdb_notice_view.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/settings_shell.h"
#include "app/views/views_provider.h"

#include <QDesktopServices>
#include <QDir>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The Plex TV libraries that still depend on TheTVDB, read from the saved
// Plex servers not marked local.
QWidget* plexTvdbNotice(AppProviders& providers) {
    // The database handle is fetched when the reader runs, not when the view is built, and is held
    // for the whole read. A missing database and a failed query both give an empty list, the same
    // answer as having no saved server.
    auto read = [&providers]() -> std::vector<servers::PlexTvdbServerNotice> {
        const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
        if (!database) return {};
        auto rows = database->run([](DbSession& session) { return allServerConnections(session); });
        if (!rows) return {};
        // The core owns the secure store; the connections only borrow it.
        const std::shared_ptr<VlxSecureStorage> secrets(providers.core().secrets(), [](VlxSecureStorage*) {});
        const servers::SavedServerConnections connections(database, secrets, providers.core().clock());
        return servers::readPlexTvdbNotices(connections, *rows);
    };
    return new servers::PlexTvdbNoticeView(std::move(read), backgroundRunner(providers),
                                           [] { QDesktopServices::openUrl(servers::plexTvdbAnnouncementAddress()); });
}

}  // namespace

QWidget* makeMatchCheckerPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    match_audit::MatchCheckerParts& parts = providers.library().matchChecker();
    auto runInBackground = backgroundRunner(providers);
    // The recheck at the page's opening waits for a run slot and pauses with
    // the gate, as background work does.
    auto runAtTheGate = [&providers](std::function<void(std::stop_token)> work) {
        // The outer call puts the job in the background; the inner one waits there for the gate.
        // The stop token goes to both the gate and the work, so a close can reach the wait as well
        // as a recheck under way. The inner lambda borrows `work` and `stop` from this frame, so
        // it must not be kept beyond the call.
        providers.core().runInBackground([&providers, work = std::move(work)](std::stop_token stop) {
            try {
                providers.core().gate().runBackgroundJob([&] { work(stop); }, QStringLiteral("Match Checker recheck"),
                                                         stop);
            } catch (const BackgroundJobCancelled&) {
                // The program closed before a run slot came.
            }
        });
    };
    auto* view = new MatchCheckerView({
        .checker = parts.checker(),
        .fixes = parts.fixes(),
        .settings = providers.core().settings(),
        .clock = providers.core().clock(),
        .runInBackground = std::move(runInBackground),
        .runBackgroundJob = std::move(runAtTheGate),
        .pullServerMatches = [&parts] { return parts.pullServerMatches(); },
        .database = parts.database(),
        .connections = parts.connections(),
        .openPlayer =
            [database = parts.database()](QWidget* parent, const servers::ServerPlayback& playback) {
                // The database was captured when the page was built, so the player does not ask
                // for it again at each opening.
                openPlayerDialog(
                    parent, PlayerDialogRequest{playback.address, playback.windowTitle, std::nullopt, false, database});
            },
        .renameFile = providers.library().issueFileRename(),
        .fixLocalMatch =
            [fix = fixMatchInTurn(shell)](QWidget* page, FixMatchRequest request, std::function<void()> done) {
                // Fix match takes a list, so the single request becomes a list of one, with no
                // refresh callback. The list of remaining requests is dropped: `done` runs whether
                // or not the request comes back in it.
                fix(page, {std::move(request)}, {}, [done = std::move(done)](std::vector<FixMatchRequest>) { done(); });
            },
        .openServerSettings = [](QWidget* page) { openSettingsDialog(page, SettingsCategory::ServerIntegrations); },
        .refreshServerHealth = [&providers] { providers.views().refreshServerHealthInBackground(); },
    });
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plexTvdbNotice(providers));
    column->addWidget(new PlexOrderCheckCard(
        {parts.plexOrderCheck(), parts.database(), providers.core().settings(), backgroundRunner(providers)}));
    // Stretch 1 gives the checker the spare height; the notice and the card above it have stretch
    // 0 and yield to it.
    column->addWidget(view, 1);
    return page;
}

QWidget* makeServerSyncPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    match_audit::MatchCheckerParts& parts = providers.library().matchChecker();
    // Unlike the Match Checker, this page gets the plain runner and no gated one, and its
    // dismissals have a JSON file of their own in the application data folder.
    return new ServerSyncView({
        .history = parts.reconciliationHistory(),
        .fixes = parts.fixes(),
        .database = parts.database(),
        .connections = parts.connections(),
        .clock = providers.core().clock(),
        .runInBackground = backgroundRunner(providers),
        .dismissalsFile = QDir(appDataDirectory()).filePath(QStringLiteral("reconciliation_dismissals.json")),
        .fixLocalMatch =
            [fix = fixMatchInTurn(shell)](QWidget* page, FixMatchRequest request, std::function<void()> done) {
                fix(page, {std::move(request)}, {}, [done = std::move(done)](std::vector<FixMatchRequest>) { done(); });
            },
    });
}

}  // namespace vlx
