#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/playlists.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;

// The playlist's items when every entry of `items_json` is a well-formed item
// ("type" a text, "id" a whole number, "title" a text, each may be absent or
// null); nothing when any entry is not, so that a list that cannot be read is
// never rewritten as if it were empty.
std::optional<std::vector<PlaylistItem>> decodePlaylistItemsStrictly(const QString& itemsJson);

// Where a moved item lands: from < to counts `to` before the item is taken
// out (a drag-and-drop list's drop position), clamped to the list.
std::vector<PlaylistItem> moveItem(std::vector<PlaylistItem> items, int from, int to);

// The server copy to refill for a push to this connection: the link of this
// connection, else a link of the server type that names no connection; none
// when the playlist has neither.
std::optional<PlaylistServerLink> findServerLink(const Playlist& playlist, qint64 connectionId,
                                                 const QString& serverType);

// The user's playlists and their items. Every change reads the row again in
// one transaction and writes only what it changes, so changes made meanwhile
// elsewhere (an add, a push's link) are kept. Blocking (database): call it off
// the UI thread.
class PlaylistService {
public:
    PlaylistService(std::shared_ptr<LibraryDatabase> database, const Clock& clock);

    // A new empty playlist of the trimmed name; refused with a sentence when
    // the name is empty or another playlist holds it.
    DbResult<Playlist> createPlaylist(const QString& mediaType, const QString& name);
    // Moves or removes one item; an index outside the list, a playlist that is
    // gone or one whose items cannot be read changes nothing (false).
    DbResult<bool> movePlaylistItem(qint64 playlistId, int from, int to);
    DbResult<bool> removePlaylistItem(qint64 playlistId, int index);
    DbResult<void> deletePlaylist(qint64 playlistId);
    // The file paths of the items, in order: episodes, films and Home media
    // rows by id; an item whose row is gone, or of another type, is left out.
    DbResult<QStringList> playlistFilePaths(const Playlist& playlist);
    // Records that the server copy `link` now mirrors the playlist: only the
    // link columns and the modification time of the stored row change.
    DbResult<void> recordServerCopy(qint64 playlistId, const PlaylistServerLink& link);

private:
    template <class Change>
    DbResult<bool> changeItems(qint64 playlistId, Change change);

    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
};

}  // namespace vlx
