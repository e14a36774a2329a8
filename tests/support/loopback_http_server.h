#pragma once

#include "tests/support/self_signed_certificate.h"

#include <QString>

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace vlx::test {

// The running part of a local fake peer: an httplib server on 127.0.0.1 with
// an OS-chosen port, over TLS when given a certificate, serving on its own
// thread until it goes.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Creates the server; routes are added to it before `listen`.
    httplib::Server& create(const SelfSignedCertificate* certificate = nullptr);
    // Binds and serves; false when no port could be bound or it did not start.
    bool listen();
    // "http://127.0.0.1:<port>", or "https://..." over TLS.
    QString baseUrl() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
};

// Requests a fake peer leaves unanswered for a while, to play a server that
// answers late: a held request waits until `release` (at most 20 s), after
// the peer has recorded it, so a client that gives up has been heard.
class HeldAnswers {
public:
    // Holds every later request of the method whose path ends so.
    void hold(std::string method, std::string pathSuffix);
    // Waits while the request is held; call it without the peer's own lock.
    void waitIfHeld(const httplib::Request& request);
    // Answers every held request and holds no more; the peer calls it
    // before it stops.
    void release();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::pair<std::string, std::string>> held_;
    bool releasing_ = false;
};

// A whole-number query item: `fallback` when absent, -1 when not a number.
int queryNumber(const httplib::Request& request, const char* key, int fallback);

}  // namespace vlx::test
