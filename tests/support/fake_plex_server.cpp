#include "tests/support/fake_plex_server.h"

#include "tests/support/loopback_http_server.h"

#include <mutex>

namespace vlx::test {
struct FakePlexServer::State {
    std::string token;
    mutable std::mutex mutex;
    std::map<std::string, Json> containers;
    std::map<std::string, Json> documents;
    std::map<std::string, std::pair<std::vector<Json>, std::vector<Json>>> sections;
    std::map<std::pair<std::string, std::string>, std::vector<Json>> matches;
    bool reportsTotal = true;
    int htmlStatus = 0;
    std::vector<Request> requests;
    FakeServerPlaylists playlists{"", 9001};
    HeldAnswers held;
    // Last, so that it stops serving before the state it serves goes.
    LoopbackHttpServer peer;

    // A match taken as Plex does: the item at `itemPath` gets the guid and,
    // when a match result of that guid names them, its "Guid" ids.
    void takeMatch(const std::string& itemPath, const std::string& guid) {
        const auto item = containers.find(itemPath);
        if (item == containers.end() || !item->second.contains("Metadata") || item->second["Metadata"].empty()) return;
        Json& entry = item->second["Metadata"][0];
        entry["guid"] = guid;
        for (const auto& [key, results] : matches) {
            for (const Json& result : results) {
                if (result.value("guid", "") == guid && result.contains("Guid")) entry["Guid"] = result["Guid"];
            }
        }
    }
};

namespace {

// The file of an entry's first media part; "" when it has none.
std::string fileOf(const FakePlexServer::Json& entry) {
    const auto media = entry.find("Media");
    if (media == entry.end() || !media->is_array() || media->empty()) return {};
    const auto parts = media->front().find("Part");
    if (parts == media->front().end() || !parts->is_array() || parts->empty()) return {};
    return parts->front().value("file", std::string());
}

}  // namespace

FakePlexServer::FakePlexServer(std::string token) : state_(std::make_unique<State>()) {
    state_->token = std::move(token);
}

FakePlexServer::~FakePlexServer() {
    state_->held.release();
}

bool FakePlexServer::start(const SelfSignedCertificate* certificate) {
    httplib::Server& server = state_->peer.create(certificate);
    State* state = state_.get();
    const auto answer = [state](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard heard(state->mutex);
            state->requests.push_back(Request{request.method,
                                              request.path,
                                              {request.params.begin(), request.params.end()},
                                              request.get_header_value("X-Plex-Token")});
        }
        state->held.waitIfHeld(request);
        std::lock_guard lock(state->mutex);
        if (state->htmlStatus != 0) {
            response.status = state->htmlStatus;
            response.set_content("<html><body>Plex</body></html>", "text/html");
            return;
        }
        // As a real server's, "/identity" answers without a sign-in, with the
        // machine identifier of "/" unless a document of its own was set.
        if (request.path == "/identity" && !state->containers.contains("/identity")) {
            Json identity{{"size", 0}};
            if (const auto root = state->containers.find("/");
                root != state->containers.end() && root->second.contains("machineIdentifier")) {
                identity["machineIdentifier"] = root->second["machineIdentifier"];
            }
            response.set_content(Json{{"MediaContainer", identity}}.dump(), "application/json");
            return;
        }
        if (request.get_header_value("X-Plex-Token") != state->token) {
            response.status = 401;
            return;
        }
        if (const auto document = state->documents.find(request.path); document != state->documents.end()) {
            response.set_content(document->second.dump(), "application/json");
            return;
        }
        Json container;
        const std::string metadata = "/library/metadata/";
        const auto endsWith = [&](const std::string& tail) {
            return request.path.size() > metadata.size() + tail.size() &&
                   request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0;
        };
        // The items of a "uri": "server://<machine>/.../library/metadata/<key>"
        // addresses joined by commas, where a bare key after a comma goes on
        // the address before it.
        const auto itemsOfUri = [&request] {
            std::vector<std::string> items;
            for (const std::string& part : FakeServerPlaylists::splitIds(request.get_param_value("uri"))) {
                const size_t key = part.rfind("/metadata/");
                items.push_back(key == std::string::npos ? part : part.substr(key + 10));
            }
            return items;
        };
        if (request.method == "POST" && request.path == "/playlists") {
            const std::string key = state->playlists.create(request.get_param_value("title"), itemsOfUri());
            response.set_content(Json{{"MediaContainer", {{"Metadata", {{{"ratingKey", key}}}}}}}.dump(),
                                 "application/json");
            return;
        }
        const std::string playlistsPrefix = "/playlists/";
        if (request.path.rfind(playlistsPrefix, 0) == 0) {
            std::string key = request.path.substr(playlistsPrefix.size());
            const bool entries = key.size() > 6 && key.compare(key.size() - 6, 6, "/items") == 0;
            if (entries) key.resize(key.size() - 6);
            const auto found = state->playlists.find(key);
            if (!found) {
                response.status = 404;
                return;
            }
            if (entries && request.method == "DELETE") {
                state->playlists.clear(key);
            } else if (entries && request.method == "PUT") {
                state->playlists.append(key, itemsOfUri());
            } else if (!entries && request.method == "GET") {
                response.set_content(
                    Json{{"MediaContainer",
                          {{"Metadata", {{{"ratingKey", key}, {"type", "playlist"}, {"title", found->title}}}}}}}
                        .dump(),
                    "application/json");
            } else {
                response.status = 405;
            }
            return;
        }
        if (request.method == "PUT" || request.method == "POST") {
            const bool taken = request.method == "PUT" && request.path.rfind(metadata, 0) == 0 && endsWith("/match");
            if (taken)
                state->takeMatch(request.path.substr(0, request.path.size() - 6), request.get_param_value("guid"));
            response.status = taken ? 200 : 404;
            return;
        }
        if (request.path.rfind(metadata, 0) == 0 && endsWith("/matches")) {
            const std::string key = request.path.substr(metadata.size(), request.path.size() - metadata.size() - 8);
            const auto found = state->matches.find({key, request.get_param_value("title")});
            Json results = found == state->matches.end() ? Json::array() : Json(found->second);
            response.set_content(Json{{"MediaContainer", {{"SearchResult", results}}}}.dump(), "application/json");
            return;
        }
        if (request.path == "/library/all" && request.has_param("file")) {
            const std::string file = request.get_param_value("file");
            Json found = Json::array();
            for (const auto& [key, lists] : state->sections) {
                for (const std::vector<Json>* entries : {&lists.first, &lists.second}) {
                    for (const Json& entry : *entries) {
                        if (fileOf(entry) == file) found.push_back(entry);
                    }
                }
            }
            response.set_content(Json{{"MediaContainer", {{"size", found.size()}, {"Metadata", found}}}}.dump(),
                                 "application/json");
            return;
        }
        const std::string prefix = "/library/sections/";
        const bool listing = request.path.rfind(prefix, 0) == 0 && request.path.size() > prefix.size() + 4 &&
                             request.path.compare(request.path.size() - 4, 4, "/all") == 0;
        if (listing) {
            const std::string key = request.path.substr(prefix.size(), request.path.size() - prefix.size() - 4);
            const auto found = state->sections.find(key);
            if (found == state->sections.end()) {
                response.status = 404;
                return;
            }
            const std::vector<Json>& all =
                queryNumber(request, "type", 0) == 4 ? found->second.second : found->second.first;
            const int start = queryNumber(request, "X-Plex-Container-Start", 0);
            const int size = queryNumber(request, "X-Plex-Container-Size", 1000000);
            Json page = Json::array();
            for (int i = std::max(start, 0); i < static_cast<int>(all.size()) && i < start + size; ++i)
                page.push_back(all[static_cast<size_t>(i)]);
            container = Json{{"size", page.size()}, {"Metadata", page}};
            if (state->reportsTotal) container["totalSize"] = all.size();
        } else {
            const auto found = state->containers.find(request.path);
            if (found == state->containers.end()) {
                response.status = 404;
                return;
            }
            container = found->second;
        }
        response.set_content(Json{{"MediaContainer", container}}.dump(), "application/json");
    };
    server.Get(".*", answer);
    server.Put(".*", answer);
    server.Post(".*", answer);
    server.Delete(".*", answer);
    return state_->peer.listen();
}

