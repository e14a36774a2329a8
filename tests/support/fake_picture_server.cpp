#include "tests/support/fake_picture_server.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlx::test {

using namespace std::chrono_literals;

struct FakePictureServer::State {
    httplib::Server server;
    std::thread thread;
    std::string host;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, Answer> answers;
    std::vector<Request> requests;
    bool holding = false;
    int inFlight = 0;
    int peak = 0;
};

FakePictureServer::FakePictureServer() : state_(std::make_unique<State>()) {
    state_->server.Get(".*", [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        Answer answer{404, QByteArrayLiteral("not found"), "text/plain"};
        {
            std::unique_lock lock(state->mutex);
            Request seen{request.path, {}, {}};
            for (const auto& [name, value] : request.params) seen.query[name] = value;
            for (const auto& [name, value] : request.headers) {
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                seen.headers.emplace(lower, value);
            }
            state->requests.push_back(std::move(seen));
            ++state->inFlight;
            state->peak = std::max(state->peak, state->inFlight);
            state->released.wait_for(lock, 20s, [state] { return !state->holding; });
            --state->inFlight;
            const auto found = state->answers.find(request.path);
            if (found != state->answers.end()) answer = found->second;
        }
        response.status = answer.status;
        if (!answer.location.empty()) response.set_header("Location", answer.location);
        response.set_content(answer.body.toStdString(), answer.contentType);
    });
}

FakePictureServer::~FakePictureServer() {
    release();
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

bool FakePictureServer::start(const std::string& host) {
    state_->host = host;
    state_->port = state_->server.bind_to_any_port(host);
    if (state_->port <= 0) return false;
    state_->thread = std::thread([this] { state_->server.listen_after_bind(); });
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server.is_running();
}

QString FakePictureServer::url(const QString& path) const {
    return QStringLiteral("http://%1:%2%3").arg(QString::fromStdString(state_->host)).arg(state_->port).arg(path);
}

int FakePictureServer::port() const {
    return state_->port;
}

void FakePictureServer::serve(const std::string& path, Answer answer) {
    std::lock_guard lock(state_->mutex);
    state_->answers[path] = std::move(answer);
}

void FakePictureServer::hold() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

void FakePictureServer::release() {
    {
        std::lock_guard lock(state_->mutex);
        state_->holding = false;
    }
    state_->released.notify_all();
}

int FakePictureServer::hits(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(std::count_if(state_->requests.begin(), state_->requests.end(),
                                          [&](const Request& request) { return request.path == path; }));
}

int FakePictureServer::hits() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->requests.size());
}

int FakePictureServer::inFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight;
}

int FakePictureServer::peakInFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->peak;
}

std::vector<FakePictureServer::Request> FakePictureServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

}  // namespace vlx::test
