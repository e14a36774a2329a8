/*
 * Plays a Plex, Jellyfin, Emby or Tautulli server whose shows, libraries and pictures are lists in
 * memory. start() chooses a plain or TLS server, registers the routes of its kind and then a
 * catch-all for pictures, binds a free port and listens on a thread of its own. Each handler first
 * calls admit(), which logs the request and may answer it with a set failure or a refusal, and
 * then takes the mutex to build its JSON. The public methods that add content or read the log take
 * the same mutex, so they can be called while the server runs.
 */
#include "tests/support/fake_media_server.h"

#include "app/core/json.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Trims as well as lowers the case, so " Dark " and "dark" compare equal. Going through QString
// lowers letters outside ASCII too.
std::string lower(const std::string& text) {
    return QString::fromStdString(text).trimmed().toLower().toStdString();
}

// Builds the id from the position in the show's list and not from the episode number, which may be
// missing or repeated. The third episode of show "7", in season 2, gets "7-2-2". Callers must pass
// the index in the full list, or the same episode would get different ids in different answers.
std::string episodeId(const std::string& showId, const FakeMediaServer::Episode& episode, size_t index) {
    return showId + "-" + std::to_string(episode.season) + "-" + std::to_string(index);
}

}  // namespace

// Holds the content and builds the answers. The kind, token, TLS flag and port are settled before
// the listening thread starts. The lookup and listing helpers take no lock, so the handlers call
// them with the mutex held; admit() locks for itself and must be called without it.
struct FakeMediaServer::State {
    Kind kind;
    std::string token;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    // Guards the members below it, which the test thread changes while server threads read them.
    mutable std::mutex mutex;
    std::vector<Show> shows;
    std::map<std::string, std::string> pictures;  // by path
    std::vector<Request> log;
    // The status that every request gets; 0 means that none is set.
    int failure = 0;
    std::vector<Library> libraries;
    // By library id, the first page start at which its listing fails.
    std::map<std::string, int> failLibraryAt;

    // Gives null for an unknown id. The pointer leads into `libraries`, where adding a library may
    // move the elements, so it is good just while the caller holds the mutex.
    const Library* libraryById(const std::string& id) const {
        for (const Library& library : libraries) {
            if (library.id == id) return &library;
        }
        return nullptr;
    }

    // The series of a show library in order of first appearance, each with an
    // item that carries its ids.
    static std::vector<const LibraryItem*> seriesOf(const Library& library) {
        std::vector<const LibraryItem*> series;
        for (const LibraryItem& item : library.items) {
            // The first item of a series stands for it and its ids become the ids of the series.
            // Items of series A, B and A again give two entries, A and B, and the ids of the third
            // item are not used.
            const bool known = std::any_of(series.begin(), series.end(),
                                           [&](const LibraryItem* seen) { return seen->series == item.series; });
            if (!known) series.push_back(&item);
        }
        return series;
    }

    // Links episodes to their series: the series listing gives this key as the id and each episode
    // names it as its parent. Series "Dark" in library "tv" gets "tv-series-Dark"; the same series
    // in another library has another key.
    static std::string seriesKey(const Library& library, const std::string& series) {
        return library.id + "-series-" + series;
    }

    // Whether the listing was told to fail at this page start.
    bool failsAt(const std::string& libraryId, size_t start) const {
        // Looks at where a page starts, not at what it covers. With index 2 and pages of three
        // items, the page from 0 is still served although it contains item 2, and the page from 3
        // fails.
        const auto failing = failLibraryAt.find(libraryId);
        return failing != failLibraryAt.end() && start >= static_cast<size_t>(failing->second);
    }

    // The slice [start, start + size) of `all`.
    static Json page(const Json& all, size_t start, size_t size) {
        // Of five elements, start 3 and size 4 give the last two; a start at or past the end gives
        // an empty array, which is how a client sees that there is no more.
        Json slice = Json::array();
        for (size_t i = start; i < all.size() && i < start + size; ++i) slice.push_back(all[i]);
        return slice;
    }

    // A parameter that is missing or empty gives the fallback. Text that does not begin with a
    // number makes std::stoul throw.
    static size_t number(const httplib::Request& request, const char* name, size_t fallback) {
        const std::string text = request.get_param_value(name);
        return text.empty() ? fallback : std::stoul(text);
    }

