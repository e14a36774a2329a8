/*
 * Runs HttpClient against a live TLS server on this machine to see how it treats a self-signed
 * certificate under different trust settings. Each table row says whether such certificates are
 * allowed and which fingerprint is pinned, then whether the request gets through and which event
 * is reported. The server counts the requests it reads and keeps the last token header, so a
 * refused connection can be shown to have ended before any request was sent. It listens on a
 * thread of its own, which is why the counter and the token are read and written under a mutex.
 */
#include "app/core/net/http_client.h"

#include "tests/support/self_signed_certificate.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::TlsCertificateEvent;
using vlx::test::SelfSignedCertificate;

// An https server on 127.0.0.1 that presents a self-signed certificate and
// counts every request line it reads, with the token header it carried.
class PinTestServer {
public:
    explicit PinTestServer(const SelfSignedCertificate& certificate)
        : server_(certificate.certificate(), certificate.key()) {
        // Runs for each request before a route is looked up, so a request for an unknown path
        // would be counted too. Returning Unhandled lets the routing go on to the handler below.
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            ++requests_;
            lastToken_ = request.get_header_value("X-Emby-Token");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/System/Info", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
        // Binding before the thread starts means port_ is final by the time url() can be called,
        // and the thread never writes it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 500 times 10 ms, about 5 seconds. A server that did not come up is not
        // reported here but by running(), which the test asserts first.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~PinTestServer() {
        // stop() makes listen_after_bind return; without it the join would wait forever, and
        // without the join the thread would outlive the members it uses.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/System/Info").arg(port_)); }
    bool running() const { return port_ > 0 && server_.is_running(); }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string lastToken() const {
        std::lock_guard lock(mutex_);
        return lastToken_;
    }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    int requests_ = 0;
    std::string lastToken_;
};

enum class PinChoice { none, presented, presentedUpperCase, other };

struct TrustCase {
    const char* name;
    bool allowSelfSigned;
    PinChoice pin;
    bool connects;
    // Empty means that no event at all may be reported.
    std::optional<TlsCertificateEvent> event;
};

class HttpClientTrust : public ::testing::TestWithParam<TrustCase> {};

TEST_P(HttpClientTrust, JudgesASelfSignedCertificateBeforeTheRequestIsSent) {
    const TrustCase& c = GetParam();
    const SelfSignedCertificate presented;
    // Never served by the server: its fingerprint is a well-formed pin that does not match.
    const SelfSignedCertificate other;
    PinTestServer server(presented);
    ASSERT_TRUE(server.running());

    vlx::HttpRequest request;
    request.url = server.url();
    request.limits = {3000ms, 3000ms, 3000ms};
    request.headers = {{QByteArrayLiteral("X-Emby-Token"), QByteArrayLiteral("secret-token")}};
    request.trust.allowSelfSigned = c.allowSelfSigned;
    switch (c.pin) {
        case PinChoice::none:
            break;
        case PinChoice::presented:
            request.trust.pinnedSha256 = presented.fingerprint().toLatin1();
            break;
        case PinChoice::presentedUpperCase:
            request.trust.pinnedSha256 = presented.fingerprint().toUpper().toLatin1();
            break;
        case PinChoice::other:
            request.trust.pinnedSha256 = other.fingerprint().toLatin1();
            break;
    }
    std::vector<std::pair<TlsCertificateEvent, QByteArray>> events;
    request.trust.onEvent = [&](TlsCertificateEvent event, const QByteArray& fingerprint) {
        events.emplace_back(event, fingerprint);
    };

    const vlx::HttpResponse response = vlx::HttpClient().send(request);

    if (c.connects) {
        ASSERT_TRUE(response.succeeded()) << response.errorText.toStdString();
        EXPECT_EQ(response.status, 200);
        // Exactly one, so a client that quietly sent the request twice would fail here as well.
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(server.lastToken(), "secret-token");
    } else {
        EXPECT_EQ(response.error, vlx::HttpErrorKind::tls) << response.errorText.toStdString();
        EXPECT_EQ(server.requests(), 0) << "the server read a request line, token included";
        EXPECT_FALSE(response.errorText.contains(u"secret-token"));
    }
    if (c.event) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events.front().first, *c.event);
        // The reported fingerprint is that of the certificate the server presented, also when a
        // different one was pinned.
        EXPECT_EQ(events.front().second, presented.fingerprint().toLatin1());
    } else {
        EXPECT_TRUE(events.empty());
    }
}

// Events are expected only where self-signed certificates are allowed and no pin matches: without
// a pin the request goes through and reports firstSeen, with another pin it is refused and reports
// changed. When they are not allowed, even the matching pin does not help, and nothing is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Policies, HttpClientTrust,
    ::testing::Values(TrustCase{"pinnedToIt", true, PinChoice::presented, true, std::nullopt},
                      TrustCase{"pinnedInUpperCase", true, PinChoice::presentedUpperCase, true, std::nullopt},
                      TrustCase{"pinnedToAnother", true, PinChoice::other, false, TlsCertificateEvent::changed},
                      TrustCase{"allowedWithoutPin", true, PinChoice::none, true, TlsCertificateEvent::firstSeen},
                      TrustCase{"notAllowed", false, PinChoice::none, false, std::nullopt},
                      TrustCase{"pinnedButNotAllowed", false, PinChoice::presented, false, std::nullopt}),
    [](const ::testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

}  // namespace
