/*
 * Runs an httplib server on a thread of its own and keeps a copy of each POST it takes, whatever
 * the path. The server's handler and the test meet in State: `status` and `requests` are shared
 * under its mutex, while `port` is written by start() before the server thread exists. Call
 * start() before url() or port(), since the port is 0 until then.
 */
#include "tests/automation/fakes/fake_notification_receiver.h"

#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace vlx::test {

using namespace std::chrono_literals;

struct FakeNotificationReceiver::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    int status = 204;
    std::vector<Request> requests;
};

std::string FakeNotificationReceiver::Request::header(const std::string& lowerName) const {
    const auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

FakeNotificationReceiver::FakeNotificationReceiver() : state_(std::make_unique<State>()) {
    // The handler holds a bare State pointer; the destructor stops the server and joins its thread
    // before State goes.
    state_->server.Post(".*", [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        Request seen{request.path, {}, QByteArray::fromStdString(request.body)};
        for (const auto& [name, value] : request.headers) {
            // "X-Title" is stored as "x-title". header() and hasHeader() compare exactly, so
            // callers must pass lower-case names.
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            seen.headers.emplace(lower, value);
        }
        std::lock_guard lock(state->mutex);
        state->requests.push_back(std::move(seen));
        response.status = state->status;
    });
}

FakeNotificationReceiver::~FakeNotificationReceiver() {
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

bool FakeNotificationReceiver::start() {
    // Binding comes before the thread starts, so the port is known by the time start() returns.
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) return false;
    state_->thread = std::thread([this] { state_->server.listen_after_bind(); });
    // Polls for at most 500 x 10 ms, about 5 s.
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server.is_running();
}

QString FakeNotificationReceiver::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(state_->port).arg(path);
}

int FakeNotificationReceiver::port() const {
    return state_->port;
}

void FakeNotificationReceiver::answerWith(int status) {
    std::lock_guard lock(state_->mutex);
    state_->status = status;
}

std::vector<FakeNotificationReceiver::Request> FakeNotificationReceiver::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

}  // namespace vlx::test