    static Json plexGuids(const LibraryItem& item) {
        // The inner braces make one object within the array. The IMDb id is the same for all
        // items, so a client cannot tell them apart by it and has to use the other ids.
        Json guids = Json::array({{{"id", "imdb://tt0000001"}}});
        if (item.tmdb) guids.push_back({{"id", "tmdb://" + std::to_string(*item.tmdb)}});
        if (item.tvdb) guids.push_back({{"id", "tvdb://" + std::to_string(*item.tvdb)}});
        return guids;
    }

    // An item with a path has one medium with one part, whose "file" is that path; an item without
    // a path has an empty "Media" list.
    static Json plexFile(const LibraryItem& item) {
        if (item.path.empty()) return Json::array();
        return Json::array({{{"id", 1}, {"Part", Json::array({{{"id", 1}, {"file", item.path}}})}}});
    }

    // The number chooses what is listed: 2 the series and 4 the episodes of a show library, 1 the
    // films of a film library. Any other pairing, such as 1 on a show library, gives an empty list
    // and no error.
    Json plexListing(const Library& library, int type) const {
        Json all = Json::array();
        if (library.shows && type == 2) {
            for (const LibraryItem* series : seriesOf(library)) {
                all.push_back({{"ratingKey", seriesKey(library, series->series)},
                               {"type", "show"},
                               {"title", series->series},
                               {"Guid", plexGuids(*series)}});
            }
        } else if (library.shows && type == 4) {
            for (size_t i = 0; i < library.items.size(); ++i) {
                const LibraryItem& item = library.items[i];
                all.push_back({{"ratingKey", library.id + "-" + std::to_string(i)},
                               {"type", "episode"},
                               {"title", item.title},
                               {"grandparentRatingKey", seriesKey(library, item.series)},
                               {"grandparentTitle", item.series},
                               {"Guid", Json::array({{{"id", "tvdb://9" + std::to_string(i)}}})},
                               {"Media", plexFile(item)}});
            }
        } else if (!library.shows && type == 1) {
            for (size_t i = 0; i < library.items.size(); ++i) {
                const LibraryItem& item = library.items[i];
                all.push_back({{"ratingKey", library.id + "-" + std::to_string(i)},
                               {"type", "movie"},
                               {"title", item.title},
                               {"Guid", plexGuids(item)},
                               {"Media", plexFile(item)}});
            }
        }
        return all;
    }

    // Carries the same ids as plexGuids(), but as an object with one key per provider and the
    // numbers as text.
    static Json jellyfinIds(const LibraryItem& item) {
        Json ids = Json::object({{"Imdb", "tt0000001"}});
        if (item.tmdb) ids["Tmdb"] = std::to_string(*item.tmdb);
        if (item.tvdb) ids["Tvdb"] = std::to_string(*item.tvdb);
        return ids;
    }

    // The type list is compared as a whole, so "Movie,Episode" is answered while "Movie" alone or
    // "Episode,Movie" gives an empty list. For that combined request the library decides whether
    // its items are episodes or films.
    Json jellyfinListing(const Library& library, const std::string& types) const {
        Json all = Json::array();
        if (library.shows && types == "Series") {
            for (const LibraryItem* series : seriesOf(library)) {
                all.push_back({{"Name", series->series},
                               {"Id", seriesKey(library, series->series)},
                               {"Type", "Series"},
                               {"ProviderIds", jellyfinIds(*series)}});
            }
        } else if (types == "Movie,Episode") {
            for (size_t i = 0; i < library.items.size(); ++i) {
                const LibraryItem& item = library.items[i];
                Json entry{{"Name", item.title}, {"Id", library.id + "-" + std::to_string(i)}};
                // Without a path the key is left out altogether, where the Plex listing keeps an
                // empty list.
                if (!item.path.empty()) entry["Path"] = item.path;
                if (library.shows) {
                    entry["Type"] = "Episode";
                    entry["SeriesId"] = seriesKey(library, item.series);
                    // Made from the position, as in the Plex listing, because the item's own ids
                    // describe the series.
                    entry["ProviderIds"] = {{"Tvdb", "9" + std::to_string(i)}};
                } else {
                    entry["Type"] = "Movie";
                    entry["ProviderIds"] = jellyfinIds(item);
                }
                all.push_back(entry);
            }
        }
        return all;
    }

