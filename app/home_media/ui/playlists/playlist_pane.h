#pragma once

#include "app/base/result.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/server_connections.h"
#include "app/home_media/playlists/playlist_push.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vlx {

class Clock;
class LibraryDatabase;
class PlaylistService;

// What the Playlists page needs besides the library.
struct PlaylistsPageServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    const Clock* clock = nullptr;
    // Pushes a playlist to a saved server; blocking, run off the UI thread.
    // Without it "Push to server" is shown unavailable with the reason.
    std::function<Result<PlaylistPushResult>(qint64 playlistId, const QString& serverType, qint64 connectionId)> push;
    // Opens Organise over `page` for the library rows of these files; without
    // it "Organize…" is shown unavailable with the reason.
    std::function<void(QWidget* page, const QStringList& paths)> organiseFiles;
};

// One playlist: its header with "Organize…", the push control and delete,
// and its items in order, reordered by dragging and removed one by one. The
// changes are written off the UI thread; the live list of playlists brings
// the result back through `showPlaylist`.
class PlaylistPane : public QWidget {
    Q_OBJECT
public:
    PlaylistPane(const PlaylistsPageServices& services, QWidget* parent = nullptr);

    qint64 playlistId() const { return playlist_.id; }
    void showPlaylist(const Playlist& playlist);
    // The saved servers of every type; the Plex, Jellyfin and Emby ones are offered.
    void showServers(const std::vector<ServerConnectionRow>& rows);

    QListWidget* itemList() const { return items_; }
    void push(const ServerConnectionRow& target, const QString& label);
    void removeItem(int position);
    void deletePlaylist();

Q_SIGNALS:
    void deleted(qint64 playlistId);
    // A push of the playlist shown ended (its notice is shown).
    void pushFinished(bool ok);

private:
    void redrawHeader();
    void redrawItems();
    void itemDropped(int from, int to);

    const PlaylistsPageServices& services_;
    std::shared_ptr<PlaylistService> service_;
    Playlist playlist_;
    std::vector<ServerConnectionRow> targets_;
    QSet<qint64> pushing_;  // playlists whose push is under way
    QLabel* name_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* facts_ = nullptr;
    QWidget* pushSlot_ = nullptr;
    QListWidget* items_ = nullptr;
    QLabel* empty_ = nullptr;
    BackgroundCalls calls_;
};

}  // namespace vlx
