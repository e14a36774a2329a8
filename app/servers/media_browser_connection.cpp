/*
 * Talks to Jellyfin and Emby servers over the HTTP API they share and turns the JSON answers into
 * the program's own types. The constructor fixes the dialect, the token and the request object;
 * the methods send through that object and branch on the dialect where the two servers differ.
 * Reads that return ServerRead hand a failure to the caller, while the others log it and return
 * something empty or false. Long item lists are read page by page, both in getLibraryItems and in
 * the free function mediaBrowserPathIndex, with the same limits and the same end test.
 */
#include "app/servers/media_browser_connection.h"

#include "app/core/json_number.h"
#include "app/servers/server_json.h"

namespace vlx::servers {
namespace {

// A page shorter than this counts as the last one, so the number sent as "Limit" and the number
// compared with the page length must stay the same.
constexpr int kItemPageSize = 500;
// Bounds the paging loops at 1000 pages of 500, or 500,000 entries. Without it, a server that
// ignores "StartIndex" and keeps sending full pages would hold the loop forever.
constexpr int kMaxItemPages = 1000;
const QString kItemFields = QStringLiteral("Path,ProviderIds,MediaSources,Overview");

// Answers true only for a real JSON true under "Policy". The type is tested before the value is
// taken because get<bool> throws on any other type; a missing policy, a missing flag or the text
// "true" all count as not an administrator.
bool isAdministrator(const Json& user) {
    const auto policy = user.find("Policy");
    if (policy == user.end() || !policy->is_object()) return false;
    const auto admin = policy->find("IsAdministrator");
    return admin != policy->end() && admin->is_boolean() && admin->get<bool>();
}

// Whether the reading of pages ends after a full page: start is past the total the page named.
bool pastTotal(const Json& page, qint64 start) {
    // Spares the extra request when the total is a multiple of the page size: with 1000 items,
    // start is 1000 after the second full page and reading stops without asking for an empty
    // third. A missing or unreadable total gives false, and the loop then goes on until a short or
    // empty page.
    const auto found = page.find("TotalRecordCount");
    if (found == page.end()) return false;
    const std::optional<qint64> total = jsonWholeNumber64(*found, JsonFraction::dropped);
    return total && start >= *total;
}

// The kind is guessed from words in the task's name, in any letter case, and the first test wins.
// "Refresh Library Metadata" therefore counts as a library scan because of "library", while
// "Refresh People" is a metadata refresh.
ServerActivityKind activityKindOf(const QString& name) {
    const QString lower = name.toLower();
    if (lower.contains(u"scan") || lower.contains(u"library")) return ServerActivityKind::libraryScan;
    if (lower.contains(u"metadata") || lower.contains(u"refresh")) return ServerActivityKind::metadataRefresh;
    return ServerActivityKind::other;
}

}  // namespace

// The two header names in the third argument are those under which embyAuthHeaders sends the
// token. A token header added there has to be named here too, or the request object is not told
// that it carries the token.
ServerRequest mediaBrowserRequest(const QString& baseAddress, const QString& token,
                                  ServerCertificateOptions certificate) {
    QList<HttpHeader> headers = embyAuthHeaders(token);
    headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    return ServerRequest(baseAddress, std::move(headers),
                         {QByteArrayLiteral("Authorization"), QByteArrayLiteral("X-Emby-Token")}, std::move(certificate));
}

// The token goes into the request headers and is also kept by itself, because
// jellyfinStreamAddress has to put it into a query.
MediaBrowserConnection::MediaBrowserConnection(Dialect dialect, const QString& baseAddress, const QString& token,
                                               ServerCertificateOptions certificate)
    : dialect_(dialect),
      token_(token),
      request_(mediaBrowserRequest(baseAddress, token, std::move(certificate))) {}

QString MediaBrowserConnection::jellyfinStreamAddress(const QString& itemKey) const {
    // Key and token are percent-encoded, so a "&", "/" or "+" in them cannot end a parameter or a
    // path segment early. The token is given under both parameter names, "ApiKey" and "api_key".
    const QString token = QString::fromLatin1(QUrl::toPercentEncoding(token_));
    return request_.baseAddress().toString(QUrl::FullyEncoded) + u"/Videos/" +
           QString::fromLatin1(QUrl::toPercentEncoding(itemKey)) + u"/stream?static=true&ApiKey=" + token +
           u"&api_key=" + token;
}

QString MediaBrowserConnection::serverType() const {
    return dialect_ == Dialect::jellyfin ? QStringLiteral("jellyfin") : QStringLiteral("emby");
}

const char* MediaBrowserConnection::className() const {
    return dialect_ == Dialect::jellyfin ? "JellyfinConnection" : "EmbyConnection";
}

std::optional<QByteArray> MediaBrowserConnection::fetchBytes(const QString& address) const {
    auto bytes = request_.fetchBytes(address);
    if (!bytes) {
        logServerFailure(className(), "fetchBytes", bytes.error().detail);
        return std::nullopt;
    }
    return *bytes;
}

// Asks for at most 20 series. A failure is only logged, so an empty list can mean either no match
// or a failed search.
std::vector<ServerMediaItem> MediaBrowserConnection::searchShows(const QString& text) const {
    std::vector<ServerMediaItem> shows;
    const auto answer = request_.get(QStringLiteral("/Items"), {{QStringLiteral("searchTerm"), text},
                                                                {QStringLiteral("IncludeItemTypes"), QStringLiteral("Series")},
                                                                {QStringLiteral("Recursive"), QStringLiteral("true")},
                                                                {QStringLiteral("Fields"), QStringLiteral("ProviderIds,Overview")},
                                                                {QStringLiteral("Limit"), QStringLiteral("20")}});
    if (!answer || !answer->json || !answer->json->is_object()) {
        logServerFailure(className(), "searchShows",
                         answer ? QStringLiteral("search answer is not an object") : answer.error().detail);
        return shows;
    }
    const QString base = request_.baseAddress().toString();
    for (const Json* entry : serverJsonObjects(&*answer->json, "Items")) {
        auto show = mediaBrowserItemReader(*entry, serverType(), base);
        if (!show) {
            logServerFailure(className(), "searchShows", show.error().detail);
            // One unreadable entry empties the whole result, including the shows already
            // converted.
            return {};
        }
        shows.push_back(std::move(*show));
    }
    return shows;
}

ServerRead<std::vector<ServerLibrary>> MediaBrowserConnection::getLibraries() const {
    const auto answer = request_.get(QStringLiteral("/Library/VirtualFolders"));
    // A failed request and an answer of the wrong shape both become errors for the library list,
    // so an empty list here means that the server named no libraries.
    if (!answer) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::libraryList, answer.error()));
    if (!answer->json || !answer->json->is_array())
        return tl::make_unexpected(
            serverReadError(serverType(), ServerReadTarget::libraryList, serverFormatError(QStringLiteral("library list is not a list"))));
    std::vector<ServerLibrary> libraries;
    for (const Json& entry : *answer->json) {
        // Entries that are not objects are passed over without failing the list.
        if (entry.is_object()) libraries.push_back(mediaBrowserLibraryReader(entry));
    }
    return libraries;
}

