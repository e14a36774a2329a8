/*
 * Connects the playlist page and the scheduled sync to the application's database, settings, clock
 * and saved servers. Pushing goes through a PlaylistPusher that the callbacks share by pointer.
 * Organising a playlist reads its files on a background thread, then comes back to the page to
 * show a notice or the Organise dialog. The callbacks hold the providers by reference, or reach
 * their settings and clock that way, so the providers must outlive the page and the sync's owner.
 */
#include "app/shell/ui/playlist_screens.h"

#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/db/db_provider.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/home_media/playlists/playlist_auto_sync.h"
#include "app/home_media/playlists/playlist_push.h"
#include "app/home_media/ui/playlists/playlists_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/server_screens.h"
#include "app/ui_kit/notices.h"
#include "app/yard/organise/organise_selection.h"
#include "app/yard/rename_provider.h"
#include "app/yard/ui/organise/organise_entry.h"

namespace vlx {

QWidget* makePlaylistsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    // Held by shared pointer because the push callback outlives this function; the last copy of
    // the callback takes the pusher with it.
    auto pusher = std::make_shared<PlaylistPusher>(database, serverTokenStore(providers), providers.core().settings(),
                                                   providers.core().clock());
    return new PlaylistsPage(PlaylistsPageServices{
        .database = database,
        .runInBackground = backgroundRunner(providers),
        .clock = &providers.core().clock(),
        .push =
            [pusher](qint64 playlistId, const QString& serverType, qint64 connectionId) {
                return pusher->pushPlaylistToServer(playlistId, serverType, connectionId);
            },
        // The playlist's files as library rows, read off the UI thread, then the Organise dialog over the pane.
        .organiseFiles =
            [&providers](QWidget* page, const QStringList& paths) {
                // Made from the page before the work leaves this thread. The worker merely carries
                // the `page` pointer along; the widget is used in the posted step alone.
                const GuardedPost post(page);
                providers.core().runInBackground([&providers, post, page, paths](std::stop_token) {
                    // `paths` can go in by reference: the result comes back from this call while
                    // the worker's own copy of the list still exists.
                    auto selection = providers.db().databaseHandle()->run(
                        [&paths](DbSession& session) { return organiseSelectionForPaths(session, paths); });
                    post([&providers, page, selection = std::move(selection)] {
                        // Ends the action here, so the dialog below is opened with at least one
                        // item.
                        if (!selection || selection->isEmpty()) {
                            showClosableNotice(page, QStringLiteral("Nothing to organize"),
                                               QStringLiteral("None of the items in this playlist is in the library "
                                                              "on this machine."),
                                               NoticeSeverity::Warning);
                            return;
                        }
                        organiseItems(page,
                                      {providers.db().databaseHandle(), providers.rename().organiseChoices(), {},
                                       providers.rename().serverRescanAfterMoves(),
                                       &providers.core().processingCenter()},
                                      *selection);
                    });
                });
            },
    });
}

void startPlaylistAutoSync(AppProviders& providers, QObject* owner) {
    auto database = providers.db().databaseHandle();
    // A pusher separate from the playlist page's, so scheduled runs do not depend on that page
    // having been opened.
    auto pusher = std::make_shared<PlaylistPusher>(database, serverTokenStore(providers), providers.core().settings(),
                                                   providers.core().clock());
    // The run's callback co-owns the database handle and the pusher, which keeps both alive after
    // this function returns, and passes the stop token on so that a run can be asked to end early.
    // `owner` deletes the sync object.
    auto* sync = new PlaylistAutoSync(
        providers.core().settings(), providers.core().clock(),
        [database, pusher](std::stop_token stop) { return runPlaylistAutoSync(*database, *pusher, stop); },
        backgroundRunner(providers), owner);
    sync->startChecking();
}

}  // namespace vlx