    // Each kind expects its token elsewhere: Plex, Jellyfin and Emby in a header of their own,
    // Tautulli in the query. The Jellyfin header must match to the letter, so one with further
    // fields beside the token is refused.
    bool authorised(const httplib::Request& request) const {
        switch (kind) {
            case Kind::plex:
                return request.get_header_value("X-Plex-Token") == token;
            case Kind::jellyfin:
                return request.get_header_value("Authorization") == "MediaBrowser Token=\"" + token + "\"";
            case Kind::emby:
                return request.get_header_value("X-Emby-Token") == token;
            case Kind::tautulli:
                return request.get_param_value("apikey") == token;
        }
        return false;
    }

    // Notes the request; false when it was answered already (a refusal or a set failure).
    bool admit(const httplib::Request& request, httplib::Response& response) {
        // Keeps the path, the query and those token headers that were sent, so a test can check
        // how a client signs in.
        Request seen{request.path, {request.params.begin(), request.params.end()}, {}};
        for (const char* name : {"X-Plex-Token", "Authorization", "X-Emby-Token"}) {
            if (request.has_header(name)) seen.headers[name] = request.get_header_value(name);
        }
        // Held until admit() returns. The handlers lock again afterwards, and since the mutex is
        // not recursive they must not hold it when they call this.
        std::lock_guard lock(mutex);
        // Logged before the checks, so refused and failed requests are in requests() as well.
        log.push_back(std::move(seen));
        // Comes before the token check, so a set failure also hides a wrong token.
        if (failure != 0) {
            response.status = failure;
            response.set_content("{}", "application/json");
            return false;
        }
        if (!authorised(request)) {
            // Tautulli reports a wrong key in the document with status 200, so a client has to
            // read "result"; the other kinds answer 401.
            if (kind == Kind::tautulli) {
                reply(response, Json{{"response", {{"result", "error"}, {"message", "Invalid apikey"}, {"data", {}}}}});
            } else {
                response.status = 401;
            }
            return false;
        }
        return true;
    }

    static void reply(httplib::Response& response, const Json& document) {
        response.status = 200;
        response.set_content(document.dump(), "application/json");
    }

    // Matches part of a title, without regard to case or outer spaces, and keeps the order in
    // which the shows were added; an empty text matches every show. The pointers lead into `shows`
    // and are good just while the mutex is held.
    std::vector<const Show*> found(const std::string& text) const {
        std::vector<const Show*> hits;
        for (const Show& show : shows) {
            if (lower(show.title).find(lower(text)) != std::string::npos) hits.push_back(&show);
        }
        return hits;
    }

    const Show* showById(const std::string& id) const {
        for (const Show& show : shows) {
            if (show.id == id) return &show;
        }
        return nullptr;
    }