// Collects the films, episodes and series below a library at any depth. The result is all or
// nothing: an error on a later page or in a single entry discards what was read before it.
ServerRead<std::vector<ServerMediaItem>> MediaBrowserConnection::getLibraryItems(const QString& libraryKey) const {
    std::vector<ServerMediaItem> items;
    const QString base = request_.baseAddress().toString();
    qint64 start = 0;
    for (int page = 0; page < kMaxItemPages; ++page) {
        const auto answer = request_.get(QStringLiteral("/Items"),
                                         {{QStringLiteral("ParentId"), libraryKey},
                                          {QStringLiteral("Recursive"), QStringLiteral("true")},
                                          {QStringLiteral("Fields"), kItemFields},
                                          {QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie,Episode,Series")},
                                          {QStringLiteral("StartIndex"), QString::number(start)},
                                          {QStringLiteral("Limit"), QString::number(kItemPageSize)}});
        if (!answer) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, answer.error()));
        if (!answer->json || !answer->json->is_object())
            return tl::make_unexpected(
                serverReadError(serverType(), ServerReadTarget::library, serverFormatError(QStringLiteral("item page is not an object"))));
        const std::vector<const Json*> entries = serverJsonObjects(&*answer->json, "Items");
        // An empty page ends the reading normally, so an empty library gives an empty list and not
        // an error.
        if (entries.empty()) break;
        for (const Json* entry : entries) {
            auto item = mediaBrowserItemReader(*entry, serverType(), base);
            if (!item) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, item.error()));
            items.push_back(std::move(*item));
        }
        // The end tests run after the page's items are stored, so the last page is kept. With 1200
        // items the pages hold 500, 500 and 200, and the third ends the loop here.
        if (entries.size() < static_cast<size_t>(kItemPageSize)) break;
        // Moves on by the number of entries received, which at this point is at least a full page.
        start += static_cast<qint64>(entries.size());
        if (pastTotal(*answer->json, start)) break;
    }
    return items;
}

