#include "app/servers/plex_connection.h"

#include "app/core/json_number.h"
#include "app/servers/server_json.h"

#include <QDebug>

#include <algorithm>

namespace vlx::servers {
namespace {

constexpr int kPlexPageSize = 500;
constexpr int kPlexMaxPages = 1000;

Result<const Json*, ServerRequestError> requiredContainer(const ServerAnswer& answer) {
    const Json* container = plexMediaContainer(answer);
    if (!container) return tl::make_unexpected(serverFormatError(QStringLiteral("answer has no MediaContainer")));
    return container;
}

QString itemPath(const QString& itemKey) {
    return u"/library/metadata/" + QString::fromLatin1(QUrl::toPercentEncoding(itemKey));
}

}  // namespace

const Json* plexMediaContainer(const ServerAnswer& answer) {
    const Json* container = answer.json ? serverJsonMember(&*answer.json, "MediaContainer") : nullptr;
    return container && container->is_object() ? container : nullptr;
}

PlexConnection::PlexConnection(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate)
    : token_(token), request_(plexRequest(baseAddress, token, std::move(certificate))) {}

std::optional<QByteArray> PlexConnection::fetchBytes(const QString& address) const {
    auto bytes = request_.fetchBytes(address);
    if (!bytes) {
        logServerFailure("PlexConnection", "fetchBytes", bytes.error().detail);
        return std::nullopt;
    }
    return *bytes;
}

Result<std::vector<Json>, ServerRequestError> PlexConnection::plexFetchAllPages(const QString& path,
                                                                            const ServerQuery& query) const {
    std::vector<Json> entries;
    qint64 start = 0;
    for (int page = 0; page < kPlexMaxPages; ++page) {
        ServerQuery paged = query;
        paged[QStringLiteral("X-Plex-Container-Start")] = QString::number(start);
        paged[QStringLiteral("X-Plex-Container-Size")] = QString::number(kPlexPageSize);
        const auto answer = request_.get(path, paged);
        if (!answer) return tl::make_unexpected(answer.error());
        const auto container = requiredContainer(*answer);
        if (!container) return tl::make_unexpected(container.error());
        const std::vector<const Json*> pageEntries = serverJsonObjects(*container, "Metadata");
        if (pageEntries.empty()) break;
        for (const Json* entry : pageEntries) entries.push_back(*entry);
        if (pageEntries.size() < static_cast<size_t>(kPlexPageSize)) break;
        start += static_cast<qint64>(pageEntries.size());
        const auto total = (*container)->find("totalSize");
        if (total != (*container)->end()) {
            const std::optional<qint64> size = jsonWholeNumber64(*total, JsonFraction::dropped);
            if (size && start >= *size) break;
        }
    }
    return entries;
}

std::vector<ServerMediaItem> PlexConnection::searchShows(const QString& text) const {
    std::vector<ServerMediaItem> shows;
    const auto answer = request_.get(QStringLiteral("/search"), {{QStringLiteral("query"), text},
                                                                 {QStringLiteral("type"), QStringLiteral("2")},
                                                                 {QStringLiteral("limit"), QStringLiteral("20")}});
    if (!answer) {
        logServerFailure("PlexConnection", "searchShows", answer.error().detail);
        return shows;
    }
    const QString base = request_.baseAddress().toString();
    for (const Json* entry : serverJsonObjects(plexMediaContainer(*answer), "Metadata")) {
        auto show = plexItemReader(*entry, base);
        if (!show) {
            logServerFailure("PlexConnection", "searchShows", show.error().detail);
            return {};
        }
        shows.push_back(std::move(*show));
    }
    return shows;
}

ServerRead<std::vector<ServerLibrary>> PlexConnection::getLibraries() const {
    const auto answer = request_.get(QStringLiteral("/library/sections"));
    if (!answer) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::libraryList, answer.error()));
    const auto container = requiredContainer(*answer);
    if (!container)
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::libraryList, container.error()));
    std::vector<ServerLibrary> libraries;
    for (const Json* entry : serverJsonObjects(*container, "Directory")) libraries.push_back(plexLibraryReader(*entry));
    return libraries;
}

