#include "app/servers/item_reads/media_server_apis.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace vlx {
namespace {

using servers::serverJsonObjects;

// Plex Media Server: JSON answers under "MediaContainer".
class PlexConnection final : public MediaServerConnection {
public:
    PlexConnection(const QUrl& address, const QString& token, const ServerCertificateSettings& certificate,
                   const HttpClient& http)
        : MediaServerConnection(QStringLiteral("plex"), address, token, certificate, http) {}

    ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const override {
        const auto document = getJson(QStringLiteral("/hubs/search"), {{QStringLiteral("query"), name}});
        if (!document) return tl::make_unexpected(document.error());
        servers::ServerStrictReads strict;
        std::vector<MediaServerItem> shows;
        const Json* container = fieldOf(*document, "MediaContainer");
        for (const Json* hub : serverJsonObjects(container, "Hub")) {
            for (const Json* item : serverJsonObjects(hub, "Metadata")) {
                if (textOf(fieldOf(*item, "type")) == u"show") shows.push_back(itemOf(*item, strict));
            }
        }
        return strictReply(strict, std::move(shows));
    }

    ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                              std::optional<int> season) const override {
        const auto document = getJson(u"/library/metadata/" + encodedPathSegment(showId) + u"/allLeaves", {});
        if (!document) return tl::make_unexpected(document.error());
        servers::ServerStrictReads strict;
        std::vector<MediaServerItem> episodes;
        for (const Json* item : serverJsonObjects(fieldOf(*document, "MediaContainer"), "Metadata")) {
            const std::optional<int> itemSeason = strict.index(*item, "parentIndex");
            MediaServerItem read = itemOf(*item, strict);
            if (!season || itemSeason == season) episodes.push_back(std::move(read));
        }
        return strictReply(strict, std::move(episodes));
    }

    ServerReply<std::vector<MediaServerLibrary>> getLibraries() const override {
        const auto document = getJson(QStringLiteral("/library/sections"), {});
        if (!document) return tl::make_unexpected(document.error());
        std::vector<MediaServerLibrary> libraries;
        for (const Json* section : serverJsonObjects(fieldOf(*document, "MediaContainer"), "Directory")) {
            const QString type = textOf(fieldOf(*section, "type"));
            const QString key = trimmedTextOf(fieldOf(*section, "key"));
            if ((type == u"movie" || type == u"show") && !key.isEmpty())
                libraries.push_back({key, trimmedTextOf(fieldOf(*section, "title"))});
        }
        return libraries;
    }

    // A show section lists its shows first (for their ids), then its episodes;
    // a film section its films.
    ServerReply<void> getLibraryItems(const QString& libraryId, const ServerLibraryPageSink& onPage) const override {
        const QString path = u"/library/sections/" + encodedPathSegment(libraryId) + u"/all";
        std::map<QString, std::pair<Ids, QString>> showIds;  // rating key -> its ids and title
        bool showSection = false;
        const auto shows = readPages(path, kShowType, [&](const std::vector<const Json*>& items, qint64) {
            servers::ServerStrictReads strict;
            for (const Json* item : items)
                showIds[trimmedTextOf(fieldOf(*item, "ratingKey"))] = {idsOf(*item, strict),
                                                                       trimmedTextOf(fieldOf(*item, "title"))};
            showSection = showSection || !items.empty();
            return strictReply(strict, true);
        });
        if (!shows) return shows;
        if (showSection) {
            return readPages(path, kEpisodeType, [&](const std::vector<const Json*>& items, qint64 total) {
                servers::ServerStrictReads strict;
                ServerLibraryPage page{{}, total};
                for (const Json* item : items) {
                    ServerLibraryItem read = fileItemOf(*item, ServerLibraryItem::Kind::tv, strict);
                    const auto show = showIds.find(trimmedTextOf(fieldOf(*item, "grandparentRatingKey")));
                    if (show != showIds.end()) {
                        std::tie(read.tmdbId, read.tvdbId) = show->second.first;
                        read.showTitle = show->second.second;
                    }
                    page.items.push_back(std::move(read));
                }
                return takePage(strict, page, onPage);
            });
        }
        return readPages(path, kMovieType, [&](const std::vector<const Json*>& items, qint64 total) {
            servers::ServerStrictReads strict;
            ServerLibraryPage page{{}, total};
            for (const Json* item : items) {
                ServerLibraryItem read = fileItemOf(*item, ServerLibraryItem::Kind::movie, strict);
                std::tie(read.tmdbId, read.tvdbId) = idsOf(*item, strict);
                page.items.push_back(std::move(read));
            }
            return takePage(strict, page, onPage);
        });
    }

private:
    using Ids = std::pair<std::optional<qint64>, std::optional<qint64>>;  // TMDB, TheTVDB
    // Plex's metadata types.
    static constexpr int kMovieType = 1;
    static constexpr int kShowType = 2;
    static constexpr int kEpisodeType = 4;

