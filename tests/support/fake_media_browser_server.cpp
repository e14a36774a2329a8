/*
 * Answers the requests of a Jellyfin or Emby client from JSON kept in memory, so a test can set
 * what the server knows and read back what it was asked. start() registers one handler for the
 * GET, POST and DELETE paths; it records the request, waits if the answer is held, and then tries
 * the HTML failure, the token check and the routes in a fixed order. The setters, the getters and
 * the handler share one State and lock its mutex, so answers can change while the server runs. The
 * wait for a held answer happens outside that lock.
 */
#include "tests/support/fake_media_browser_server.h"

#include "tests/support/loopback_http_server.h"

#include <mutex>

namespace vlx::test {
// What the handler and the public methods share. The flavour and token are set in the constructor
// and afterwards just read; the members from `documents` to `playlists` are used under `mutex`.
// `held` is used without it, because a request may wait there for long.
struct FakeMediaBrowserServer::State {
    Flavour flavour;
    std::string token;
    mutable std::mutex mutex;
    std::map<std::string, Json> documents;
    // Keyed by library id. A listing without "ParentId" walks this map, so its items come in the
    // order of the ids and not in the order the libraries were set.
    std::map<std::string, std::vector<Json>> libraries;
    std::map<std::string, std::vector<Json>> shows;
    std::map<std::string, Json> items;
    // Unset means that item writes succeed. What counts is whether a body is set, so an empty one
    // makes them fail too.
    std::optional<std::string> writeFailure;
    bool writeFailureApplied = false;
    bool reportsTotal = true;
    int htmlStatus = 0;
    std::vector<Request> requests;
    FakeServerPlaylists playlists{"pl-", 1};
    HeldAnswers held;
    // Last, so that it stops serving before the state it serves goes.
    LoopbackHttpServer peer;
};

FakeMediaBrowserServer::FakeMediaBrowserServer(Flavour flavour, std::string token) : state_(std::make_unique<State>()) {
    state_->flavour = flavour;
    state_->token = std::move(token);
}

// Lets waiting handlers go before the members are destroyed; a handler still held would otherwise
// keep a server thread busy while `peer` goes down.
FakeMediaBrowserServer::~FakeMediaBrowserServer() {
    state_->held.release();
}

void FakeMediaBrowserServer::holdAnswersTo(std::string method, std::string pathSuffix) {
    state_->held.hold(std::move(method), std::move(pathSuffix));
}

void FakeMediaBrowserServer::answerHeldNow() {
    state_->held.release();
}

// The routes are registered before listen(), so the first request already finds them. The handler
// keeps a plain pointer to the State, which stays valid because `peer` is its last member and so
// is destroyed first.
bool FakeMediaBrowserServer::start(const SelfSignedCertificate* certificate) {
    httplib::Server& server = state_->peer.create(certificate);
    State* state = state_.get();
    const auto answer = [state](const httplib::Request& request, httplib::Response& response) {
        {
            // The lock has a block of its own so that it is released before the wait below. Held
            // across it, a waiting request would block the setters, requests() and the other
            // answers.
            std::lock_guard heard(state->mutex);
            Request seen{request.method, request.path, request.target, {request.params.begin(), request.params.end()},
                         {}, request.body};
            // Absent headers get no entry, so a test can tell a header that was not sent from one
            // sent empty.
            for (const char* name : {"Authorization", "X-Emby-Token", "Content-Type"}) {
                if (request.has_header(name)) seen.headers[name] = request.get_header_value(name);
            }
            // Stored before the wait and the token check, so held and refused requests show up in
            // requests() too.
            state->requests.push_back(std::move(seen));
        }
        // The answer is worked out after this wait, so a late answer shows the state at the time
        // of release and not at the time of the request.
        state->held.waitIfHeld(request);
        std::lock_guard lock(state->mutex);
        // Comes before the token check, so a request with a wrong token gets the HTML page as
        // well, not a 401.
        if (state->htmlStatus != 0) {
            response.status = state->htmlStatus;
            response.set_content("<html><body>Sign in</body></html>", "text/html");
            return;
        }
        // A server tells who it is without a token.
        const bool isPublic = request.path == "/System/Info/Public";
        if (!isPublic && request.get_header_value("X-Emby-Token") != state->token) {
            response.status = 401;
            return;
        }
        // Filled by the chain of listings and documents at the end; the routes before it answer
        // for themselves and return.
        Json body;
        if (request.method == "POST" && request.path == "/Library/Refresh") {
            response.status = 204;
            return;
        }
        const std::string itemsPrefix = "/Items/";
        // The size test keeps `size() - 8` from wrapping around on a short path.
        // "/Items/42/Refresh" has 17 characters, so the last 8 are compared from position 9.
        const bool refresh = request.path.size() > 8 && request.path.compare(request.path.size() - 8, 8, "/Refresh") == 0;
        // Has to come before the item write, whose prefix test matches these paths too:
        // "/Items/42/Refresh" would be stored as an item with the id "42/Refresh".
        if (request.method == "POST" && request.path.rfind(itemsPrefix, 0) == 0 && refresh) {
            response.status = 204;
            return;
        }
        if (request.method == "POST" && request.path.rfind(itemsPrefix, 0) == 0) {
            const std::string id = request.path.substr(itemsPrefix.size());
            // With exceptions switched off, a body that is not JSON gives a discarded value
            // instead of throwing.
            const Json written = Json::parse(request.body, nullptr, false);
            // A failing write is still stored when `applied` was set: the client sees status 500
            // while item() returns the new content.
            if (!state->writeFailure || state->writeFailureApplied) state->items[id] = written;
            if (state->writeFailure) {
                response.status = 500;
                response.set_content(*state->writeFailure, "text/plain");
                return;
            }
            response.status = 204;
            return;
        }
        if (request.method == "POST" && request.path == "/Playlists") {
            const Json sent = Json::parse(request.body, nullptr, false);
            std::string name = request.get_param_value("Name");
            std::vector<std::string> ids = FakeServerPlaylists::splitIds(request.get_param_value("Ids"));
            // The query gives the name and ids first and a JSON object in the body overrides them.
            // A body without "Name" keeps the name of the query, and "Ids" replaces the list just
            // when it is an array, whose elements must be strings.
            if (sent.is_object()) {
                name = sent.value("Name", name);
                if (const auto listed = sent.find("Ids"); listed != sent.end() && listed->is_array()) {
                    ids.clear();
                    for (const Json& id : *listed) ids.push_back(id.get<std::string>());
                }
            }
            response.set_content(Json{{"Id", state->playlists.create(name, ids)}}.dump(), "application/json");
            return;
        }
        const std::string playlistsPrefix = "/Playlists/";
        // The 6 is the length of "/Items". "/Playlists/pl-1/Items" has 21 characters, which leaves
        // 21 - 11 - 6 = 4 for the id "pl-1"; an empty id fails the size test and ends at the
        // documents below.
        if (request.path.rfind(playlistsPrefix, 0) == 0 && request.path.size() > playlistsPrefix.size() + 6 &&
            request.path.compare(request.path.size() - 6, 6, "/Items") == 0) {
            const std::string id =
                request.path.substr(playlistsPrefix.size(), request.path.size() - playlistsPrefix.size() - 6);
            const auto found = state->playlists.find(id);
            if (!found) {
                response.status = 404;
                return;
            }
            if (request.method == "DELETE") {
                state->playlists.removeEntry(id, request.get_param_value("EntryIds"));
                response.status = 204;
            } else if (request.method == "POST") {
                state->playlists.append(id, FakeServerPlaylists::splitIds(request.get_param_value("Ids")));
                response.status = 204;
            } else {
                Json items = Json::array();
                // "PlaylistItemId" names the entry and "Id" the item in it, so an item that is
                // listed twice can be told apart by its entries.
                for (const auto& [entry, item] : found->entries) items.push_back({{"Id", item}, {"PlaylistItemId", entry}});
                response.set_content(Json{{"Items", items}}.dump(), "application/json");
            }
            return;
        }
        const std::string userItems = "/Items/";
        const size_t userItemAt = request.path.rfind(userItems);
        // In "/Users/u1/Items/42" the last "/Items/" is at 9. A position above 7 means that at
        // least one character of a user id stands before it; which user it is makes no difference.
        if (request.path.rfind("/Users/", 0) == 0 && userItemAt != std::string::npos && userItemAt > 7) {
            const auto found = state->items.find(request.path.substr(userItemAt + userItems.size()));
            if (found == state->items.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second.dump(), "application/json");
            return;
        }
        if (request.path == "/Items" && request.has_param("Ids")) {
            // The whole text is looked up as one id and is not split at commas. An unknown id
            // gives an empty list with status 200, not a 404.
            const std::string wanted = request.get_param_value("Ids");
            const auto found = state->items.find(wanted);
            Json items = Json::array();
            if (found != state->items.end()) items.push_back(found->second);
            if (const auto playlist = state->playlists.find(wanted))
                items.push_back({{"Id", wanted}, {"Type", "Playlist"}, {"Name", playlist->title}});
            body = Json{{"Items", items}, {"TotalRecordCount", items.size()}};
        } else if (request.path == "/Items") {
            // Without "ParentId" the items of every library.
            std::vector<Json> all;
            for (const auto& [id, items] : state->libraries) {
                if (request.has_param("ParentId") && id != request.get_param_value("ParentId")) continue;
                all.insert(all.end(), items.begin(), items.end());
            }
            // With five items, "StartIndex" 2 and "Limit" 2 give the items at 2 and 3; a start
            // past the end gives an empty page.
            const int start = queryNumber(request, "StartIndex", 0);
            const int limit = queryNumber(request, "Limit", 100);
            Json items = Json::array();
            for (int i = std::max(start, 0); i < static_cast<int>(all.size()) && i < start + limit; ++i)
                items.push_back(all[static_cast<size_t>(i)]);
            body = Json{{"Items", items}};
            // Counts the items of all pages, not of this one. Without it a client has to find the
            // end from the pages themselves.
            if (state->reportsTotal) body["TotalRecordCount"] = all.size();
        } else if (request.path.rfind("/Shows/", 0) == 0 && request.path.size() > 16 &&
                   request.path.compare(request.path.size() - 9, 9, "/Episodes") == 0) {
            // 7 is the length of "/Shows/" and 16 that length plus the 9 of "/Episodes", so
            // "/Shows/s1/Episodes" with 18 characters gives the two of "s1".
            const std::string id = request.path.substr(7, request.path.size() - 16);
            const auto found = state->shows.find(id);
            if (found == state->shows.end()) {
                response.status = 404;
                return;
            }
            // Parameter names are matched by case, so a client that sends the other flavour's
            // spelling gets the episodes of every season.
            const char* seasonKey = state->flavour == Flavour::jellyfin ? "season" : "Season";
            Json items = Json::array();
            for (const Json& episode : found->second) {
                // The two fallbacks differ on purpose of the comparison: an episode without a
                // season number counts as -1 and does not equal a query that falls back to -2.
                if (request.has_param(seasonKey) &&
                    episode.value("ParentIndexNumber", -1) != queryNumber(request, seasonKey, -2))
                    continue;
                items.push_back(episode);
            }
            body = Json{{"Items", items}, {"TotalRecordCount", items.size()}};
        } else {
            // The path must match exactly, without the query. "/System/Info/Public" is answered
            // from here too, so it gives 404 until a test sets it.
            const auto found = state->documents.find(request.path);
            if (found == state->documents.end()) {
                response.status = 404;
                return;
            }
            body = found->second;
        }
        response.set_content(body.dump(), "application/json; charset=utf-8");
    };
    // The pattern takes every path, as the handler does the routing itself.
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Delete(".*", answer);
    return state_->peer.listen();
}

QString FakeMediaBrowserServer::baseUrl() const {
    return state_->peer.baseUrl();
}

void FakeMediaBrowserServer::setDocument(const std::string& path, Json document) {
    std::lock_guard lock(state_->mutex);
    state_->documents[path] = std::move(document);
}

void FakeMediaBrowserServer::setLibraryItems(const std::string& libraryId, std::vector<Json> items) {
    std::lock_guard lock(state_->mutex);
    state_->libraries[libraryId] = std::move(items);
}

void FakeMediaBrowserServer::setReportsTotal(bool reports) {
    std::lock_guard lock(state_->mutex);
    state_->reportsTotal = reports;
}

// A show set with an empty list answers with no episodes, while a show that was not set gives 404.
void FakeMediaBrowserServer::setShowEpisodes(const std::string& showId, std::vector<Json> episodes) {
    std::lock_guard lock(state_->mutex);
    state_->shows[showId] = std::move(episodes);
}

// A status of 0 brings the normal answers back.
void FakeMediaBrowserServer::answerHtmlWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->htmlStatus = status;
}

