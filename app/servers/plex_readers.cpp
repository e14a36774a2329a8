#include "app/servers/plex_connection.h"

#include "app/core/json_number.h"
#include "app/servers/server_json.h"

namespace vlx::servers {
namespace {

// The number of a "tmdb://123" or "tvdb://456" id with its prefix removed;
// nothing when what is left is not a number.
std::optional<qint64> idAfterPrefix(QString id, const QString& prefix) {
    bool ok = false;
    const qint64 number = id.remove(prefix).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// The ids of a Guid list: "tmdb://123" and "tvdb://456"; later entries win.
void readGuidIds(const Json* guids, std::optional<qint64>& tmdb, std::optional<qint64>& tvdb) {
    if (!guids) return;
    for (const Json& guid : *guids) {
        const QString id = serverJsonText(guid, "id").value_or(QString());
        if (id.startsWith(u"tmdb://")) {
            if (const auto number = idAfterPrefix(id, QStringLiteral("tmdb://"))) tmdb = number;
        } else if (id.startsWith(u"tvdb://")) {
            if (const auto number = idAfterPrefix(id, QStringLiteral("tvdb://"))) tvdb = number;
        }
    }
}

// An episode's show ids come from the show's one guid text; Plex's own
// "plex://" guids name neither.
void readShowGuid(const Json& entry, ServerMediaItem& item) {
    const QString guid = serverJsonText(entry, "grandparentGuid").value_or(QString());
    if (guid.startsWith(u"tmdb://"))
        item.showTmdbId = idAfterPrefix(guid, QStringLiteral("tmdb://"));
    else if (guid.startsWith(u"tvdb://"))
        item.showTvdbId = idAfterPrefix(guid, QStringLiteral("tvdb://"));
}

}  // namespace

ServerJsonRead<ServerMediaItem> plexItemReader(const Json& entry, const QString& baseAddress) {
    ServerStrictReads strict;
    ServerMediaItem item;
    item.serverType = QStringLiteral("plex");
    const QString kind = serverJsonText(entry, "type").value_or(QString());
    item.type = kind == u"show" || kind == u"season" || kind == u"episode" ? QStringLiteral("TV")
                                                                            : QStringLiteral("Movie");
    readGuidIds(strict.list(entry, "Guid"), item.tmdbId, item.tvdbId);
    readShowGuid(entry, item);
    if (const Json* media = strict.firstMap(strict.list(entry, "Media"), "Media")) {
        if (auto resolution = serverJsonText(*media, "videoResolution"); resolution && !resolution->isEmpty()) {
            if (!resolution->endsWith(u'p') && !resolution->endsWith(u'k')) *resolution += u'p';
            item.resolution = *resolution;
        }
        if (const Json* part = strict.firstMap(strict.list(*media, "Part"), "Part")) item.filePath = serverJsonText(*part, "file");
    }
    item.title = serverJsonText(entry, "title").value_or(QString());
    item.year = serverJsonText(entry, "year");
    if (const auto thumb = serverJsonText(entry, "thumb")) item.posterUrl = baseAddress + *thumb;
    if (const auto art = serverJsonText(entry, "art")) item.backdropUrl = baseAddress + *art;
    item.season = strict.index(entry, "parentIndex");
    item.episode = strict.index(entry, "index");
    if (kind == u"episode") item.episodeTitle = serverJsonText(entry, "title");
    item.showName = serverJsonText(entry, "grandparentTitle");
    if (!item.showName) item.showName = serverJsonText(entry, "parentTitle");
    item.serverGuid = serverJsonText(entry, "ratingKey");
    item.overview = serverJsonText(entry, "summary");
    return strict.outcome(std::move(item));
}

ServerLibrary plexLibraryReader(const Json& entry) {
    return ServerLibrary{serverJsonText(entry, "key").value_or(QString()), serverJsonText(entry, "title").value_or(QString()),
                         serverJsonText(entry, "type") == u"show" ? ServerLibraryType::show : ServerLibraryType::movie};
}

ServerActivity plexActivityReader(const Json& entry) {
    ServerActivity activity;
    activity.id = serverJsonText(entry, "uuid").value_or(QString());
    activity.title = serverJsonText(entry, "title").value_or(QStringLiteral("Unknown activity"));
    if (const Json* progress = serverJsonMember(entry, "progress"); progress && progress->is_number())
        activity.progress = progress->get<double>() / 100.0;
    const QString type = serverJsonText(entry, "type").value_or(QString()).toLower();
    if (type.contains(u"library") || type.contains(u"scanner"))
        activity.kind = ServerActivityKind::libraryScan;
    else if (type.contains(u"metadata") || type.contains(u"refresh"))
        activity.kind = ServerActivityKind::metadataRefresh;
    else if (type.contains(u"optimize") || type.contains(u"media"))
        activity.kind = ServerActivityKind::optimize;
    return activity;
}

ServerRequest plexRequest(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate) {
    return ServerRequest(baseAddress,
                         {{QByteArrayLiteral("X-Plex-Token"), token.toUtf8()},
                          {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}},
                         {QByteArrayLiteral("X-Plex-Token")}, std::move(certificate));
}

}  // namespace vlx::servers
