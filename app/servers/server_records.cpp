#include "app/servers/server_records.h"

#include "app/core/json_number.h"
#include "app/core/json_values.h"

namespace vlx::servers {
namespace {

std::optional<QString> textOfRecord(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<qint64> numberOfRecord(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return jsonWholeNumber64(*found);
}

std::optional<int> smallNumberOfRecord(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return jsonWholeNumber<int>(*found);
}

template <class T>
void putIfPresent(Json& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = jsonOrNull(value);
}

}  // namespace

Json serverMediaItemToJson(const ServerMediaItem& item) {
    Json object = Json::object();
    putIfPresent(object, "filePath", item.filePath);
    object["title"] = item.title.toStdString();
    putIfPresent(object, "year", item.year);
    object["type"] = item.type.toStdString();
    putIfPresent(object, "tmdbId", item.tmdbId);
    putIfPresent(object, "tvdbId", item.tvdbId);
    putIfPresent(object, "showTmdbId", item.showTmdbId);
    putIfPresent(object, "showTvdbId", item.showTvdbId);
    putIfPresent(object, "imdbId", item.imdbId);
    putIfPresent(object, "posterUrl", item.posterUrl);
    putIfPresent(object, "backdropUrl", item.backdropUrl);
    putIfPresent(object, "season", item.season);
    putIfPresent(object, "episode", item.episode);
    putIfPresent(object, "episodeTitle", item.episodeTitle);
    putIfPresent(object, "showName", item.showName);
    putIfPresent(object, "resolution", item.resolution);
    putIfPresent(object, "fileSize", item.fileSize);
    putIfPresent(object, "serverGuid", item.serverGuid);
    object["serverType"] = item.serverType.toStdString();
    putIfPresent(object, "overview", item.overview);
    return object;
}

std::optional<ServerMediaItem> serverMediaItemFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto title = textOfRecord(object, "title");
    const auto type = textOfRecord(object, "type");
    const auto serverType = textOfRecord(object, "serverType");
    if (!title || !type || !serverType) return std::nullopt;
    ServerMediaItem item;
    item.filePath = textOfRecord(object, "filePath");
    item.title = *title;
    item.year = textOfRecord(object, "year");
    item.type = *type;
    item.tmdbId = numberOfRecord(object, "tmdbId");
    item.tvdbId = numberOfRecord(object, "tvdbId");
    item.showTmdbId = numberOfRecord(object, "showTmdbId");
    item.showTvdbId = numberOfRecord(object, "showTvdbId");
    item.imdbId = textOfRecord(object, "imdbId");
    item.posterUrl = textOfRecord(object, "posterUrl");
    item.backdropUrl = textOfRecord(object, "backdropUrl");
    item.season = smallNumberOfRecord(object, "season");
    item.episode = smallNumberOfRecord(object, "episode");
    item.episodeTitle = textOfRecord(object, "episodeTitle");
    item.showName = textOfRecord(object, "showName");
    item.resolution = textOfRecord(object, "resolution");
    item.fileSize = numberOfRecord(object, "fileSize");
    item.serverGuid = textOfRecord(object, "serverGuid");
    item.serverType = *serverType;
    item.overview = textOfRecord(object, "overview");
    return item;
}

QString serverActivityKindName(ServerActivityKind kind) {
    switch (kind) {
        case ServerActivityKind::libraryScan:
            return QStringLiteral("library_scan");
        case ServerActivityKind::metadataRefresh:
            return QStringLiteral("metadata_refresh");
        case ServerActivityKind::optimize:
            return QStringLiteral("optimize");
        case ServerActivityKind::other:
            return QStringLiteral("other");
    }
    return {};
}

QString serverLabel(const QString& serverType) {
    if (serverType == u"plex") return QStringLiteral("Plex");
    if (serverType == u"jellyfin") return QStringLiteral("Jellyfin");
    if (serverType == u"emby") return QStringLiteral("Emby");
    if (serverType == u"tautulli") return QStringLiteral("Tautulli");
    return serverType;
}

}  // namespace vlx::servers