ServerRead<std::vector<ServerMediaItem>> PlexConnection::getLibraryItems(const QString& libraryKey) const {
    const QString path = u"/library/sections/" + QString::fromLatin1(QUrl::toPercentEncoding(libraryKey)) + u"/all";
    auto entries = plexFetchAllPages(path, {{QStringLiteral("includeGuids"), QStringLiteral("1")}});
    if (!entries) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, entries.error()));
    const bool shows = std::any_of(entries->begin(), entries->end(), [](const Json& entry) {
        const auto type = serverJsonText(&entry, "type");
        return type == u"show" || type == u"season";
    });
    if (shows) {
        entries = plexFetchAllPages(path, {{QStringLiteral("type"), QStringLiteral("4")},
                                       {QStringLiteral("includeGuids"), QStringLiteral("1")}});
        if (!entries) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, entries.error()));
    }
    std::vector<ServerMediaItem> items;
    const QString base = request_.baseAddress().toString();
    for (const Json& entry : *entries) {
        auto item = plexItemReader(entry, base);
        if (!item) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, item.error()));
        items.push_back(std::move(*item));
    }
    return items;
}

bool PlexConnection::testConnection() {
    setLastError(std::nullopt);
    const auto answer = request_.get(QStringLiteral("/library/sections"));
    if (!answer) {
        const ServerRequestError& error = answer.error();
        qWarning().noquote() << u"[PlexConnection] testConnection rejected: status=" +
                                    (error.status ? QString::number(error.status) : QStringLiteral("null"));
        setLastError(error);
        return false;
    }
    if (answer->status != 200) {
        setLastError(serverFormatError(QStringLiteral("Unexpected HTTP %1 from server").arg(answer->status)));
        return false;
    }
    if (!plexMediaContainer(*answer)) {
        setLastError(serverFormatError(QStringLiteral("Server replied but not with a Plex response")));
        return false;
    }
    return true;
}

ServerRead<std::vector<ServerMediaItem>> PlexConnection::getShowEpisodes(const QString& showKey,
                                                                         std::optional<int> season) const {
    const auto answer = request_.get(itemPath(showKey) + u"/allLeaves");
    if (!answer)
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, answer.error()));
    const auto container = requiredContainer(*answer);
    if (!container)
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, container.error()));
    std::vector<ServerMediaItem> episodes;
    const QString base = request_.baseAddress().toString();
    for (const Json* entry : serverJsonObjects(*container, "Metadata")) {
        auto item = plexItemReader(*entry, base);
        if (!item) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, item.error()));
        if (!season || item->season == season) episodes.push_back(std::move(*item));
    }
    return episodes;
}

std::vector<ServerActivity> PlexConnection::getActivities() const {
    std::vector<ServerActivity> activities;
    const auto answer = request_.get(QStringLiteral("/activities"));
    if (!answer) {
        logServerFailure("PlexConnection", "getActivities", answer.error().detail);
        return activities;
    }
    for (const Json* entry : serverJsonObjects(plexMediaContainer(*answer), "Activity"))
        activities.push_back(plexActivityReader(*entry));
    return activities;
}

bool PlexConnection::refreshLibrary() const {
    const auto libraries = getLibraries();
    if (!libraries) {
        logServerFailure("PlexConnection", "refreshLibrary", libraries.error().message());
        return false;
    }
    if (libraries->empty()) return false;
    for (const ServerLibrary& library : *libraries) {
        const auto asked = request_.get(u"/library/sections/" + QString::fromLatin1(QUrl::toPercentEncoding(library.key)) +
                                        u"/refresh");
        if (!asked) {
            logServerFailure("PlexConnection", "refreshLibrary", asked.error().detail);
            return false;
        }
    }
    return true;
}

