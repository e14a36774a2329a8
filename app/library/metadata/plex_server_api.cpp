#include "app/library/metadata/media_server_apis.h"

namespace vlx {
namespace {

// Plex Media Server: JSON answers under "MediaContainer".
class PlexConnection final : public MediaServerConnection {
public:
    PlexConnection(const QUrl& address, const QString& token, const ServerCertificateSettings& certificate,
                   const HttpClient& http)
        : MediaServerConnection(QStringLiteral("plex"), address, token, certificate, http) {}

    ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const override {
        const auto document = getJson(QStringLiteral("/hubs/search"), {{QStringLiteral("query"), name}});
        if (!document) return tl::make_unexpected(document.error());
        std::vector<MediaServerItem> shows;
        const Json* container = fieldOf(*document, "MediaContainer");
        for (const Json* hub : objectsUnder(container, "Hub")) {
            for (const Json* item : objectsUnder(hub, "Metadata")) {
                if (textOf(fieldOf(*item, "type")) == u"show") shows.push_back(itemOf(*item));
            }
        }
        return shows;
    }

    ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                              std::optional<int> season) const override {
        const auto document = getJson(u"/library/metadata/" + encodedPathSegment(showId) + u"/allLeaves", {});
        if (!document) return tl::make_unexpected(document.error());
        std::vector<MediaServerItem> episodes;
        for (const Json* item : objectsUnder(fieldOf(*document, "MediaContainer"), "Metadata")) {
            if (season && intFieldOf(*item, "parentIndex") != season) continue;
            episodes.push_back(itemOf(*item));
        }
        return episodes;
    }

private:
    static MediaServerItem itemOf(const Json& item) {
        MediaServerItem read;
        read.id = trimmedTextOf(fieldOf(item, "ratingKey"));
        read.title = nonEmptyTextOf(fieldOf(item, "title"));
        read.episodeNumber = intFieldOf(item, "index");
        read.summary = nonEmptyTextOf(fieldOf(item, "summary"));
        return read;
    }
};

}  // namespace

std::unique_ptr<MediaServerConnection> makePlexConnection(const QUrl& address, const QString& token,
                                                          const ServerCertificateSettings& certificate,
                                                          const HttpClient& http) {
    return std::make_unique<PlexConnection>(address, token, certificate, http);
}

}  // namespace vlx
