#include "app/servers/plex_connection.h"

#include "app/core/json_number.h"

namespace vlx::servers {
namespace {

const Json* plexMember(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<QString> plexText(const Json& object, const char* key) {
    const Json* value = plexMember(object, key);
    if (!value) return std::nullopt;
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_number_integer()) return QString::number(value->get<qint64>());
    return std::nullopt;
}

std::optional<int> plexIndex(const Json& object, const char* key) {
    const Json* value = plexMember(object, key);
    return value ? jsonWholeNumber<int>(*value, 0) : std::nullopt;
}

const Json* plexFirstObject(const Json* list) {
    if (!list || !list->is_array() || list->empty() || !list->front().is_object()) return nullptr;
    return &list->front();
}

// The ids of a Guid list: "tmdb://123" and "tvdb://456"; later entries win.
void readGuidIds(const Json* guids, std::optional<qint64>& tmdb, std::optional<qint64>& tvdb) {
    if (!guids || !guids->is_array()) return;
    for (const Json& guid : *guids) {
        const QString id = plexText(guid, "id").value_or(QString());
        bool ok = false;
        if (id.startsWith(u"tmdb://")) {
            const qint64 number = id.mid(7).toLongLong(&ok);
            if (ok) tmdb = number;
        } else if (id.startsWith(u"tvdb://")) {
            const qint64 number = id.mid(7).toLongLong(&ok);
            if (ok) tvdb = number;
        }
    }
}

}  // namespace

ServerMediaItem plexItemReader(const Json& entry, const QString& baseAddress) {
    ServerMediaItem item;
    item.serverType = QStringLiteral("plex");
    const QString kind = plexText(entry, "type").value_or(QString());
    item.type = kind == u"show" || kind == u"season" || kind == u"episode" ? QStringLiteral("TV")
                                                                            : QStringLiteral("Movie");
    readGuidIds(plexMember(entry, "Guid"), item.tmdbId, item.tvdbId);
    readGuidIds(plexMember(entry, "grandparentGuid"), item.showTmdbId, item.showTvdbId);
    if (const Json* media = plexFirstObject(plexMember(entry, "Media"))) {
        if (auto resolution = plexText(*media, "videoResolution"); resolution && !resolution->isEmpty()) {
            if (!resolution->endsWith(u'p') && !resolution->endsWith(u'k')) *resolution += u'p';
            item.resolution = *resolution;
        }
        if (const Json* part = plexFirstObject(plexMember(*media, "Part"))) item.filePath = plexText(*part, "file");
    }
    item.title = plexText(entry, "title").value_or(QString());
    item.year = plexText(entry, "year");
    if (const auto thumb = plexText(entry, "thumb")) item.posterUrl = baseAddress + *thumb;
    if (const auto art = plexText(entry, "art")) item.backdropUrl = baseAddress + *art;
    item.season = plexIndex(entry, "parentIndex");
    item.episode = plexIndex(entry, "index");
    if (kind == u"episode") item.episodeTitle = plexText(entry, "title");
    item.showName = plexText(entry, "grandparentTitle");
    if (!item.showName) item.showName = plexText(entry, "parentTitle");
    item.serverGuid = plexText(entry, "ratingKey");
    item.overview = plexText(entry, "summary");
    return item;
}

ServerLibrary plexLibraryReader(const Json& entry) {
    return ServerLibrary{plexText(entry, "key").value_or(QString()), plexText(entry, "title").value_or(QString()),
                         plexText(entry, "type") == u"show" ? ServerLibraryType::show : ServerLibraryType::movie};
}

ServerActivity plexActivityReader(const Json& entry) {
    ServerActivity activity;
    activity.id = plexText(entry, "uuid").value_or(QString());
    activity.title = plexText(entry, "title").value_or(QStringLiteral("Unknown activity"));
    if (const Json* progress = plexMember(entry, "progress"); progress && progress->is_number())
        activity.progress = progress->get<double>() / 100.0;
    const QString type = plexText(entry, "type").value_or(QString()).toLower();
    if (type.contains(u"library") || type.contains(u"scanner"))
        activity.kind = ServerActivityKind::libraryScan;
    else if (type.contains(u"metadata") || type.contains(u"refresh"))
        activity.kind = ServerActivityKind::metadataRefresh;
    else if (type.contains(u"optimize") || type.contains(u"media"))
        activity.kind = ServerActivityKind::optimize;
    return activity;
}

QList<HttpHeader> plexHeaders(const QString& token) {
    return {{QByteArrayLiteral("X-Plex-Token"), token.toUtf8()},
            {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
}

}  // namespace vlx::servers
