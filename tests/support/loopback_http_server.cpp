#include "tests/support/loopback_http_server.h"

namespace vlx::test {

using namespace std::chrono_literals;

LoopbackHttpServer::~LoopbackHttpServer() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

httplib::Server& LoopbackHttpServer::create(const SelfSignedCertificate* certificate) {
    tls_ = certificate != nullptr;
    if (certificate)
        server_ = std::make_unique<httplib::SSLServer>(certificate->certificate(), certificate->key());
    else
        server_ = std::make_unique<httplib::Server>();
    return *server_;
}

bool LoopbackHttpServer::listen() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(10ms);
    return server_->is_running();
}

void HeldAnswers::hold(std::string method, std::string pathSuffix) {
    std::lock_guard lock(mutex_);
    held_.emplace_back(std::move(method), std::move(pathSuffix));
}

void HeldAnswers::waitIfHeld(const httplib::Request& request) {
    std::unique_lock lock(mutex_);
    const auto isHeld = [&] {
        for (const auto& [method, suffix] : held_) {
            const std::string& path = request.path;
            if (method == request.method && path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        }
        return false;
    };
    if (isHeld()) released_.wait_for(lock, 20s, [this] { return releasing_; });
}

void HeldAnswers::release() {
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
        held_.clear();
    }
    released_.notify_all();
}

QString LoopbackHttpServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? u"https" : u"http").arg(port_);
}

int queryNumber(const httplib::Request& request, const char* key, int fallback) {
    if (!request.has_param(key)) return fallback;
    try {
        return std::stoi(request.get_param_value(key));
    } catch (...) {
        return -1;
    }
}

}  // namespace vlx::test
