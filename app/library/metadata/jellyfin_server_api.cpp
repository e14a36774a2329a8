#include "app/library/metadata/media_server_apis.h"

namespace vlx {
namespace {

// Jellyfin and Emby: items under "Items" with PascalCase fields.
class JellyfinConnection final : public MediaServerConnection {
public:
    JellyfinConnection(JellyfinDialect dialect, const QUrl& address, const QString& token,
                       const ServerCertificateSettings& certificate, const HttpClient& http)
        : MediaServerConnection(dialect == JellyfinDialect::emby ? QStringLiteral("emby") : QStringLiteral("jellyfin"),
                                address, token, certificate, http) {}

    ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const override {
        const auto document =
            getJson(QStringLiteral("/Items"), {{QStringLiteral("searchTerm"), name},
                                               {QStringLiteral("IncludeItemTypes"), QStringLiteral("Series")},
                                               {QStringLiteral("Recursive"), QStringLiteral("true")}});
        if (!document) return tl::make_unexpected(document.error());
        return itemsOf(*document);
    }

    ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                              std::optional<int> season) const override {
        QueryItems query{{QStringLiteral("Fields"), QStringLiteral("Overview")}};
        if (season) query.append({QStringLiteral("season"), QString::number(*season)});
        const auto document = getJson(u"/Shows/" + encodedPathSegment(showId) + u"/Episodes", query);
        if (!document) return tl::make_unexpected(document.error());
        return itemsOf(*document);
    }

private:
    static std::vector<MediaServerItem> itemsOf(const Json& document) {
        std::vector<MediaServerItem> items;
        for (const Json* item : objectsUnder(&document, "Items")) {
            MediaServerItem read;
            read.id = trimmedTextOf(fieldOf(*item, "Id"));
            read.title = nonEmptyTextOf(fieldOf(*item, "Name"));
            read.episodeNumber = intFieldOf(*item, "IndexNumber");
            read.episodeTitle = nonEmptyTextOf(fieldOf(*item, "EpisodeTitle"));
            read.summary = nonEmptyTextOf(fieldOf(*item, "Overview"));
            items.push_back(std::move(read));
        }
        return items;
    }
};

}  // namespace

std::unique_ptr<MediaServerConnection> makeJellyfinConnection(JellyfinDialect dialect, const QUrl& address,
                                                              const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http) {
    return std::make_unique<JellyfinConnection>(dialect, address, token, certificate, http);
}

}  // namespace vlx