    void routePlex() {
        server->Get("/hubs/search", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            Json metadata = Json::array();
            for (const Show* show : found(request.get_param_value("query")))
                metadata.push_back({{"ratingKey", show->id}, {"type", "show"}, {"title", show->title}});
            // The film hub comes first, is empty and has no "Metadata", so a client must pick the
            // hub by its type and cope with the missing list.
            Json hubs = Json::array(
                {{{"type", "movie"}, {"hubIdentifier", "movie"}, {"size", 0}},
                 {{"type", "show"}, {"hubIdentifier", "show"}, {"size", metadata.size()}, {"Metadata", metadata}}});
            reply(response, {{"MediaContainer", {{"size", 2}, {"Hub", hubs}}}});
        });
        server->Get(R"(/library/metadata/([^/]+)/allLeaves)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        if (!admit(request, response)) return;
                        std::lock_guard lock(mutex);
                        // The first group of the pattern is the show id:
                        // "/library/metadata/7/allLeaves" gives "7".
                        const Show* show = showById(request.matches[1]);
                        if (!show) {
                            response.status = 404;
                            return;
                        }
                        Json metadata = Json::array();
                        for (size_t i = 0; i < show->episodes.size(); ++i) {
                            const Episode& episode = show->episodes[i];
                            Json item{{"ratingKey", episodeId(show->id, episode, i)},
                                      {"type", "episode"},
                                      {"title", episode.title},
                                      {"parentIndex", episode.season}};
                            // An episode without a number or summary lacks the key; it is not sent
                            // as null or empty.
                            if (episode.number) item["index"] = *episode.number;
                            if (episode.summary) item["summary"] = *episode.summary;
                            metadata.push_back(item);
                        }
                        reply(response, {{"MediaContainer", {{"size", metadata.size()}, {"Metadata", metadata}}}});
                    });
    }

    void routePlexLibraries() {
        server->Get("/library/sections", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            Json sections = Json::array();
            for (const Library& library : libraries)
                sections.push_back(
                    {{"key", library.id}, {"title", library.title}, {"type", library.shows ? "show" : "movie"}});
            // An extra section that is not in `libraries`: a client has to pass over types it does
            // not handle, and a listing of it gives 404 unless a test adds a library with that id.
            sections.push_back({{"key", "music"}, {"title", "Music"}, {"type", "artist"}});
            reply(response, {{"MediaContainer", {{"size", sections.size()}, {"Directory", sections}}}});
        });
        server->Get(
            R"(/library/sections/([^/]+)/all)", [this](const httplib::Request& request, httplib::Response& response) {
                if (!admit(request, response)) return;
                std::lock_guard lock(mutex);
                const Library* library = libraryById(request.matches[1]);
                if (!library) {
                    response.status = 404;
                    return;
                }
                const size_t start = number(request, "X-Plex-Container-Start", 0);
                // Checked before the listing is built, so a client can get the first pages and
                // then fail part of the way through.
                if (failsAt(library->id, start)) {
                    response.status = 500;
                    return;
                }
                // Without "type" the number is 0, which fits no listing, so the answer is an empty
                // page.
                const Json all = plexListing(*library, static_cast<int>(number(request, "type", 0)));
                // Without a page size the slice runs from the start to the end of the listing. For
                // five items, start 4 and size 2 the answer has "size" 1, "totalSize" 5 and
                // "offset" 4.
                const Json slice = page(all, start, number(request, "X-Plex-Container-Size", all.size()));
                reply(response,
                      {{"MediaContainer",
                        {{"size", slice.size()}, {"totalSize", all.size()}, {"offset", start}, {"Metadata", slice}}}});
            });
    }

    // Serves both Jellyfin and Emby; admit() tells them apart by the header that carries the
    // token.
    void routeJellyfin() {
        server->Get("/Library/MediaFolders", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            Json folders = Json::array();
            for (const Library& library : libraries) {
                folders.push_back({{"Name", library.title},
                                   {"Id", library.id},
                                   {"CollectionType", library.shows ? "tvshows" : "movies"}});
            }
            folders.push_back({{"Name", "Music"}, {"Id", "music"}, {"CollectionType", "music"}});
            reply(response, {{"Items", folders}, {"TotalRecordCount", folders.size()}});
        });
        server->Get("/Items", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            // The same path has two uses: with "ParentId" it pages through a library, without it
            // it searches the shows by title.
            if (request.has_param("ParentId")) {
                const Library* library = libraryById(request.get_param_value("ParentId"));
                const size_t start = number(request, "StartIndex", 0);
                // An unknown library is no error here: it gives an empty list, where the Plex
                // route gives 404. Hence the test for null before the id is read.
                if (library && failsAt(library->id, start)) {
                    response.status = 500;
                    return;
                }
                const Json all =
                    library ? jellyfinListing(*library, request.get_param_value("IncludeItemTypes")) : Json::array();
                const Json slice = page(all, start, number(request, "Limit", all.size()));
                reply(response, {{"Items", slice}, {"TotalRecordCount", all.size()}, {"StartIndex", start}});
                return;
            }
            Json items = Json::array();
            // The search answers when "Series" is the one type asked for; with other types the
            // list stays empty.
            if (request.get_param_value("IncludeItemTypes") == "Series") {
                for (const Show* show : found(request.get_param_value("searchTerm")))
                    items.push_back({{"Name", show->title}, {"Id", show->id}, {"Type", "Series"}});
            }
            reply(response, {{"Items", items}, {"TotalRecordCount", items.size()}, {"StartIndex", 0}});
        });
        server->Get(R"(/Shows/([^/]+)/Episodes)", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            const Show* show = showById(request.matches[1]);
            if (!show) {
                response.status = 404;
                return;
            }
            const std::string season = request.get_param_value("season");
            // Summaries are sent just when "Fields" names "Overview", so a client that does not
            // ask for them finds none.
            const bool withOverview = request.get_param_value("Fields").find("Overview") != std::string::npos;
            Json items = Json::array();
            for (size_t i = 0; i < show->episodes.size(); ++i) {
                const Episode& episode = show->episodes[i];
                // Compared as text, so "1" matches season 1 and "01" does not; without the
                // parameter all seasons are listed. Skipping leaves `i` as the position in the
                // full list, so an episode has the same id with and without the filter.
                if (!season.empty() && std::to_string(episode.season) != season) continue;
                Json item{{"Name", episode.title},
                          {"Id", episodeId(show->id, episode, i)},
                          {"Type", "Episode"},
                          {"ParentIndexNumber", episode.season}};
                if (episode.number) item["IndexNumber"] = *episode.number;
                if (episode.summary && withOverview) item["Overview"] = *episode.summary;
                items.push_back(item);
            }
            reply(response, {{"Items", items}, {"TotalRecordCount", items.size()}, {"StartIndex", 0}});
        });
    }

    // Registered after the interface's own routes, so it answers every other path.
    void routePictures() {
        // Unknown paths end here as well, so they too are logged and need the token before they
        // get their 404.
        server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            const auto picture = pictures.find(request.path);
            if (picture == pictures.end()) {
                response.status = 404;
                return;
            }
            response.status = 200;
            response.set_content(picture->second, "image/png");
        });
    }

    // Answers two levels by the form of the key: a show id gives its seasons, a season key gives
    // its episodes. For show "7" with episodes in seasons 1, 1 and 2, the key "7" gives
    // "7-season-1" and "7-season-2", and "7-season-1" then gives two episodes. An unknown key
    // gives an empty list.
    Json tautulliChildren(const std::string& ratingKey) const {
        Json children = Json::array();
        if (const Show* show = showById(ratingKey)) {
            std::vector<int> seasons;
            for (const Episode& episode : show->episodes) {
                // Keeps each season once, in the order of first appearance and not sorted by
                // number.
                if (std::find(seasons.begin(), seasons.end(), episode.season) == seasons.end())
                    seasons.push_back(episode.season);
            }
            for (const int season : seasons) {
                children.push_back({{"media_type", "season"},
                                    {"rating_key", show->id + "-season-" + std::to_string(season)},
                                    {"media_index", std::to_string(season)},
                                    {"title", "Season " + std::to_string(season)}});
            }
            return children;
        }
        for (const Show& show : shows) {
            for (size_t i = 0; i < show.episodes.size(); ++i) {
                const Episode& episode = show.episodes[i];
                // Builds the season key of each episode and compares it, rather than taking the
                // asked key apart, so a show id may itself contain dashes.
                if (ratingKey != show.id + "-season-" + std::to_string(episode.season)) continue;
                // Numbers are sent as text. Unlike the other kinds, a missing number or summary is
                // sent as an empty text and the key stays.
                children.push_back({{"media_type", "episode"},
                                    {"rating_key", episodeId(show.id, episode, i)},
                                    {"media_index", episode.number ? std::to_string(*episode.number) : ""},
                                    {"parent_media_index", std::to_string(episode.season)},
                                    {"title", episode.title},
                                    {"summary", episode.summary.value_or("")}});
            }
        }
        return children;
    }

    void routeTautulli() {
        // Every command comes to this one path; "cmd" says which it is.
        server->Get("/api/v2", [this](const httplib::Request& request, httplib::Response& response) {
            if (!admit(request, response)) return;
            std::lock_guard lock(mutex);
            const std::string command = request.get_param_value("cmd");
            Json data;
            if (command == "search") {
                Json shows = Json::array();
                for (const Show* show : found(request.get_param_value("query")))
                    shows.push_back({{"media_type", "show"}, {"rating_key", show->id}, {"title", show->title}});
                // The lists for films, seasons and episodes are there but empty, so the count is
                // that of the shows alone.
                data = {{"results_count", shows.size()},
                        {"results_list",
                         {{"movie", Json::array()},
                          {"show", shows},
                          {"season", Json::array()},
                          {"episode", Json::array()}}}};
            } else if (command == "get_children_metadata") {
                const Json children = tautulliChildren(request.get_param_value("rating_key"));
                data = {{"children_count", children.size()}, {"children_list", children}};
            } else {
                // An unknown command is reported with status 200 and the result "error", in the
                // same form as a wrong key.
                reply(response, {{"response", {{"result", "error"}, {"message", "Unknown command"}, {"data", {}}}}});
                return;
            }
            reply(response, {{"response", {{"result", "success"}, {"message", nullptr}, {"data", data}}}});
        });
    }
};

