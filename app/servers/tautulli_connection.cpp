/*
 * Reads libraries, items, episodes and running streams from a Tautulli server and maps its JSON to
 * the shared server types. Apart from testConnection and fetchBytes, requests go through
 * tautulliRequest, which adds the key and turns an unsuccessful reply into an error. The reader
 * functions then convert one JSON entry each. Library, item and episode reads report a failure to
 * the caller, while search and activity reads answer with an empty list. Rescans and match
 * corrections are refused without a request.
 */
#include "app/servers/tautulli_connection.h"

#include "app/core/json_number.h"
#include "app/servers/server_json.h"

#include <QDebug>

namespace vlx::servers {
namespace {

// Together these limit one library read to 1000 pages of 1000 entries, so at most 1,000,000
// entries are requested.
constexpr int kTautulliPageSize = 1000;
constexpr int kTautulliMaxPages = 1000;

// Gives a pointer and not a copy, so callers keep the response in a local variable for as long as
// they use it.
const Json* tautulliData(const Json& response) {
    return serverJsonMember(&response, "data");
}

}  // namespace

ServerMediaItem tautulliSearchReader(const Json& entry) {
    ServerMediaItem item;
    item.serverType = QStringLiteral("tautulli");
    item.title = serverJsonText(entry, "title").value_or(QString());
    item.year = serverJsonText(entry, "year");
    // A missing media type compares unequal to "show" and therefore counts as a movie.
    item.type = serverJsonText(entry, "media_type") == u"show" ? QStringLiteral("TV") : QStringLiteral("Movie");
    item.serverGuid = serverJsonText(entry, "rating_key");
    item.overview = serverJsonText(entry, "summary");
    return item;
}

ServerMediaItem tautulliItemReader(const Json& entry) {
    ServerMediaItem item;
    item.serverType = QStringLiteral("tautulli");
    const QString kind = serverJsonText(entry, "media_type").value_or(QString());
    // Library entries can be a show, a season or an episode, and all three count as TV; the search
    // reader tests for "show" alone.
    item.type = kind == u"show" || kind == u"season" || kind == u"episode" ? QStringLiteral("TV")
                                                                            : QStringLiteral("Movie");
    item.filePath = serverJsonText(entry, "file");
    // Without a file text the full title takes its place, so a filled filePath is not necessarily
    // a path.
    if (!item.filePath) item.filePath = serverJsonText(entry, "full_title");
    item.title = serverJsonText(entry, "title").value_or(QString());
    item.year = serverJsonText(entry, "year");
    item.tmdbId = serverJsonWholeNumber(entry, "themoviedb_id");
    item.tvdbId = serverJsonWholeNumber(entry, "thetvdb_id");
    item.season = serverJsonIndex(entry, "parent_media_index");
    item.episode = serverJsonIndex(entry, "media_index");
    item.fileSize = serverJsonWholeNumber(entry, "file_size");
    // An episode carries its title twice, as title and as episodeTitle; for other kinds
    // episodeTitle stays unset.
    if (kind == u"episode") item.episodeTitle = serverJsonText(entry, "title");
    item.showName = serverJsonText(entry, "grandparent_title");
    // The grandparent title is preferred because an episode's parent is its season; the parent
    // title is used only when there is no grandparent.
    if (!item.showName) item.showName = serverJsonText(entry, "parent_title");
    const QString resolution = serverJsonText(entry, "video_resolution").value_or(QString());
    // Brings the resolution to one spelling: "4k" and "2160" become "4K", "1080" becomes "1080p",
    // and "720p" stays as it is. An empty or missing value leaves the field unset.
    if (resolution == u"4k" || resolution == u"2160")
        item.resolution = QStringLiteral("4K");
    else if (!resolution.isEmpty())
        item.resolution = resolution.endsWith(u'p') ? resolution : resolution + u'p';
    item.serverGuid = serverJsonText(entry, "rating_key");
    item.overview = serverJsonText(entry, "summary");
    return item;
}

// Unlike the other two readers this one can fail: the nested lists are read through strict, and
// its outcome at the end yields either the item or an error. The path comes from the first part of
// the first media entry; further versions or parts are not looked at.
ServerJsonRead<ServerMediaItem> tautulliEpisodeReader(const Json& entry) {
    ServerStrictReads strict;
    ServerMediaItem item;
    item.serverType = QStringLiteral("tautulli");
    item.type = QStringLiteral("TV");
    if (const Json* media = strict.firstMap(strict.list(entry, "media_info"), "media_info")) {
        if (const Json* part = strict.firstMap(strict.list(*media, "parts"), "parts")) item.filePath = serverJsonText(*part, "file");
    }
    item.title = serverJsonText(entry, "title").value_or(QString());
    item.episodeTitle = serverJsonText(entry, "title");
    item.season = serverJsonIndex(entry, "parent_media_index");
    item.episode = serverJsonIndex(entry, "media_index");
    item.showName = serverJsonText(entry, "grandparent_title");
    item.serverGuid = serverJsonText(entry, "rating_key");
    return strict.outcome(std::move(item));
}

// The key is not handed to request_. It is kept here because every command sends it as a query
// parameter.
TautulliConnection::TautulliConnection(const QString& baseAddress, const QString& apiKey,
                                       ServerCertificateOptions certificate)
    : apiKey_(apiKey), request_(baseAddress, {}, {}, std::move(certificate)) {}

// Fails in two ways: the request itself fails and its error is passed on, or a reply arrives whose
// "response" object is missing or has a result other than "success", which becomes a format error.
// Callers get the inner "response" object, not the whole reply.
Result<Json, ServerRequestError> TautulliConnection::tautulliRequest(const QString& command,
                                                                     const ServerQuery& parameters) const {
    ServerQuery query = parameters;
    // Set after the caller's parameters are copied, so these three values replace any given under
    // the same names.
    query[QStringLiteral("apikey")] = apiKey_;
    query[QStringLiteral("cmd")] = command;
    query[QStringLiteral("output_format")] = QStringLiteral("json");
    const auto answer = request_.get(QStringLiteral("/api/v2"), query);
    if (!answer) {
        qWarning().noquote() << u"[Tautulli] " + command + u" error: " + answer.error().detail;
        return tl::make_unexpected(answer.error());
    }
    const Json* response = answer->json ? serverJsonMember(&*answer->json, "response") : nullptr;
    if (!response || serverJsonText(*response, "result") != u"success")
        return tl::make_unexpected(serverFormatError(u"command " + command + u" did not succeed"));
    // Returned by value, because the reply it was found in ends with this function.
    return *response;
}

std::optional<QByteArray> TautulliConnection::fetchBytes(const QString& address) const {
    auto bytes = request_.fetchBytes(address);
    if (!bytes) {
        logServerFailure("TautulliConnection", "fetchBytes", bytes.error().detail);
        return std::nullopt;
    }
    return *bytes;
}

std::vector<ServerMediaItem> TautulliConnection::searchShows(const QString& text) const {
    std::vector<ServerMediaItem> found;
    const auto response = tautulliRequest(QStringLiteral("search"), {{QStringLiteral("query"), text}});
    // A failed search looks the same to the caller as one without matches; tautulliRequest has
    // logged a failed request by then.
    if (!response) return found;
    const Json* results = serverJsonMember(tautulliData(*response), "results");
    // Fixes the order of the result: all shows come before all movies, whatever their order in the
    // reply.
    for (const char* kind : {"show", "movie"}) {
        for (const Json* entry : serverJsonObjects(serverJsonMember(results, kind))) found.push_back(tautulliSearchReader(*entry));
    }
    return found;
}

ServerRead<std::vector<ServerLibrary>> TautulliConnection::getLibraries() const {
    std::vector<ServerLibrary> libraries;
    const auto response = tautulliRequest(QStringLiteral("get_libraries"));
    if (!response) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::libraryList, response.error()));
    for (const Json* entry : serverJsonObjects(tautulliData(*response))) {
        libraries.push_back(ServerLibrary{serverJsonText(*entry, "section_id").value_or(QString()),
                                          serverJsonText(*entry, "section_name").value_or(QString()),
                                          serverJsonText(*entry, "section_type") == u"show" ? ServerLibraryType::show
                                                                                          : ServerLibraryType::movie});
    }
    return libraries;
}

