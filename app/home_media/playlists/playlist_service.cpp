/*
 * Changes stored playlists and turns their items into file paths. Moves and removals share one
 * path: `changeItems` reads the row, decodes its items strictly, lets a callback build the new
 * list and saves it, all in one transaction. Recording a server copy follows the same
 * read-then-save pattern but leaves the items alone. Strict decoding guards both directions, since
 * items that cannot be read are neither rewritten nor resolved to paths. The clock is read before
 * the database is entered, so one time serves the whole change.
 */
#include "app/home_media/playlists/playlist_service.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/feature_queries.h"

#include <algorithm>

namespace vlx {
namespace {

bool textOrAbsent(const Json& item, const char* key) {
    const auto found = item.find(key);
    return found == item.end() || found->is_null() || found->is_string();
}

// A number with a fraction part, such as 3.0, is refused here, as is a number written as text.
bool wholeOrAbsent(const Json& item, const char* key) {
    const auto found = item.find(key);
    return found == item.end() || found->is_null() || found->is_number_integer();
}

// The file path of one item's row, or nothing.
DbResult<std::optional<QString>> pathOfItem(DbSession& session, const PlaylistItem& item) {
    // A table name cannot be bound as a query parameter, so it is picked from three fixed names;
    // the item's own type text never enters the SQL.
    QByteArray table;
    if (item.type == u"episode") table = "library_episodes";
    else if (item.type == u"movie") table = "library_movies";
    else if (item.type == u"media") table = "library_media_items";
    else return std::optional<QString>();
    const auto value = session.queryValue("SELECT file_path FROM " + table + " WHERE id = ?", {item.id});
    if (!value) return tl::make_unexpected(value.error());
    // A missing row and a path that is not text both mean "no path", not an error, so the caller
    // can skip the item.
    if (!*value || !std::holds_alternative<QString>(**value)) return std::optional<QString>();
    return std::optional<QString>(std::get<QString>(**value));
}

}  // namespace

std::optional<std::vector<PlaylistItem>> decodePlaylistItemsStrictly(const QString& itemsJson) {
    // With exceptions turned off, broken JSON gives a discarded value. That is no array, so it
    // ends in the same refusal as a valid non-list; "[]" passes as an empty list.
    const Json list = Json::parse(itemsJson.toStdString(), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    for (const Json& item : list) {
        // The object test has to stand: `find` on a number or text reports the key as absent, so a
        // list like [5] would pass the three key checks.
        if (!item.is_object() || !textOrAbsent(item, "type") || !wholeOrAbsent(item, "id") ||
            !textOrAbsent(item, "title"))
            return std::nullopt;
    }
    return readPlaylistItems(itemsJson);
}

std::vector<PlaylistItem> moveItem(std::vector<PlaylistItem> items, int from, int to) {
    const int count = static_cast<int>(items.size());
    // A bad `from` returns the list as it came; a caller that must tell this from a move has to
    // check the index itself.
    if (from < 0 || from >= count) return items;
    PlaylistItem moving = items[static_cast<size_t>(from)];
    items.erase(items.begin() + from);
    // Taking the item out shifts everything behind it down by one, hence `to - 1` for a move
    // towards the end. In A B C D, moving 0 to 3 lands at 2 and gives B C A D; moving 3 to 1 lands
    // at 1 and gives A D B C. `count` is the size before the removal, so `count - 1` is the append
    // position.
    const int landing = std::clamp(from < to ? to - 1 : to, 0, count - 1);
    items.insert(items.begin() + landing, std::move(moving));
    return items;
}

std::optional<PlaylistServerLink> findServerLink(const Playlist& playlist, qint64 connectionId,
                                                 const QString& serverType) {
    const std::vector<PlaylistServerLink> links = readPlaylistServerLinks(playlist);
    // All links are searched for the exact connection before any looser match is tried, whatever
    // their order.
    for (const PlaylistServerLink& link : links) {
        if (link.connId == connectionId) return link;
    }
    for (const PlaylistServerLink& link : links) {
        // A link that names another connection is passed over even when the type fits. For
        // connection 7 and "plex", a link of connection 5 is no match, while a plex link without a
        // connection is.
        if (link.type == serverType && !link.connId) return link;
    }
    return std::nullopt;
}

PlaylistService::PlaylistService(std::shared_ptr<LibraryDatabase> database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

DbResult<Playlist> PlaylistService::createPlaylist(const QString& mediaType, const QString& name) {
    Playlist playlist;
    playlist.name = name.trimmed();
    // The name is tested after trimming, so one made of spaces is refused before anything is
    // written.
    if (playlist.name.isEmpty()) return dbFailure(DbError::Kind::RefusedWrite, QStringLiteral("A playlist needs a name."));
    playlist.mediaType = mediaType;
    playlist.createdAt = clock_.now();
    playlist.lastModified = playlist.createdAt;
    const auto saved = savePlaylist(*database_, playlist);
    if (!saved) return tl::make_unexpected(saved.error());
    return playlist;
}

// `change` gets the decoded items and returns the new list, or nothing to leave the row as it is.
// False covers a missing playlist, unreadable items and a declined change; database failures come
// back as errors. The template is defined in this source file, so its callers have to stay here
// too.
template <class Change>
DbResult<bool> PlaylistService::changeItems(qint64 playlistId, Change change) {
    const QDateTime now = clock_.now();
    return database_->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<bool> {
            auto row = playlistById(session, playlistId);
            if (!row) return tl::make_unexpected(row.error());
            if (!*row) return false;
            const auto items = decodePlaylistItemsStrictly((*row)->itemsJson);
            if (!items) return false;
            std::optional<std::vector<PlaylistItem>> changed = change(*items);
            if (!changed) return false;
            // The copy starts from the row just read in this transaction, so columns other than
            // those set next keep their current values.
            Playlist playlist = **row;
            setPlaylistItems(playlist, *changed, now);
            const auto saved = savePlaylist(session, playlist);
            if (!saved) return tl::make_unexpected(saved.error());
            return true;
        });
    });
}

