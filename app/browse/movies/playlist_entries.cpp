/*
 * Builds playlist entries from library rows, words the notices shown after adding, and carries out
 * the add itself. The add runs wholly inside one session transaction: it looks the playlist up,
 * checks that its stored list can be read, merges the entries according to the mode and saves the
 * result. The added and skipped counts it returns are the numbers the notice functions take, so
 * together they account for each entry offered.
 */
#include "app/browse/movies/playlist_entries.h"

#include "app/core/quoted_text.h"
#include "app/db/db_session.h"
#include "app/db/queries/feature_queries.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

// A stored item list that is not a JSON array cannot be read: rewriting it
// with the new items would throw away everything it held. A blank one holds
// nothing.
bool itemsReadable(const QString& itemsJson) {
    // The parser rejects empty text, so a blank list has to be let through before it is reached.
    if (itemsJson.trimmed().isEmpty()) return true;
    // With exceptions switched off, malformed text gives a discarded value, for which is_array()
    // is false. Broken JSON and valid JSON of another shape, such as {}, are therefore refused
    // alike.
    return nlohmann::json::parse(itemsJson.toStdString(), nullptr, false).is_array();
}

}  // namespace

PlaylistItem moviePlaylistEntry(const LibraryMovie& movie, const QString& displayTitle) {
    PlaylistItem item;
    item.type = QStringLiteral("movie");
    item.id = movie.id;
    item.title = displayTitle;
    return item;
}

PlaylistItem episodePlaylistEntry(const LibraryEpisode& episode, const QString& title) {
    PlaylistItem item;
    item.type = QStringLiteral("episode");
    item.id = episode.id;
    item.title = title;
    return item;
}

QString playlistItemCountText(qint64 count) {
    return QStringLiteral("%1 items").arg(count);
}

PlaylistPickerEntry playlistPickerEntry(const Playlist& playlist) {
    return {playlist.id, playlist.name, playlistItemCountText(playlist.itemCount)};
}

QString noPlaylistsNotice() {
    return QStringLiteral("No playlists. Create one in the Playlists tab first.");
}

QString addedToPlaylistNotice(const QString& playlistName) {
    return QStringLiteral("Added to ") + quoted(playlistName);
}

QString bulkAddedToPlaylistNotice(const QString& playlistName, int added, int skipped) {
    if (added == 0) {
        if (skipped == 1) return QStringLiteral("Already in ") + quoted(playlistName);
        return QStringLiteral("All %1 already in ").arg(skipped) + quoted(playlistName);
    }
    QString text = QStringLiteral("Added %1 to ").arg(added) + quoted(playlistName);
    if (skipped > 0) text += QStringLiteral(" (%1 already there)").arg(skipped);
    return text;
}

QString episodesAddedToPlaylistNotice(const QString& playlistName, int added, int skipped) {
    // Catching zero here keeps the singular "Already in" wording of the bulk notice out of reach,
    // so one skipped episode reads "All 1 already in".
    if (added == 0) return QStringLiteral("All %1 already in ").arg(skipped) + quoted(playlistName);
    return bulkAddedToPlaylistNotice(playlistName, added, skipped);
}

DbResult<PlaylistAddOutcome> addEntriesToPlaylist(DbSession& session, qint64 playlistId,
                                                  const std::vector<PlaylistItem>& entries, PlaylistAddMode mode,
                                                  const QDateTime& now) {
    return session.transaction([&]() -> DbResult<PlaylistAddOutcome> {
        auto found = playlistById(session, playlistId);
        if (!found) return tl::make_unexpected(found.error());
        // Two layers are checked: the result tells whether the query worked, the optional inside
        // it whether the row exists.
        if (!*found) {
            return dbFailure(DbError::Kind::RefusedWrite,
                             QStringLiteral("That playlist no longer exists; nothing was added."));
        }
        Playlist playlist = std::move(**found);
        // Checked before the mode is looked at, because both branches replace the stored list.
        if (!itemsReadable(playlist.itemsJson)) {
            return dbFailure(DbError::Kind::RefusedWrite,
                             QStringLiteral("This playlist could not be read, so nothing was added"));
        }
        PlaylistAddOutcome outcome{playlist.name, 0, 0};
        if (mode == PlaylistAddMode::appendAll) {
            std::vector<PlaylistItem> items = readPlaylistItems(playlist.itemsJson);
            items.insert(items.end(), entries.begin(), entries.end());
            setPlaylistItems(playlist, items, now);
            outcome.added = static_cast<int>(entries.size());
        } else {
            outcome.added = addPlaylistItems(playlist, entries, now);
            // Whatever was not added counts as skipped: 3 entries offered and 2 added gives 1
            // skipped.
            outcome.skipped = static_cast<int>(entries.size()) - outcome.added;
        }
        // The changes so far touched a local copy, so returning here leaves the stored row as it
        // was. An empty `entries` ends here in both modes.
        if (outcome.added == 0) return outcome;
        auto saved = savePlaylist(session, playlist);
        if (!saved) return tl::make_unexpected(saved.error());
        return outcome;
    });
}

}  // namespace vlx
