#include "app/identify/metadata/server_episode_lists.h"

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
    if (!show || show->id.isEmpty()) return std::nullopt;
    const auto episodes = connection.getShowEpisodes(show->id, season);
    if (!episodes) return tl::make_unexpected(episodes.error());
    std::vector<ServerEpisodeEntry> entries;
    for (const MediaServerItem& item : *episodes) {
        if (!item.episodeNumber) continue;
        entries.push_back({*item.episodeNumber, item.episodeTitle.value_or(item.title.value_or(QString())),
                           item.summary.value_or(QString())});
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}

}  // namespace

std::optional<MediaServerItem> pickBestShow(const QString& showName, const std::vector<MediaServerItem>& shows) {
    if (shows.empty()) return std::nullopt;
    const QString target = showName.trimmed().toLower();
    for (const MediaServerItem& show : shows) {
        if (comparable(show.title) == target) return show;
    }
    for (const MediaServerItem& show : shows) {
        if (comparable(show.title).startsWith(target)) return show;
    }
    return shows.front();
}

MetadataSource::MetadataSource(LibraryDatabase& database, SecretReader secrets, const HttpClient& http)
    : database_(database), secrets_(std::move(secrets)), http_(http) {}

std::optional<std::vector<ServerEpisodeEntry>> MetadataSource::fetchEpisodeList(const QString& showName,
                                                                                std::optional<int> season) const {
    const auto rows = database_.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        qWarning().noquote() << "[MetadataSource] Saved servers could not be read:" << rows.error().message;
        return std::nullopt;
    }
    for (const ServerConnectionRow& row : *rows) {
        if (!isMediaServerType(row.serverType)) {
            qWarning().noquote() << "[MetadataSource] Unknown server type:" << row.serverType;
            continue;
        }
        const auto connection = connectionForRow(row, secrets_, http_);
        if (!connection) {
            qWarning().noquote() << "[MetadataSource] Server token could not be read:" << connection.error();
            continue;
        }
        if (!*connection) continue;
        const auto list = episodeListOf(**connection, showName, season);
        if (!list) {
            qWarning().noquote() << QStringLiteral("[MetadataSource] fetchEpisodeList error (%1): %2")
                                        .arg((*connection)->describe(), list.error());
            continue;
        }
        if (*list) return *list;
    }
    return std::nullopt;
}

}  // namespace vlx