FakeMediaServer::FakeMediaServer(Kind kind, std::string token) : state_(std::make_unique<State>()) {
    state_->kind = kind;
    state_->token = std::move(token);
}

// The thread must be joined before the State goes: its handlers use that State, and destroying a
// joinable std::thread ends the program.
FakeMediaServer::~FakeMediaServer() {
    stop();
}

// Returns true once the server takes requests. The listening thread keeps `this`, so the object
// has to stay where it is until stop().
bool FakeMediaServer::start(const SelfSignedCertificate* certificate) {
    state_->tls = certificate != nullptr;
    if (certificate)
        state_->server = std::make_unique<httplib::SSLServer>(certificate->certificate(), certificate->key());
    else
        state_->server = std::make_unique<httplib::Server>();
    switch (state_->kind) {
        case Kind::plex:
            state_->routePlex();
            state_->routePlexLibraries();
            break;
        case Kind::jellyfin:
        case Kind::emby:
            state_->routeJellyfin();
            break;
        case Kind::tautulli:
            state_->routeTautulli();
            break;
    }
    // httplib tries routes in the order of registration, so this catch-all placed earlier would
    // take the requests meant for the routes above.
    state_->routePictures();
    // Binding happens here and not on the thread, so the port is known before start() returns.
    // When it fails no thread is started, and stop() has nothing to join.
    state_->port = state_->server->bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) return false;
    state_->thread = std::thread([this] { state_->server->listen_after_bind(); });
    // The thread needs a moment before it listens; this waits at most 500 times 10 ms, about five
    // seconds. If that is not enough start() returns false, and the thread is left for stop() to
    // join.
    for (int i = 0; i < 500 && !state_->server->is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server->is_running();
}

