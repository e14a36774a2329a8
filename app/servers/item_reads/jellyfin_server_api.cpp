#include "app/servers/item_reads/media_server_apis.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace vlx {
namespace {

using servers::serverJsonObjects;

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

    ServerReply<std::vector<MediaServerLibrary>> getLibraries() const override {
        const auto document = getJson(QStringLiteral("/Library/MediaFolders"), {});
        if (!document) return tl::make_unexpected(document.error());
        std::vector<MediaServerLibrary> libraries;
        for (const Json* folder : serverJsonObjects(&*document, "Items")) {
            const QString collection = textOf(fieldOf(*folder, "CollectionType"));
            const QString id = trimmedTextOf(fieldOf(*folder, "Id"));
            const bool holdsVideo =
                collection.isEmpty() || collection == u"movies" || collection == u"tvshows" || collection == u"mixed";
            if (holdsVideo && !id.isEmpty()) libraries.push_back({id, trimmedTextOf(fieldOf(*folder, "Name"))});
        }
        return libraries;
    }

    // The series first (an episode names its series, whose ids it carries),
    // then the films and episodes.
    ServerReply<void> getLibraryItems(const QString& libraryId, const ServerLibraryPageSink& onPage) const override {
        std::map<QString, std::pair<Ids, QString>> seriesIds;  // id -> its ids and name
        const auto series = readPages(libraryId, QStringLiteral("Series"), QStringLiteral("ProviderIds"),
                                      [&](const std::vector<const Json*>& items, qint64) {
                                          servers::ServerStrictReads strict;
                                          for (const Json* item : items)
                                              seriesIds[trimmedTextOf(fieldOf(*item, "Id"))] = {
                                                  idsOf(*item, strict), trimmedTextOf(fieldOf(*item, "Name"))};
                                          return strictReply(strict, true);
                                      });
        if (!series) return series;
        return readPages(libraryId, QStringLiteral("Movie,Episode"), QStringLiteral("Path,ProviderIds"),
                         [&](const std::vector<const Json*>& items, qint64 total) {
                             servers::ServerStrictReads strict;
                             ServerLibraryPage page{{}, total};
                             for (const Json* item : items) {
                                 ServerLibraryItem read;
                                 read.id = trimmedTextOf(fieldOf(*item, "Id"));
                                 read.path = nonEmptyTextOf(fieldOf(*item, "Path"));
                                 read.title = trimmedTextOf(fieldOf(*item, "Name"));
                                 if (textOf(fieldOf(*item, "Type")) == u"Episode") {
                                     read.kind = ServerLibraryItem::Kind::tv;
                                     const auto owner = seriesIds.find(trimmedTextOf(fieldOf(*item, "SeriesId")));
                                     if (owner != seriesIds.end()) {
                                         std::tie(read.tmdbId, read.tvdbId) = owner->second.first;
                                         read.showTitle = owner->second.second;
                                     }
                                 } else {
                                     std::tie(read.tmdbId, read.tvdbId) = idsOf(*item, strict);
                                 }
                                 page.items.push_back(std::move(read));
                             }
                             return takePage(strict, page, onPage);
                         });
    }

private:
    using Ids = std::pair<std::optional<qint64>, std::optional<qint64>>;  // TMDB, TheTVDB

    // Reads the items of the types given below a library page by page; `take`
    // gets each page's items and the listing's total, and ends the reading
    // with false or fails it.
    template <class Take>
    ServerReply<void> readPages(const QString& libraryId, const QString& types, const QString& fields,
                                Take take) const {
        for (qint64 start = 0;;) {
            const auto document =
                getJson(QStringLiteral("/Items"), {{QStringLiteral("ParentId"), libraryId},
                                                   {QStringLiteral("Recursive"), QStringLiteral("true")},
                                                   {QStringLiteral("IncludeItemTypes"), types},
                                                   {QStringLiteral("Fields"), fields},
                                                   {QStringLiteral("StartIndex"), QString::number(start)},
                                                   {QStringLiteral("Limit"), QString::number(kServerLibraryPageSize)}});
            if (!document) return tl::make_unexpected(document.error());
            const std::vector<const Json*> items = serverJsonObjects(&*document, "Items");
            const qint64 total = std::max(wholeNumberOf(fieldOf(*document, "TotalRecordCount")).value_or(0),
                                          start + static_cast<qint64>(items.size()));
            const ServerReply<bool> more = take(items, total);
            if (!more) return tl::make_unexpected(more.error());
            if (!*more) return {};
            start += static_cast<qint64>(items.size());
            if (items.empty() || start >= total) return {};
        }
    }

    static Ids idsOf(const Json& item, servers::ServerStrictReads& strict) {
        const Json* providers = strict.map(item, "ProviderIds");
        if (!providers) return {};
        const auto positive = [](std::optional<qint64> id) { return id && *id > 0 ? id : std::nullopt; };
        return {positive(wholeNumberOf(fieldOf(*providers, "Tmdb"))),
                positive(wholeNumberOf(fieldOf(*providers, "Tvdb")))};
    }

    static ServerReply<std::vector<MediaServerItem>> itemsOf(const Json& document) {
        servers::ServerStrictReads strict;
        std::vector<MediaServerItem> items;
        for (const Json* item : serverJsonObjects(&document, "Items")) {
            MediaServerItem read;
            read.id = trimmedTextOf(fieldOf(*item, "Id"));
            read.title = nonEmptyTextOf(fieldOf(*item, "Name"));
            read.episodeNumber = strict.index(*item, "IndexNumber");
            read.episodeTitle = nonEmptyTextOf(fieldOf(*item, "EpisodeTitle"));
            read.summary = nonEmptyTextOf(fieldOf(*item, "Overview"));
            items.push_back(std::move(read));
        }
        return strictReply(strict, std::move(items));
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