// Reads page by page until a page is empty or short. With 2300 entries the requests start at 0,
// 1000 and 2000, and the third page with its 300 entries ends the read. With exactly 2000, a third
// request is needed and comes back empty. A failed page gives an error and drops the items read so
// far.
ServerRead<std::vector<ServerMediaItem>> TautulliConnection::getLibraryItems(const QString& libraryKey) const {
    std::vector<ServerMediaItem> items;
    std::optional<QString> previousFirstKey;
    for (int page = 0; page < kTautulliMaxPages; ++page) {
        const auto response = tautulliRequest(QStringLiteral("get_library_media_info"),
                                              {{QStringLiteral("section_id"), libraryKey},
                                               {QStringLiteral("length"), QString::number(kTautulliPageSize)},
                                               {QStringLiteral("start"), QString::number(page * kTautulliPageSize)},
                                               {QStringLiteral("refresh"), QStringLiteral("false")}});
        if (!response) return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::library, response.error()));
        const std::vector<const Json*> entries = serverJsonObjects(serverJsonMember(tautulliData(*response), "data"));
        if (entries.empty()) return items;
        const std::optional<QString> firstKey = serverJsonText(*entries.front(), "rating_key");
        // Stops when a page begins with the same key as the one before, as happens if the server
        // ignores "start"; otherwise the same entries would be added again until the page limit.
        // The test that firstKey is present matters because two missing keys would compare equal
        // and end the read too early.
        if (page > 0 && firstKey && firstKey == previousFirstKey) {
            qWarning().noquote() << u"[TautulliConnection] getLibraryItems: the server repeated a page; read ends at " +
                                        QString::number(items.size()) + u" items";
            return items;
        }
        previousFirstKey = firstKey;
        for (const Json* entry : entries) items.push_back(tautulliItemReader(*entry));
        if (entries.size() < static_cast<size_t>(kTautulliPageSize)) return items;
    }
    // Reached only after 1000 full pages. The items read so far are returned as a normal result,
    // so the log line is the only sign of a cut.
    qWarning().noquote() << u"[TautulliConnection] getLibraryItems: page limit reached at " +
                                QString::number(items.size()) + u" items";
    return items;
}