bool MediaBrowserConnection::testConnection() {
    // Clears the error of an earlier test first, so that after this call lastError can only speak
    // of this attempt.
    setLastError(std::nullopt);
    const auto answer = request_.get(QStringLiteral("/System/Info"));
    if (!answer) {
        setLastError(answer.error());
        return false;
    }
    // Only status 200 passes. Another status on an answered request gives false but leaves
    // lastError empty.
    return answer->status == 200;
}

ServerRead<std::vector<ServerMediaItem>> MediaBrowserConnection::getShowEpisodes(const QString& showKey,
                                                                                 std::optional<int> season) const {
    ServerQuery query{{QStringLiteral("Fields"), kItemFields}};
    // Tests whether a season was given and not its number, so season 0 is sent as a filter as
    // well. The parameter's name differs in its first letter between the two servers.
    if (season)
        query[dialect_ == Dialect::jellyfin ? QStringLiteral("season") : QStringLiteral("Season")] =
            QString::number(*season);
    const QString path =
        u"/Shows/" + QString::fromLatin1(QUrl::toPercentEncoding(showKey)) + QStringLiteral("/Episodes");
    const auto answer = request_.get(path, query);
    if (!answer)
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, answer.error()));
    if (!answer->json || !answer->json->is_object())
        return tl::make_unexpected(
            serverReadError(serverType(), ServerReadTarget::showEpisodes, serverFormatError(QStringLiteral("episode list is not an object"))));
    std::vector<ServerMediaItem> episodes;
    const QString base = request_.baseAddress().toString();
    for (const Json* entry : serverJsonObjects(&*answer->json, "Items")) {
        auto episode = mediaBrowserItemReader(*entry, serverType(), base);
        // As in getLibraryItems, one unreadable entry fails the whole read, so the caller never
        // gets a list with silent gaps.
        if (!episode)
            return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, episode.error()));
        episodes.push_back(std::move(*episode));
    }
    return episodes;
}

std::vector<ServerActivity> MediaBrowserConnection::getActivities() const {
    std::vector<ServerActivity> activities;
    // On Jellyfin this first request finds out whether the server answers at all, and its failure
    // is what gets logged. A later failure of the task list alone is then passed over quietly on
    // Jellyfin, while Emby, which has no first request, logs it there.
    if (dialect_ == Dialect::jellyfin) {
        const auto info = request_.get(QStringLiteral("/System/Info"));
        if (!info) {
            logServerFailure(className(), "getActivities", info.error().detail);
            return activities;
        }
    }
    const auto answer = request_.get(QStringLiteral("/ScheduledTasks"));
    if (!answer) {
        if (dialect_ == Dialect::emby) logServerFailure(className(), "getActivities", answer.error().detail);
        return activities;
    }
    if (!answer->json || !answer->json->is_array()) return activities;
    for (const Json& task : *answer->json) {
        // A task without a "State" compares unequal too and is skipped.
        if (serverJsonText(task, "State") != u"Running") continue;
        ServerActivity activity;
        activity.id = serverJsonText(task, "Id").value_or(QString());
        activity.title = serverJsonText(task, "Name").value_or(QStringLiteral("Task"));
        const auto percent = task.find("CurrentProgressPercentage");
        // The server counts from 0 to 100 and the activity from 0 to 1, so 42.5 becomes 0.425.
        // Without a number the progress keeps its initial value.
        if (percent != task.end() && percent->is_number()) activity.progress = percent->get<double>() / 100.0;
        activity.kind = activityKindOf(activity.title);
        activities.push_back(std::move(activity));
    }
    return activities;
}

