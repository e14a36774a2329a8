#pragma once

#include "app/home_media/ui/playlists/playlist_pane.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace vlx {

class ProgressRing;

// "Playlists": every playlist on the left, local ones and then server ones,
// and the selected playlist's pane on the right. The lists follow the
// playlists and server connections tables as they change.
class PlaylistsPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistsPage(PlaylistsPageServices services, QWidget* parent = nullptr);

    QListView* playlistList() const { return list_; }
    PlaylistPane* pane() const { return pane_; }
    std::optional<qint64> selectedPlaylist() const { return selected_; }
    const std::vector<Playlist>& playlists() const { return playlists_; }

    void select(qint64 playlistId);
    // Opens "New playlist", creates the playlist it names and selects it.
    void createPlaylist();

Q_SIGNALS:
    // The playlists' list arrived or changed.
    void playlistsShown();

private:
    void playlistsArrived(const DbResult<std::vector<Playlist>>& rows);
    void redrawList();
    void redrawSide();
    bool listed(qint64 playlistId) const;

    PlaylistsPageServices services_;
    std::optional<std::vector<Playlist>> loaded_;
    std::optional<QString> loadError_;
    std::vector<Playlist> playlists_;
    std::vector<ServerConnectionRow> servers_;
    std::optional<qint64> selected_;
    QListView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* listNote_ = nullptr;
    ProgressRing* loading_ = nullptr;  // until the first list arrives
    QStackedWidget* side_ = nullptr;
    PlaylistPane* pane_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QLabel* sideNote_ = nullptr;
    BackgroundCalls calls_;
};

}  // namespace vlx