// Stopping comes first because it makes the listening call return; a join before it would wait
// forever. The two checks allow a call without start() and a second call, such as the destructor's
// after a test has stopped the server itself.
void FakeMediaServer::stop() {
    if (state_->server) state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
}

// Meaningful after start(): until then the port is 0 and the scheme is "http".
QString FakeMediaServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(state_->tls ? "https" : "http")).arg(state_->port);
}

void FakeMediaServer::addShow(Show show) {
    std::lock_guard lock(state_->mutex);
    state_->shows.push_back(std::move(show));
}

void FakeMediaServer::addLibrary(Library library) {
    std::lock_guard lock(state_->mutex);
    state_->libraries.push_back(std::move(library));
}

// The library need not be added yet, as the index is kept by id; a second call for the same id
// replaces the first index.
void FakeMediaServer::failLibraryFrom(const std::string& libraryId, int index) {
    std::lock_guard lock(state_->mutex);
    state_->failLibraryAt[libraryId] = index;
}

// The path is matched without its query. The bytes are copied by length, so zero bytes within a
// picture are kept.
void FakeMediaServer::servePicture(const std::string& path, const QByteArray& bytes) {
    std::lock_guard lock(state_->mutex);
    state_->pictures[path] = bytes.toStdString();
}

// Takes effect from the next request on, and 0 ends it.
void FakeMediaServer::failWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->failure = status;
}

// Returns a copy made under the lock, so the caller can go through it while further requests
// arrive.
std::vector<FakeMediaServer::Request> FakeMediaServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

QString FakeMediaServer::typeName(Kind kind) {
    switch (kind) {
        case Kind::plex:
            return QStringLiteral("plex");
        case Kind::jellyfin:
            return QStringLiteral("jellyfin");
        case Kind::emby:
            return QStringLiteral("emby");
        case Kind::tautulli:
            return QStringLiteral("tautulli");
    }
    return {};
}

}  // namespace vlx::test
