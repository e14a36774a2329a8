#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// "Playlists": the user's playlists over the library, pushed to the saved
// media servers.
QWidget* makePlaylistsPage(ShellContext& shell);

}  // namespace vlx
