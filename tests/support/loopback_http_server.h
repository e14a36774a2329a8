#pragma once

#include "tests/support/self_signed_certificate.h"

#include <QString>

#include <httplib.h>

#include <memory>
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

// A whole-number query item: `fallback` when absent, -1 when not a number.
int queryNumber(const httplib::Request& request, const char* key, int fallback);

}  // namespace vlx::test
