#include "app/servers/media_browser_connection.h"

#include "app/core/json_number.h"

namespace vlx::servers {
namespace {

const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<QString> browserText(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value) return std::nullopt;
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_number_integer()) return QString::number(value->get<qint64>());
    return std::nullopt;
}

// A whole number given as a number or as the text of one ("1234").
std::optional<qint64> browserNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return jsonWholeNumber64(*value);
}

std::optional<int> browserSmallNumber(const Json& object, const char* key) {
    const std::optional<qint64> number = browserNumber(memberOf(object, key));
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

const Json* firstObjectOf(const Json* list) {
    if (!list || !list->is_array() || list->empty() || !list->front().is_object()) return nullptr;
    return &list->front();
}

std::optional<QString> resolutionOfHeight(qint64 height) {
    if (height >= 2160) return QStringLiteral("4K");
    if (height >= 1080) return QStringLiteral("1080p");
    if (height >= 720) return QStringLiteral("720p");
    if (height >= 480) return QStringLiteral("480p");
    return QString::number(height) + u'p';
}

}  // namespace

QList<HttpHeader> embyAuthHeaders(const QString& token) {
    QString quoted = token;
    quoted.remove(u'"');
    return {{QByteArrayLiteral("Authorization"), "MediaBrowser Token=\"" + quoted.toUtf8() + '"'},
            {QByteArrayLiteral("X-Emby-Token"), token.toUtf8()}};
}

ServerMediaItem mediaBrowserItemReader(const Json& entry, const QString& serverType, const QString& baseAddress) {
    ServerMediaItem item;
    item.serverType = serverType;
    const QString kind = browserText(entry, "Type").value_or(QString());
    item.type = kind == u"Series" || kind == u"Season" || kind == u"Episode" ? QStringLiteral("TV")
                                                                              : QStringLiteral("Movie");
    if (const Json* ids = memberOf(entry, "ProviderIds"); ids && ids->is_object()) {
        item.tmdbId = browserNumber(memberOf(*ids, "Tmdb"));
        item.tvdbId = browserNumber(memberOf(*ids, "Tvdb"));
    }
    const Json* source = firstObjectOf(memberOf(entry, "MediaSources"));
    if (source) {
        if (const Json* streams = memberOf(*source, "MediaStreams"); streams && streams->is_array()) {
            for (const Json& stream : *streams) {
                if (browserText(stream, "Type") != u"Video") continue;
                if (const auto height = browserNumber(memberOf(stream, "Height"))) item.resolution = resolutionOfHeight(*height);
                break;
            }
        }
        item.fileSize = browserNumber(memberOf(*source, "Size"));
    }
    item.filePath = browserText(entry, "Path");
    item.title = browserText(entry, "Name").value_or(QString());
    item.year = browserText(entry, "ProductionYear");
    const QString id = browserText(entry, "Id").value_or(QString());
    if (!id.isEmpty()) {
        const QString images = baseAddress + u"/Items/" + id + u"/Images/";
        item.posterUrl = images + u"Primary";
        item.backdropUrl = images + u"Backdrop";
    }
    item.season = browserSmallNumber(entry, "ParentIndexNumber");
    item.episode = browserSmallNumber(entry, "IndexNumber");
    if (kind == u"Episode") item.episodeTitle = browserText(entry, "Name");
    item.showName = browserText(entry, "SeriesName");
    item.serverGuid = id;
    item.overview = browserText(entry, "Overview");
    return item;
}

ServerLibrary mediaBrowserLibraryReader(const Json& entry) {
    ServerLibrary library;
    library.key = browserText(entry, "ItemId").value_or(browserText(entry, "Name").value_or(QString()));
    library.title = browserText(entry, "Name").value_or(QString());
    library.type = browserText(entry, "CollectionType") == u"tvshows" ? ServerLibraryType::show
                                                                      : ServerLibraryType::movie;
    return library;
}

std::optional<QString> pickAdminUserId(const Json& users) {
    if (!users.is_array()) return std::nullopt;
    std::optional<QString> first;
    for (const Json& user : users) {
        const std::optional<QString> id = browserText(user, "Id");
        if (!id) continue;
        const Json* policy = memberOf(user, "Policy");
        const Json* admin = policy ? memberOf(*policy, "IsAdministrator") : nullptr;
        if (admin && admin->is_boolean() && admin->get<bool>()) return id;
        if (!first) first = id;
    }
    return first;
}

}  // namespace vlx::servers