void FakeMediaBrowserServer::setItem(const std::string& id, Json item) {
    std::lock_guard lock(state_->mutex);
    state_->items[id] = std::move(item);
}

// Returns a copy made under the lock, so later writes do not change what the caller holds.
std::optional<FakeMediaBrowserServer::Json> FakeMediaBrowserServer::item(const std::string& id) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->items.find(id);
    if (found == state_->items.end()) return std::nullopt;
    return found->second;
}

void FakeMediaBrowserServer::failItemWrites(std::string body, bool applied) {
    std::lock_guard lock(state_->mutex);
    state_->writeFailure = std::move(body);
    state_->writeFailureApplied = applied;
}

std::vector<FakeMediaBrowserServer::Request> FakeMediaBrowserServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Takes no lock itself: requests() locks the same mutex, which is not recursive, so locking here
// as well would deadlock. The loop runs over the copy it returns, so moving entries out leaves the
// record intact.
std::vector<FakeMediaBrowserServer::Request> FakeMediaBrowserServer::requestsTo(const std::string& path) const {
    std::vector<Request> matching;
    for (Request& request : requests()) {
        if (request.path == path) matching.push_back(std::move(request));
    }
    return matching;
}

}  // namespace vlx::test

namespace vlx::test {

// Uses the same create() as POST "/Playlists", so both kinds of playlist take their ids from one
// sequence.
std::string FakeMediaBrowserServer::addPlaylist(const std::string& title, const std::vector<std::string>& items) {
    std::lock_guard lock(state_->mutex);
    return state_->playlists.create(title, items);
}

std::map<std::string, FakeServerPlaylists::Playlist> FakeMediaBrowserServer::playlists() const {
    std::lock_guard lock(state_->mutex);
    return state_->playlists.all();
}

}  // namespace vlx::test
