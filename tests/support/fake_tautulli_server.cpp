#include "tests/support/fake_tautulli_server.h"

#include <httplib.h>

#include <mutex>
#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

int tautulliParam(const httplib::Request& request, const char* key, int fallback) {
    if (!request.has_param(key)) return fallback;
    try {
        return std::stoi(request.get_param_value(key));
    } catch (...) {
        return -1;
    }
}

}  // namespace

struct FakeTautulliServer::State {
    std::string apiKey;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Json> data;
    std::map<std::string, std::vector<Json>> libraries;
    std::map<std::string, std::vector<Json>> children;
    bool ignoreStart = false;
    int htmlStatus = 0;
    std::vector<Query> requests;
};

FakeTautulliServer::FakeTautulliServer(std::string apiKey) : state_(std::make_unique<State>()) {
    state_->apiKey = std::move(apiKey);
}

FakeTautulliServer::~FakeTautulliServer() {
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

bool FakeTautulliServer::start() {
    State* state = state_.get();
    state_->server.Get("/api/v2", [state](const httplib::Request& request, httplib::Response& response) {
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
            const int start = state->ignoreStart ? 0 : tautulliParam(request, "start", 0);
            const int length = tautulliParam(request, "length", 25);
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
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) return false;
    state_->thread = std::thread([state] { state->server.listen_after_bind(); });
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server.is_running();
}

QString FakeTautulliServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(state_->port);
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
