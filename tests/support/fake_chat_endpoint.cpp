/*
 * Runs an HTTP server on a thread of its own, answers POSTs with the answer currently set and
 * records each request. The constructor registers the handler, start() binds a port and begins to
 * listen, and only then does url() lead to a live server. The handler runs on the server's threads
 * while the test sets answers and reads requests from its own, so both go through one mutex. The
 * destructor stops the server before joining its thread.
 */
#include "tests/support/fake_chat_endpoint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace vlx::test {

using namespace std::chrono_literals;

struct FakeChatEndpoint::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards answer and requests, which the handler and the test both touch.
    mutable std::mutex mutex;
    Answer answer;
    std::vector<Request> requests;
};

FakeChatEndpoint::FakeChatEndpoint() : state_(std::make_unique<State>()) {
    // The raw pointer stays valid because the server is itself a member of the State it points to.
    state_->server.Post(".*", [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            // Held only while recording and copying the answer. The delay comes after, so a slow
            // reply blocks neither answer() nor requests().
            std::lock_guard lock(state->mutex);
            Request seen{request.path, {}, QByteArray::fromStdString(request.body)};
            for (const auto& [name, value] : request.headers) {
                // Header names are case-insensitive in HTTP, so they are lowered for plain map
                // lookups. When a name repeats, emplace keeps the first value.
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                seen.headers.emplace(lower, value);
            }
            state->requests.push_back(std::move(seen));
            answer = state->answer;
        }
        if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
        response.status = answer.status;
        if (!answer.location.empty()) response.set_header("Location", answer.location);
        response.set_content(answer.body.toStdString(), answer.contentType);
    });
}

FakeChatEndpoint::~FakeChatEndpoint() {
    state_->server.stop();
    // Not joinable when start() was never called or could not bind.
    if (state_->thread.joinable()) state_->thread.join();
}

bool FakeChatEndpoint::start() {
    // Bound before the thread starts, so the port is known by the time start() returns.
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) return false;
    state_->thread = std::thread([this] { state_->server.listen_after_bind(); });
    // Waits at most 500 times 10 ms, about five seconds, for the server to come up.
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server.is_running();
}

QString FakeChatEndpoint::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(state_->port).arg(path);
}

int FakeChatEndpoint::port() const {
    return state_->port;
}

void FakeChatEndpoint::answer(Answer answer) {
    std::lock_guard lock(state_->mutex);
    state_->answer = std::move(answer);
}

void FakeChatEndpoint::answerContent(const QString& content) {
    answer(Answer{200, replyWithContent(content)});
}

std::vector<FakeChatEndpoint::Request> FakeChatEndpoint::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

QByteArray FakeChatEndpoint::replyWithContent(const QString& content) {
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

}  // namespace vlx::test
