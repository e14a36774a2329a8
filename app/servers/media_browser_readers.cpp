/*
 * Turns answers in the JSON shape that Jellyfin and Emby share into the app's own records, and
 * builds the headers that carry the token. The item reader passes its record through the outcome
 * of one ServerStrictReads, while the library reader fills gaps with defaults and returns a plain
 * record. The functions share no state, so each call depends on its arguments alone.
 */
#include "app/servers/media_browser_connection.h"

#include "app/core/json_number.h"
#include "app/servers/server_json.h"

namespace vlx::servers {
namespace {

// The limits are lower bounds tested from the largest down, so a height between two takes the
// lower name: 1440 gives "1080p" and 576 gives "480p". Below 480 the number itself is used, as in
// "360p".
std::optional<QString> resolutionOfHeight(qint64 height) {
    if (height >= 2160) return QStringLiteral("4K");
    if (height >= 1080) return QStringLiteral("1080p");
    if (height >= 720) return QStringLiteral("720p");
    if (height >= 480) return QStringLiteral("480p");
    return QString::number(height) + u'p';
}

}  // namespace

// The token stands between quotes in the Authorization value, where a quote inside it would end
// the value early, so quotes are removed there. X-Emby-Token has no quoting and gets the token
// unchanged.
QList<HttpHeader> embyAuthHeaders(const QString& token) {
    QString quoted = token;
    quoted.remove(u'"');
    return {{QByteArrayLiteral("Authorization"), "MediaBrowser Token=\"" + quoted.toUtf8() + '"'},
            {QByteArrayLiteral("X-Emby-Token"), token.toUtf8()}};
}

ServerJsonRead<ServerMediaItem> mediaBrowserItemReader(const Json& entry, const QString& serverType,
                                                       const QString& baseAddress) {
    ServerStrictReads strict;
    ServerMediaItem item;
    item.serverType = serverType;
    const QString kind = serverJsonText(entry, "Type").value_or(QString());
    // Any other kind, a missing "Type" included, counts as a film.
    item.type = kind == u"Series" || kind == u"Season" || kind == u"Episode" ? QStringLiteral("TV")
                                                                              : QStringLiteral("Movie");
    if (const Json* ids = strict.map(entry, "ProviderIds")) {
        item.tmdbId = serverJsonWholeNumber(serverJsonMember(*ids, "Tmdb"));
        item.tvdbId = serverJsonWholeNumber(serverJsonMember(*ids, "Tvdb"));
    }
    // Size and resolution come from the same first source, so they describe one file even when the
    // item has several versions.
    if (const Json* source = strict.firstMap(strict.list(entry, "MediaSources"), "MediaSources")) {
        if (const Json* streams = strict.list(*source, "MediaStreams")) {
            for (const Json& stream : *streams) {
                // Audio and subtitle streams are passed over. The break below ends the search at
                // the first video stream even if it has no height, and the resolution then stays
                // unset.
                if (serverJsonText(stream, "Type") != u"Video") continue;
                if (const auto height = serverJsonWholeNumber(serverJsonMember(stream, "Height"))) item.resolution = resolutionOfHeight(*height);
                break;
            }
        }
        item.fileSize = strict.integer(*source, "Size");
    }
    item.filePath = serverJsonText(entry, "Path");
    item.title = serverJsonText(entry, "Name").value_or(QString());
    item.year = serverJsonText(entry, "ProductionYear");
    const QString id = serverJsonText(entry, "Id").value_or(QString());
    // Image addresses are built from the id without asking whether the images exist: id "7" gives
    // the base address plus "/Items/7/Images/Primary". Without an id both stay unset.
    if (!id.isEmpty()) {
        const QString images = baseAddress + u"/Items/" + id + u"/Images/";
        item.posterUrl = images + u"Primary";
        item.backdropUrl = images + u"Backdrop";
    }
    item.season = strict.index(entry, "ParentIndexNumber");
    item.episode = strict.index(entry, "IndexNumber");
    if (kind == u"Episode") item.episodeTitle = serverJsonText(entry, "Name");
    item.showName = serverJsonText(entry, "SeriesName");
    item.serverGuid = id;
    item.overview = serverJsonText(entry, "Overview");
    return strict.outcome(std::move(item));
}

ServerLibrary mediaBrowserLibraryReader(const Json& entry) {
    ServerLibrary library;
    // The key falls back from "ItemId" to "Name" and then to an empty text, so a caller can meet
    // an empty key.
    library.key = serverJsonText(entry, "ItemId").value_or(serverJsonText(entry, "Name").value_or(QString()));
    library.title = serverJsonText(entry, "Name").value_or(QString());
    library.type = serverJsonText(entry, "CollectionType") == u"tvshows" ? ServerLibraryType::show
                                                                      : ServerLibraryType::movie;
    return library;
}

// Returns the first administrator with an id, else the first user with an id. For A (not an
// administrator) and then B (administrator) the result is B; if neither is one, it is A. Nothing
// comes back when the answer is not a list or no user has an id.
std::optional<QString> pickAdminUserId(const Json& users) {
    if (!users.is_array()) return std::nullopt;
    std::optional<QString> first;
    for (const Json& user : users) {
        const std::optional<QString> id = serverJsonText(user, "Id");
        if (!id) continue;
        const Json* policy = serverJsonMember(user, "Policy");
        const Json* admin = policy ? serverJsonMember(*policy, "IsAdministrator") : nullptr;
        // The type is checked before the value is read, so a flag that is missing or not a boolean
        // means "not an administrator".
        if (admin && admin->is_boolean() && admin->get<bool>()) return id;
        if (!first) first = id;
    }
    return first;
}

}  // namespace vlx::servers
