/*
 * Reads shows and episodes from a Tautulli server and turns its JSON answers into MediaServerItem
 * values. Both public reads go through command, which sends one request, unwraps the answer and
 * gives back its data or an error text; itemOf then converts the entries. Episodes take a walk of
 * two levels, first the seasons of the show and then the children of a season. The methods are
 * const and keep nothing between calls, so they can be called in any order.
 */
#include "app/servers/item_reads/media_server_apis.h"

namespace vlx {
namespace {

using servers::serverJsonIndex;
using servers::serverJsonObjects;

// Tautulli's API v2: GET "/api/v2" with the command and the API key as query
// parameters; answers wrapped as {"response": {"result", "message", "data"}}.
class TautulliConnection final : public MediaServerConnection {
public:
    TautulliConnection(const QUrl& address, const QString& token, const ServerCertificateSettings& certificate,
                       const HttpClient& http)
        : MediaServerConnection(QStringLiteral("tautulli"), address, token, certificate, http) {}

    ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const override {
        const auto data = command(QStringLiteral("search"), {{QStringLiteral("query"), name}});
        if (!data) return tl::make_unexpected(data.error());
        std::vector<MediaServerItem> shows;
        const Json* results = fieldOf(*data, "results_list");
        for (const Json* item : serverJsonObjects(results, "show")) shows.push_back(itemOf(*item));
        return shows;
    }

    // A show's children are its seasons, a season's its episodes.
    ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                              std::optional<int> season) const override {
        // Costs one request for the seasons and one more for each season read: a show with five
        // seasons takes six requests without a season filter and two with it, if one entry
        // matches.
        const auto seasons = children(showId, QStringLiteral("show"));
        if (!seasons) return tl::make_unexpected(seasons.error());
        std::vector<MediaServerItem> episodes;
        for (const Json* entry : serverJsonObjects(&*seasons, "children_list")) {
            // The filter applies whenever a season is given, so season 0 is a real choice and not
            // "no filter". Both sides are optionals: an entry without a readable index never
            // equals a given season and is skipped, but is read when no season is asked for.
            if (season && serverJsonIndex(*entry, "media_index") != season) continue;
            const auto ofSeason = children(trimmedTextOf(fieldOf(*entry, "rating_key")), QStringLiteral("season"));
            // One failed season fails the whole call, and the episodes gathered so far are
            // dropped, so a caller never takes a partial list for a complete one.
            if (!ofSeason) return tl::make_unexpected(ofSeason.error());
            for (const Json* item : serverJsonObjects(&*ofSeason, "children_list")) episodes.push_back(itemOf(*item));
        }
        return episodes;
    }

private:
    // The "data" of a successful answer to a command.
    ServerReply<Json> command(const QString& name, QueryItems parameters) const {
        // The parameters come in by value, so adding the command changes only this call's own
        // list.
        parameters.prepend({QStringLiteral("cmd"), name});
        const auto document = getJson(QStringLiteral("/api/v2"), parameters);
        if (!document) return tl::make_unexpected(document.error());
        const Json* response = fieldOf(*document, "response");
        // A request that went through can still carry a refused command, so the result text
        // decides. The server's message is cut to 200 characters to keep the error short.
        if (!response || textOf(fieldOf(*response, "result")) != u"success") {
            const QString message = response ? trimmedTextOf(fieldOf(*response, "message")) : QString();
            return tl::make_unexpected(u"Tautulli " + name + u" failed" +
                                       (message.isEmpty() ? QString() : u": " + message.left(200)));
        }
        const Json* data = fieldOf(*response, "data");
        // The data is copied out because it points into the local document, which ends with this
        // call. A successful answer without data becomes an empty object and not an error.
        return data ? *data : Json::object();
    }

    ServerReply<Json> children(const QString& ratingKey, const QString& mediaType) const {
        return command(QStringLiteral("get_children_metadata"),
                       {{QStringLiteral("rating_key"), ratingKey}, {QStringLiteral("media_type"), mediaType}});
    }

    // Tautulli sends its numbers as text ("media_index": "3").
    static MediaServerItem itemOf(const Json& item) {
        MediaServerItem read;
        read.id = trimmedTextOf(fieldOf(item, "rating_key"));
        read.title = nonEmptyTextOf(fieldOf(item, "title"));
        read.episodeNumber = serverJsonIndex(item, "media_index");
        read.summary = nonEmptyTextOf(fieldOf(item, "summary"));
        return read;
    }
};

}  // namespace

// The class has internal linkage, so code elsewhere gets a connection only through this function
// and sees just the base type.
std::unique_ptr<MediaServerConnection> makeTautulliConnection(const QUrl& address, const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http) {
    return std::make_unique<TautulliConnection>(address, token, certificate, http);
}

}  // namespace vlx