DbResult<bool> PlaylistService::movePlaylistItem(qint64 playlistId, int from, int to) {
    return changeItems(playlistId, [from, to](const std::vector<PlaylistItem>& items) {
        // Checked here because `moveItem` answers a bad `from` with the unchanged list, which
        // would be saved and reported as true. `to` needs no check, as it is clamped. A move onto
        // its own place, such as 1 to 2, is still saved.
        if (from < 0 || from >= static_cast<int>(items.size())) return std::optional<std::vector<PlaylistItem>>();
        return std::optional(moveItem(items, from, to));
    });
}

DbResult<bool> PlaylistService::removePlaylistItem(qint64 playlistId, int index) {
    // Taken by value, so the erase works on a private copy of the list.
    return changeItems(playlistId, [index](std::vector<PlaylistItem> items) {
        if (index < 0 || index >= static_cast<int>(items.size())) return std::optional<std::vector<PlaylistItem>>();
        items.erase(items.begin() + index);
        return std::optional(std::move(items));
    });
}

DbResult<void> PlaylistService::deletePlaylist(qint64 playlistId) {
    return database_->run([playlistId](DbSession& session) -> DbResult<void> {
        // The qualifier is needed: inside the class the plain name finds this member and hides the
        // free function.
        const auto deleted = vlx::deletePlaylist(session, playlistId);
        if (!deleted) return tl::make_unexpected(deleted.error());
        return {};
    });
}

DbResult<QStringList> PlaylistService::playlistFilePaths(const Playlist& playlist) {
    const auto items = decodePlaylistItemsStrictly(playlist.itemsJson);
    // Unreadable items give an empty list and not an error; `PlaylistPusher` refuses to push such
    // a list.
    if (!items) return QStringList();
    return database_->run([&](DbSession& session) -> DbResult<QStringList> {
        QStringList paths;
        for (const PlaylistItem& item : *items) {
            const auto path = pathOfItem(session, item);
            // One failed lookup gives up the whole list, so a caller never takes a shortened list
            // for the full one. An item listed twice yields its path twice.
            if (!path) return tl::make_unexpected(path.error());
            if (*path) paths << **path;
        }
        return paths;
    });
}

DbResult<void> PlaylistService::recordServerCopy(qint64 playlistId, const PlaylistServerLink& link) {
    const QDateTime now = clock_.now();
    return database_->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            // The row is read afresh because a push over the network may lie between the caller's
            // copy and now; saving that older copy would undo edits made meanwhile.
            auto row = playlistById(session, playlistId);
            if (!row) return tl::make_unexpected(row.error());
            // A playlist deleted during the push has nothing left to record, which counts as
            // success.
            if (!*row) return {};
            Playlist playlist = **row;
            recordPlaylistPush(playlist, link);
            playlist.lastModified = now;
            const auto saved = savePlaylist(session, playlist);
            if (!saved) return tl::make_unexpected(saved.error());
            return {};
        });
    });
}

}  // namespace vlx