std::optional<ServerInfo> PlexConnection::getServerInfo() const {
    const auto root = request_.get(QStringLiteral("/"));
    if (!root) {
        logServerFailure("PlexConnection", "getServerInfo", root.error().detail);
        return std::nullopt;
    }
    const Json* container = plexMediaContainer(*root);
    if (!container) return std::nullopt;
    ServerInfo info;
    info.isAdmin = serverJsonText(container, "myPlexSigninState") == u"ok" && serverJsonText(container, "claimed") == u"1";
    if (const auto account = request_.get(QStringLiteral("/myplex/account")); account && account->json) {
        const Json* myPlex = account->json->is_object() && account->json->contains("MyPlex")
                                 ? &account->json->at("MyPlex")
                                 : nullptr;
        if (myPlex && myPlex->is_object()) {
            const auto name = serverJsonText(myPlex, "username");
            if (name && !name->isEmpty()) {
                info.userName = name;
                info.isAdmin = true;
            }
        }
    }
    info.name = serverJsonText(container, "friendlyName").value_or(QStringLiteral("Plex"));
    info.version = serverJsonText(container, "version");
    info.operatingSystem = serverJsonText(container, "platform");
    return info;
}

std::optional<Json> PlexConnection::firstMetadataOf(const QString& itemKey) const {
    const auto answer = request_.get(itemPath(itemKey));
    if (!answer) return std::nullopt;
    const Json* container = plexMediaContainer(*answer);
    const Json* first = container ? serverJsonFirstObject(serverJsonMember(*container, "Metadata")) : nullptr;
    if (!first) return std::nullopt;
    return *first;
}

std::optional<QString> PlexConnection::plexStreamAddress(const QString& itemKey) const {
    const std::optional<Json> metadata = firstMetadataOf(itemKey);
    const Json* media = metadata ? serverJsonFirstObject(serverJsonMember(*metadata, "Media")) : nullptr;
    const Json* part = media ? serverJsonFirstObject(serverJsonMember(*media, "Part")) : nullptr;
    const std::optional<QString> key = serverJsonText(part, "key");
    if (!key || key->isEmpty()) return std::nullopt;
    const QString path = key->startsWith(u'/') ? *key : u'/' + *key;
    return request_.baseAddress().toString() + path + (path.contains(u'?') ? u'&' : u'?') + u"X-Plex-Token=" +
           QString::fromLatin1(QUrl::toPercentEncoding(token_));
}

std::optional<QString> PlexConnection::plexShowKey(const QString& itemKey) const {
    const std::optional<Json> metadata = firstMetadataOf(itemKey);
    const auto key = metadata ? serverJsonText(&*metadata, "grandparentRatingKey") : std::nullopt;
    if (!key || key->isEmpty()) return std::nullopt;
    return key;
}

std::optional<QString> PlexConnection::plexLibraryAgent(const QString& itemKey) const {
    const std::optional<Json> metadata = firstMetadataOf(itemKey);
    return metadata ? plexSectionAgent(*metadata) : std::nullopt;
}

std::optional<QString> PlexConnection::plexSectionAgent(const Json& metadata) const {
    const auto section = serverJsonText(metadata, "librarySectionID");
    if (!section) return std::nullopt;
    const auto sections = request_.get(QStringLiteral("/library/sections"));
    if (!sections) return std::nullopt;
    for (const Json* directory : serverJsonObjects(plexMediaContainer(*sections), "Directory")) {
        if (serverJsonText(directory, "key") == *section) return serverJsonText(directory, "agent");
    }
    return std::nullopt;
}

QString PlexConnection::machineIdentifier() const { return plexMachineIdentifier(request_); }

QString plexMachineIdentifier(const ServerRequest& request) {
    const auto identity = request.get(QStringLiteral("/identity"));
    if (!identity) return {};
    return serverJsonText(plexMediaContainer(*identity), "machineIdentifier").value_or(QString());
}

}  // namespace vlx::servers
