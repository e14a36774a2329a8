#include "tests/support/fake_media_browser_server.h"

#include "tests/support/loopback_http_server.h"

#include <mutex>

namespace vlx::test {
struct FakeMediaBrowserServer::State {
    Flavour flavour;
    std::string token;
    mutable std::mutex mutex;
    std::map<std::string, Json> documents;
    std::map<std::string, std::vector<Json>> libraries;
    std::map<std::string, std::vector<Json>> shows;
    bool reportsTotal = true;
    int htmlStatus = 0;
    std::vector<Request> requests;
    // Last, so that it stops serving before the state it serves goes.
    LoopbackHttpServer peer;
};

FakeMediaBrowserServer::FakeMediaBrowserServer(Flavour flavour, std::string token) : state_(std::make_unique<State>()) {
    state_->flavour = flavour;
    state_->token = std::move(token);
}

FakeMediaBrowserServer::~FakeMediaBrowserServer() = default;

bool FakeMediaBrowserServer::start(const SelfSignedCertificate* certificate) {
    httplib::Server& server = state_->peer.create(certificate);
    State* state = state_.get();
    const auto answer = [state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state->mutex);
        Request seen{request.method, request.path, request.target, {request.params.begin(), request.params.end()}, {}};
        for (const char* name : {"Authorization", "X-Emby-Token", "Content-Type"}) {
            if (request.has_header(name)) seen.headers[name] = request.get_header_value(name);
        }
        state->requests.push_back(std::move(seen));
        if (state->htmlStatus != 0) {
            response.status = state->htmlStatus;
            response.set_content("<html><body>Sign in</body></html>", "text/html");
            return;
        }
        if (request.get_header_value("X-Emby-Token") != state->token) {
            response.status = 401;
            return;
        }
        Json body;
        if (request.method == "POST" && request.path == "/Library/Refresh") {
            response.status = 204;
            return;
        }
        if (request.path == "/Items") {
            const auto found = state->libraries.find(request.get_param_value("ParentId"));
            const std::vector<Json> none;
            const std::vector<Json>& all = found == state->libraries.end() ? none : found->second;
            const int start = queryNumber(request, "StartIndex", 0);
            const int limit = queryNumber(request, "Limit", 100);
            Json items = Json::array();
            for (int i = std::max(start, 0); i < static_cast<int>(all.size()) && i < start + limit; ++i)
                items.push_back(all[static_cast<size_t>(i)]);
            body = Json{{"Items", items}};
            if (state->reportsTotal) body["TotalRecordCount"] = all.size();
        } else if (request.path.rfind("/Shows/", 0) == 0 && request.path.size() > 16 &&
                   request.path.compare(request.path.size() - 9, 9, "/Episodes") == 0) {
            const std::string id = request.path.substr(7, request.path.size() - 16);
            const auto found = state->shows.find(id);
            if (found == state->shows.end()) {
                response.status = 404;
                return;
            }
            const char* seasonKey = state->flavour == Flavour::jellyfin ? "season" : "Season";
            Json items = Json::array();
            for (const Json& episode : found->second) {
                if (request.has_param(seasonKey) &&
                    episode.value("ParentIndexNumber", -1) != queryNumber(request, seasonKey, -2))
                    continue;
                items.push_back(episode);
            }
            body = Json{{"Items", items}, {"TotalRecordCount", items.size()}};
        } else {
            const auto found = state->documents.find(request.path);
            if (found == state->documents.end()) {
                response.status = 404;
                return;
            }
            body = found->second;
        }
        response.set_content(body.dump(), "application/json; charset=utf-8");
    };
    server.Get(".*", answer);
    server.Post(".*", answer);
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

void FakeMediaBrowserServer::setShowEpisodes(const std::string& showId, std::vector<Json> episodes) {
    std::lock_guard lock(state_->mutex);
    state_->shows[showId] = std::move(episodes);
}

void FakeMediaBrowserServer::answerHtmlWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->htmlStatus = status;
}

std::vector<FakeMediaBrowserServer::Request> FakeMediaBrowserServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<FakeMediaBrowserServer::Request> FakeMediaBrowserServer::requestsTo(const std::string& path) const {
    std::vector<Request> matching;
    for (Request& request : requests()) {
        if (request.path == path) matching.push_back(std::move(request));
    }
    return matching;
}

}  // namespace vlx::test
