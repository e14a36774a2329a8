#pragma once

class QObject;
class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;

// "Playlists": the user's playlists over the library, pushed to the saved
// media servers.
QWidget* makePlaylistsPage(ShellContext& shell);

// The scheduled Playlist Auto-Sync, owned by `owner` (gone before the providers).
void startPlaylistAutoSync(AppProviders& providers, QObject* owner);

}  // namespace vlx