void FakePlexServer::holdAnswersTo(std::string method, std::string pathSuffix) {
    state_->held.hold(std::move(method), std::move(pathSuffix));
}

void FakePlexServer::answerHeldNow() {
    state_->held.release();
}

std::optional<FakePlexServer::Json> FakePlexServer::item(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->containers.find("/library/metadata/" + key);
    if (found == state_->containers.end() || !found->second.contains("Metadata") || found->second["Metadata"].empty())
        return std::nullopt;
    return found->second["Metadata"][0];
}

QString FakePlexServer::baseUrl() const {
    return state_->peer.baseUrl();
}

void FakePlexServer::setContainer(const std::string& path, Json container) {
    std::lock_guard lock(state_->mutex);
    state_->containers[path] = std::move(container);
}

void FakePlexServer::setDocument(const std::string& path, Json document) {
    std::lock_guard lock(state_->mutex);
    state_->documents[path] = std::move(document);
}

void FakePlexServer::setSection(const std::string& key, std::vector<Json> entries, std::vector<Json> episodes) {
    std::lock_guard lock(state_->mutex);
    state_->sections[key] = {std::move(entries), std::move(episodes)};
}

void FakePlexServer::setReportsTotal(bool reports) {
    std::lock_guard lock(state_->mutex);
    state_->reportsTotal = reports;
}

void FakePlexServer::answerHtmlWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->htmlStatus = status;
}

void FakePlexServer::setMatches(const std::string& key, const std::string& term, std::vector<Json> results) {
    std::lock_guard lock(state_->mutex);
    state_->matches[{key, term}] = std::move(results);
}

std::string FakePlexServer::addPlaylist(const std::string& title, const std::vector<std::string>& items) {
    std::lock_guard lock(state_->mutex);
    return state_->playlists.create(title, items);
}

std::map<std::string, FakeServerPlaylists::Playlist> FakePlexServer::playlists() const {
    std::lock_guard lock(state_->mutex);
    return state_->playlists.all();
}

std::vector<FakePlexServer::Request> FakePlexServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

}  // namespace vlx::test