bool TautulliConnection::testConnection() {
    // Clears the error of an earlier test first, so a passing test leaves none behind.
    setLastError(std::nullopt);
    // Sent directly and not through tautulliRequest, which would drop the server's own message
    // that the code below needs to tell a refused key from other failures.
    const auto answer = request_.get(QStringLiteral("/api/v2"), {{QStringLiteral("apikey"), apiKey_},
                                                                 {QStringLiteral("cmd"), QStringLiteral("arnold")},
                                                                 {QStringLiteral("output_format"), QStringLiteral("json")}});
    if (!answer) {
        setLastError(answer.error());
        return false;
    }
    const Json* response = answer->json ? serverJsonMember(&*answer->json, "response") : nullptr;
    if (response && serverJsonText(*response, "result") == u"success") return true;
    const QString message = response ? serverJsonText(*response, "message").value_or(QString()) : QString();
    const QString lower = message.toLower();
    ServerRequestError error = serverFormatError(message);
    // The kind is taken from the wording, ignoring case: "Invalid apikey" counts as refused
    // credentials. Any other message stays a format error with the server's text, and an empty one
    // gets a text of its own.
    if (lower.contains(u"apikey") || lower.contains(u"api key"))
        error.kind = ServerRequestErrorKind::authRejected;
    else if (message.isEmpty())
        error.detail = QStringLiteral("Server replied but not with a Tautulli response");
    setLastError(error);
    return false;
}

// Works on two levels: the children of the show are its seasons, and the children of each season
// are its episodes, so a show with five usable seasons takes six requests. One failed request or
// unreadable episode fails the whole read. If the wanted season is not found, the result is an
// empty list and no error.
ServerRead<std::vector<ServerMediaItem>> TautulliConnection::getShowEpisodes(const QString& showKey,
                                                                             std::optional<int> season) const {
    const auto fail = [this](const ServerRequestError& error) {
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::showEpisodes, error));
    };
    std::vector<ServerMediaItem> episodes;
    const auto seasons = tautulliRequest(QStringLiteral("get_children"), {{QStringLiteral("rating_key"), showKey}});
    if (!seasons) return fail(seasons.error());
    for (const Json* entry : serverJsonObjects(serverJsonMember(tautulliData(*seasons), "children_list"))) {
        const std::optional<int> number = serverJsonIndex(*entry, "media_index");
        // Other seasons are skipped before their episodes are requested. A season without an index
        // is skipped as well when a particular one is wanted, but included when none is.
        if (season && number != season) continue;
        const QString key = serverJsonText(*entry, "rating_key").value_or(QString());
        if (key.isEmpty()) continue;
        const auto children = tautulliRequest(QStringLiteral("get_children"), {{QStringLiteral("rating_key"), key}});
        if (!children) return fail(children.error());
        for (const Json* child : serverJsonObjects(serverJsonMember(tautulliData(*children), "children_list"))) {
            auto episode = tautulliEpisodeReader(*child);
            if (!episode) return fail(episode.error());
            episodes.push_back(std::move(*episode));
        }
    }
    return episodes;
}

std::vector<ServerActivity> TautulliConnection::getActivities() const {
    std::vector<ServerActivity> streams;
    const auto response = tautulliRequest(QStringLiteral("get_activity"));
    if (!response) return streams;
    for (const Json* session : serverJsonObjects(serverJsonMember(tautulliData(*response), "sessions"))) {
        ServerActivity activity;
        activity.id = serverJsonText(*session, "session_key").value_or(QString());
        activity.title = serverJsonText(*session, "full_title").value_or(QStringLiteral("Active stream"));
        // A percentage of 45 becomes 0.45; without a whole number the activity keeps its default
        // progress.
        if (const std::optional<qint64> percent = serverJsonWholeNumber(*session, "progress_percent"))
            activity.progress = static_cast<double>(*percent) / 100.0;
        streams.push_back(std::move(activity));
    }
    return streams;
}

// Answers without contacting the server, so false here means unsupported and not a failed request.
bool TautulliConnection::refreshLibrary() const {
    qWarning().noquote() << QStringLiteral("[TautulliConnection] refreshLibrary not supported — use PlexConnection");
    return false;
}

// The parameters are unnamed because they are not used: whatever the target, the write is refused.
ServerMatchWrite TautulliConnection::writeMatch(const QString&, const ServerMatchTarget&) {
    qWarning().noquote() << QStringLiteral("[TautulliConnection] fixMatch not supported — use PlexConnection");
    return ServerMatchWrite::refused;
}

}  // namespace vlx::servers