    // Reads the items of one type page by page; `take` gets each page's items
    // and the listing's total size, and ends the reading with false or fails
    // it.
    template <class Take>
    ServerReply<void> readPages(const QString& path, int type, Take take) const {
        for (qint64 start = 0;;) {
            const auto document =
                getJson(path, {{QStringLiteral("type"), QString::number(type)},
                               {QStringLiteral("includeGuids"), QStringLiteral("1")},
                               {QStringLiteral("X-Plex-Container-Start"), QString::number(start)},
                               {QStringLiteral("X-Plex-Container-Size"), QString::number(kServerLibraryPageSize)}});
            if (!document) return tl::make_unexpected(document.error());
            const Json* container = fieldOf(*document, "MediaContainer");
            const std::vector<const Json*> items = serverJsonObjects(container, "Metadata");
            const qint64 total =
                std::max<qint64>(container ? wholeNumberOf(fieldOf(*container, "totalSize")).value_or(0) : 0,
                                 start + static_cast<qint64>(items.size()));
            const ServerReply<bool> more = take(items, total);
            if (!more) return tl::make_unexpected(more.error());
            if (!*more) return {};
            start += static_cast<qint64>(items.size());
            if (items.empty() || start >= total) return {};
        }
    }

    // The ids of "Guid" entries such as "tmdb://603" and "tvdb://81189".
    static Ids idsOf(const Json& item, servers::ServerStrictReads& strict) {
        Ids ids;
        for (const Json* guid : serverJsonObjects(strict.list(item, "Guid"))) {
            const QString id = trimmedTextOf(fieldOf(*guid, "id"));
            const auto number = [&](QStringView prefix) -> std::optional<qint64> {
                bool ok = false;
                const qint64 value = id.mid(prefix.size()).toLongLong(&ok);
                return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
            };
            if (id.startsWith(u"tmdb://")) ids.first = number(u"tmdb://");
            if (id.startsWith(u"tvdb://")) ids.second = number(u"tvdb://");
        }
        return ids;
    }

    // The item with the file of its first media part.
    static ServerLibraryItem fileItemOf(const Json& item, ServerLibraryItem::Kind kind,
                                        servers::ServerStrictReads& strict) {
        ServerLibraryItem read;
        read.id = trimmedTextOf(fieldOf(item, "ratingKey"));
        read.title = trimmedTextOf(fieldOf(item, "title"));
        read.kind = kind;
        for (const Json* media : serverJsonObjects(strict.list(item, "Media"))) {
            for (const Json* part : serverJsonObjects(strict.list(*media, "Part"))) {
                read.path = nonEmptyTextOf(fieldOf(*part, "file"));
                if (read.path) return read;
            }
        }
        return read;
    }

    static MediaServerItem itemOf(const Json& item, servers::ServerStrictReads& strict) {
        MediaServerItem read;
        read.id = trimmedTextOf(fieldOf(item, "ratingKey"));
        read.title = nonEmptyTextOf(fieldOf(item, "title"));
        read.episodeNumber = strict.index(item, "index");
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
