/*
 * Finds episode titles and summaries by asking the saved media servers in turn until one has a
 * usable list. fetchEpisodeList reads the server rows, buildMetadataConnection turns a row and its
 * token into a connection, and episodeListOf searches for the show and reads its episodes. Two
 * kinds of miss stay apart on the way: an error, which is logged, and a plain "not here", which is
 * not. Both lead on to the next server.
 */
#include "app/library/metadata/server_episode_lists.h"

#include "app/core/secure_storage.h"
#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"

#include <QDebug>

namespace vlx {
namespace {

QString comparable(const std::optional<QString>& title) {
    return title.value_or(QString()).trimmed().toLower();
}

// The server's episode list for the show, or nothing when it does not know
// the show or has no numbered episodes for it.
ServerReply<std::optional<std::vector<ServerEpisodeEntry>>> episodeListOf(const MediaServerConnection& connection,
                                                                          const QString& showName,
                                                                          std::optional<int> season) {
    const auto shows = connection.searchShows(showName);
    if (!shows) return tl::make_unexpected(shows.error());
    const std::optional<MediaServerItem> show = pickBestShow(showName, *shows);
    // An item without an id cannot be asked for its episodes, so it counts as a show the server
    // does not know.
    if (!show || show->id.isEmpty()) return std::nullopt;
    const auto episodes = connection.getShowEpisodes(show->id, season);
    if (!episodes) return tl::make_unexpected(episodes.error());
    std::vector<ServerEpisodeEntry> entries;
    for (const MediaServerItem& item : *episodes) {
        if (!item.episodeNumber) continue;
        entries.push_back({*item.episodeNumber, item.episodeTitle.value_or(item.title.value_or(QString())),
                           item.summary.value_or(QString())});
    }
    // An empty list has to become nothing: fetchEpisodeList stops at the first list it gets, so
    // three items without a number would otherwise end the search before the next server is asked.
    if (entries.empty()) return std::nullopt;
    return entries;
}

}  // namespace

ServerTokenReader secureStoreTokens(std::shared_ptr<VlxSecureStorage> store) {
    // The reader shares ownership of the store, so it still works after the caller drops its own
    // pointer. The store must not be null, as each call dereferences it.
    return [store = std::move(store)](const QString& key) -> std::optional<QString> {
        auto secret = store->readSecret(key);
        if (!secret) {
            qWarning().noquote() << "[MetadataSource] Server token could not be read:" << secret.error().message;
            return std::nullopt;
        }
        return *secret;
    };
}

std::unique_ptr<MediaServerConnection> buildMetadataConnection(const ServerConnectionRow& row,
                                                               const ServerTokenReader& tokens,
                                                               const HttpClient& http) {
    static const QStringList known{QStringLiteral("plex"), QStringLiteral("jellyfin"), QStringLiteral("emby"),
                                   QStringLiteral("tautulli")};
    // Checked before the token is read, so a row of another type is logged even when it has no
    // token.
    if (!known.contains(row.serverType)) {
        qWarning().noquote() << "[MetadataSource] Unknown server type:" << row.serverType;
        return nullptr;
    }
    if (!row.tokenKey || row.tokenKey->isEmpty()) return nullptr;
    const std::optional<QString> token = tokens(*row.tokenKey);
    if (!token || token->isEmpty()) return nullptr;
    return createServerConnection(row.serverType, row.url, *token,
                                  ServerCertificateSettings{row.allowSelfSignedCert, row.pinnedCertSha256}, http);
}

std::optional<MediaServerItem> pickBestShow(const QString& showName, const std::vector<MediaServerItem>& shows) {
    if (shows.empty()) return std::nullopt;
    const QString target = showName.trimmed().toLower();
    for (const MediaServerItem& show : shows) {
        if (comparable(show.title) == target) return show;
    }
    for (const MediaServerItem& show : shows) {
        // An empty name is a prefix of any title, so it yields the first show here unless an
        // untitled one matched above.
        if (comparable(show.title).startsWith(target)) return show;
    }
    return shows.front();
}

MetadataSource::MetadataSource(LibraryDatabase& database, ServerTokenReader tokens, const HttpClient& http)
    : database_(database), tokens_(std::move(tokens)), http_(http) {}

std::optional<std::vector<ServerEpisodeEntry>> MetadataSource::fetchEpisodeList(const QString& showName,
                                                                                std::optional<int> season) const {
    // The rows are read in full before the first server is asked, so the network waits fall
    // outside the database call.
    const auto rows = database_.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        qWarning().noquote() << "[MetadataSource] Saved servers could not be read:" << rows.error().message;
        return std::nullopt;
    }
    for (const ServerConnectionRow& row : *rows) {
        const std::unique_ptr<MediaServerConnection> connection = buildMetadataConnection(row, tokens_, http_);
        if (!connection) continue;
        const auto list = episodeListOf(*connection, showName, season);
        if (!list) {
            qWarning().noquote() << QStringLiteral("[MetadataSource] fetchEpisodeList error (%1): %2")
                                        .arg(connection->describe(), list.error());
            continue;
        }
        // The reply succeeded, but the optional inside it may still be empty; only a filled one
        // ends the loop.
        if (*list) return *list;
    }
    return std::nullopt;
}

}  // namespace vlx
