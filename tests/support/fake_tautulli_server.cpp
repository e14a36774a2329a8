#include "tests/support/fake_tautulli_server.h"

#include "tests/support/loopback_http_server.h"

#include <mutex>

namespace vlx::test {
struct FakeTautulliServer::State {
    std::string apiKey;
    mutable std::mutex mutex;
    std::map<std::string, Json> data;
    std::map<std::string, std::vector<Json>> libraries;
    std::map<std::string, std::vector<Json>> children;
    bool ignoreStart = false;
    int htmlStatus = 0;
    std::vector<Query> requests;
    // Last, so that it stops serving before the state it serves goes.
    LoopbackHttpServer peer;
};

FakeTautulliServer::FakeTautulliServer(std::string apiKey) : state_(std::make_unique<State>()) {
    state_->apiKey = std::move(apiKey);
}

FakeTautulliServer::~FakeTautulliServer() = default;

bool FakeTautulliServer::start() {
    State* state = state_.get();
    httplib::Server& server = state_->peer.create();
    server.Get("/api/v2", [state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state->mutex);
        state->requests.emplace_back(request.params.begin(), request.params.end());
        if (state->htmlStatus != 0) {
            response.status = state->htmlStatus;
            response.set_content("<html><body>Tautulli</body></html>", "text/html");
            return;
        }
        Json answer;
        const std::string command = request.get_param_value("cmd");
        if (request.get_param_value("apikey") != state->apiKey) {
            answer = {{"response", {{"result", "error"}, {"message", "Invalid apikey"}, {"data", Json::object()}}}};
        } else if (command == "get_library_media_info") {
            const std::vector<Json>& all = state->libraries[request.get_param_value("section_id")];
            const int start = state->ignoreStart ? 0 : queryNumber(request, "start", 0);
            const int length = queryNumber(request, "length", 25);
            Json page = Json::array();
            for (int i = std::max(start, 0); i < static_cast<int>(all.size()) && i < start + length; ++i)
                page.push_back(all[static_cast<size_t>(i)]);
            answer = {{"response", {{"result", "success"}, {"data", {{"recordsTotal", all.size()}, {"data", page}}}}}};
        } else if (command == "get_children") {
            Json list = Json::array();
            for (const Json& child : state->children[request.get_param_value("rating_key")]) list.push_back(child);
            answer = {{"response", {{"result", "success"}, {"data", {{"children_list", list}}}}}};
        } else if (command == "arnold") {
            answer = {{"response", {{"result", "success"}, {"message", nullptr}, {"data", "I'll be back."}}}};
        } else {
            const auto found = state->data.find(command);
            answer = found == state->data.end()
                         ? Json{{"response", {{"result", "error"}, {"message", "Unknown command"}}}}
                         : Json{{"response", {{"result", "success"}, {"data", found->second}}}};
        }
        response.set_content(answer.dump(), "application/json");
    });
    return state_->peer.listen();
}

QString FakeTautulliServer::baseUrl() const {
    return state_->peer.baseUrl();
}

void FakeTautulliServer::setData(const std::string& command, Json data) {
    std::lock_guard lock(state_->mutex);
    state_->data[command] = std::move(data);
}

void FakeTautulliServer::setLibraryItems(const std::string& sectionId, std::vector<Json> items) {
    std::lock_guard lock(state_->mutex);
    state_->libraries[sectionId] = std::move(items);
}

void FakeTautulliServer::setChildren(const std::string& ratingKey, std::vector<Json> children) {
    std::lock_guard lock(state_->mutex);
    state_->children[ratingKey] = std::move(children);
}

void FakeTautulliServer::ignoreStart(bool ignore) {
    std::lock_guard lock(state_->mutex);
    state_->ignoreStart = ignore;
}

void FakeTautulliServer::answerHtmlWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->htmlStatus = status;
}

std::vector<FakeTautulliServer::Query> FakeTautulliServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

}  // namespace vlx::test