// True means that the server took the request, not that the refresh has finished.
bool MediaBrowserConnection::refreshLibrary() const {
    const auto answer = request_.post(QStringLiteral("/Library/Refresh"));
    if (!answer) {
        logServerFailure(className(), "refreshLibrary", answer.error().detail);
        return false;
    }
    return true;
}

// Only a failed "/System/Info" request gives nothing. Failures of the later user requests just
// leave fields unfilled.
std::optional<ServerInfo> MediaBrowserConnection::getServerInfo() const {
    const auto system = request_.get(QStringLiteral("/System/Info"));
    if (!system) {
        logServerFailure(className(), "getServerInfo", system.error().detail);
        return std::nullopt;
    }
    const bool systemIsObject = system->json && system->json->is_object();
    // Stands in when the answer is not an object, so the lookups below fall back to their
    // defaults. It needs a name of its own because info is a reference to it.
    const Json none = Json::object();
    const Json& info = systemIsObject ? *system->json : none;
    ServerInfo result;
    result.name = serverJsonText(info, "ServerName").value_or(dialect_ == Dialect::jellyfin ? QStringLiteral("Jellyfin")
                                                                                          : QStringLiteral("Emby"));
    result.version = serverJsonText(info, "Version");
    result.operatingSystem = serverJsonText(info, "OperatingSystem");

    const auto me = request_.get(QStringLiteral("/Users/Me"));
    // An answer to "/Users/Me" settles the user fields, even if it has the wrong shape; the steps
    // below run only when that request fails.
    if (me) {
        if (me->json && me->json->is_object()) {
            result.isAdmin = isAdministrator(*me->json);
            result.userName = serverJsonText(*me->json, "Name");
        }
        return result;
    }
    result.isAdmin = systemIsObject;
    if (dialect_ != Dialect::jellyfin) return result;
    const auto users = request_.get(QStringLiteral("/Users"));
    if (!users || !users->json) return result;
    // Uses the same choice of user as the match writes, then walks the list again because only the
    // id comes back and the name is wanted.
    const std::optional<QString> chosen = pickAdminUserId(*users->json);
    if (!chosen || !users->json->is_array()) return result;
    for (const Json& user : *users->json) {
        if (serverJsonText(user, "Id") == *chosen) {
            result.userName = serverJsonText(user, "Name");
            break;
        }
    }
    return result;
}

Result<std::map<QString, QString>, ServerRequestError> mediaBrowserPathIndex(const ServerRequest& request,
                                                                             const QString& userId) {
    std::map<QString, QString> index;
    qint64 start = 0;
    for (int page = 0; page < kMaxItemPages; ++page) {
        ServerQuery query{{QStringLiteral("Recursive"), QStringLiteral("true")},
                          {QStringLiteral("Fields"), QStringLiteral("Path")},
                          {QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie,Episode")},
                          {QStringLiteral("StartIndex"), QString::number(start)},
                          {QStringLiteral("Limit"), QString::number(kItemPageSize)}};
        // Without a user id the parameter is left out altogether and not sent empty.
        if (!userId.isEmpty()) query[QStringLiteral("UserId")] = userId;
        const auto answer = request.get(QStringLiteral("/Items"), query);
        if (!answer) return tl::make_unexpected(answer.error());
        const Json* list = serverJsonMember(answer->json ? &*answer->json : nullptr, "Items");
        // An answer without a usable list ends the loop, and what was indexed so far is returned
        // as a success.
        if (!list || !list->is_array() || list->empty()) break;
        for (const Json& entry : *list) {
            const std::optional<QString> path = serverJsonText(entry, "Path");
            const std::optional<QString> id = serverJsonText(entry, "Id");
            // emplace leaves an existing path alone, which is what keeps the first id. Entries
            // without a path or an id are left out.
            if (path && !path->isEmpty() && id) index.emplace(*path, *id);
        }
        if (list->size() < static_cast<size_t>(kItemPageSize)) break;
        // Counts all entries of the page, also those not indexed, since "StartIndex" is a position
        // in the server's list. Counting only the indexed ones would read some entries twice.
        start += static_cast<qint64>(list->size());
        if (pastTotal(*answer->json, start)) break;
    }
    return index;
}

}  // namespace vlx::servers
