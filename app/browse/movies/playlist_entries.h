#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/playlists.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

class DbSession;

// The playlist entry of a film: kind "movie", its row id and the title the
// page shows for it.
PlaylistItem moviePlaylistEntry(const LibraryMovie& movie, const QString& displayTitle);
// The playlist entry of an episode: kind "episode", its row id and its title.
PlaylistItem episodePlaylistEntry(const LibraryEpisode& episode, const QString& title);

// "0 items", "1 items", "2 items": the picker counts without a singular form.
QString playlistItemCountText(qint64 count);

// One playlist as the picker lists it: its name over its item count.
struct PlaylistPickerEntry {
    qint64 playlistId = 0;
    QString title;
    QString subtitle;

    bool operator==(const PlaylistPickerEntry&) const = default;
};
PlaylistPickerEntry playlistPickerEntry(const Playlist& playlist);

// What the user is told when there is no playlist to add to.
QString noPlaylistsNotice();
// After one film was added: Added to "Name".
QString addedToPlaylistNotice(const QString& playlistName);
// After several films were offered to a playlist that already held some:
// Added 2 to "Name" (1 already there), or All 3 already in "Name"
// (Already in "Name" for a single film).
QString bulkAddedToPlaylistNotice(const QString& playlistName, int added, int skipped);
// After selected episodes were offered: Added 2 to "Name" (1 already there),
// or, with none added, All 3 already in "Name" (also for one episode).
QString episodesAddedToPlaylistNotice(const QString& playlistName, int added, int skipped);

// Whether an entry the playlist already holds is added again: one film added
// on its own is appended as asked; a bulk add leaves out the ones there.
enum class PlaylistAddMode { appendAll, skipPresent };

struct PlaylistAddOutcome {
    QString playlistName;
    int added = 0;
    int skipped = 0;
};

// Adds `entries` to the playlist with this id, read again inside the
// transaction so that entries added meanwhile elsewhere are kept. Stores the
// items, their count and `now` only when something was added. Fails with a
// sentence, writing nothing, when the playlist no longer exists or its stored
// items cannot be read.
DbResult<PlaylistAddOutcome> addEntriesToPlaylist(DbSession& session, qint64 playlistId,
                                                  const std::vector<PlaylistItem>& entries, PlaylistAddMode mode,
                                                  const QDateTime& now);

}  // namespace vlx
