#include "app/shell/ui/playlist_screens.h"

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/library/playlists/playlist_push.h"
#include "app/library/ui/playlists/playlists_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/server_screens.h"

namespace vlx {

QWidget* makePlaylistsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    PlaylistsPageServices services;
    services.database = providers.db().databaseHandle();
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground(std::move(work));
    };
    services.clock = &providers.core().clock();
    auto pusher = std::make_shared<PlaylistPusher>(services.database, serverTokenStore(providers),
                                                   providers.core().settings(), providers.core().clock());
    services.push = [pusher](qint64 playlistId, const QString& serverType, qint64 connectionId) {
        return pusher->pushPlaylistToServer(playlistId, serverType, connectionId);
    };
    return new PlaylistsPage(std::move(services));
}

}  // namespace vlx
