#include "app/core/net/http_client.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A plain HTTP server on a loopback address with an OS-chosen port.
class LocalServer {
public:
    explicit LocalServer(const char* host = "127.0.0.1") : host_(host) {}
    ~LocalServer() { stop(); }

    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port(host_);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(server_.is_running());
    }

    void stop() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Waits up to the given time, returning early when the server stops.
    void idle(std::chrono::milliseconds span) const {
        for (auto waited = 0ms; waited < span && !stopping_; waited += 10ms) std::this_thread::sleep_for(10ms);
    }

    QString url(const char* path) const {
        return QStringLiteral("http://%1:%2%3").arg(QLatin1String(host_), QString::number(port_), QLatin1String(path));
    }
    int port() const { return port_; }

    std::string lastAuthorization() const {
        std::lock_guard lock(mutex_);
        return lastAuthorization_;
    }
    int hits() const { return hits_; }

    void noteRequest(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        lastAuthorization_ = request.get_header_value("Authorization");
        ++hits_;
    }

private:
    const char* host_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic_bool stopping_{false};
    mutable std::mutex mutex_;
    std::string lastAuthorization_;
    std::atomic_int hits_{0};
};

vlx::HttpRequest requestTo(const QString& url) {
    vlx::HttpRequest request;
    request.url = QUrl(url);
    request.limits = {2000ms, 2000ms, 2000ms};
    return request;
}

TEST(HttpClient, PostsTheBodyAndHeadersAndReadsAnyStatusAsAResponse) {
    LocalServer server;
    std::string receivedBody;
    std::string receivedType;
    server.routes().Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        receivedBody = request.body;
        receivedType = request.get_header_value("Content-Type");
        response.status = 404;
        response.set_header("X-Reply", "seen");
        response.set_content("{\"ok\":false}", "application/json");
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/echo"));
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"action":"get_series"})";
    const vlx::HttpResponse response = vlx::HttpClient().send(request);

    ASSERT_TRUE(response.succeeded()) << response.errorText.toStdString();
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, QByteArray(R"({"ok":false})"));
    EXPECT_EQ(response.header("x-reply"), QByteArray("seen"));
    EXPECT_EQ(receivedBody, R"({"action":"get_series"})");
    EXPECT_EQ(receivedType, "application/json");
}

struct RedirectCase {
    const char* name;
    const char* targetHost;
    bool samePort;
    bool credentialsKept;
};

class HttpClientRedirect : public ::testing::TestWithParam<RedirectCase> {};

// Credentials travel only to the scheme, host and port they were meant for.
TEST_P(HttpClientRedirect, SendsCredentialsOnlyToTheOriginalOrigin) {
    const RedirectCase& c = GetParam();
    LocalServer origin;
    LocalServer other(c.targetHost);
    other.routes().Get("/land", [&](const httplib::Request& request, httplib::Response& response) {
        other.noteRequest(request);
        response.set_content("landed", "text/plain");
    });
    origin.routes().Get("/land", [&](const httplib::Request& request, httplib::Response& response) {
        origin.noteRequest(request);
        response.set_content("landed", "text/plain");
    });
    std::string target;
    origin.routes().Get(
        "/start", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(target, 302); });
    origin.start();
    other.start();
    target = (c.samePort ? origin.url("/land") : other.url("/land")).toStdString();

    vlx::HttpRequest request = requestTo(origin.url("/start"));
    request.headers = {{"Authorization", "Bearer secret-token-123"}, {"Cookie", "session=s1"}};
    request.maxRedirects = 3;
    const vlx::HttpResponse response = vlx::HttpClient().send(request);

    ASSERT_TRUE(response.succeeded()) << response.errorText.toStdString();
    EXPECT_EQ(response.body, QByteArray("landed"));
    EXPECT_EQ(response.finalUrl.toString().toStdString(), target);
    LocalServer& landed = c.samePort ? origin : other;
    ASSERT_EQ(landed.hits(), 1);
    EXPECT_EQ(landed.lastAuthorization(), c.credentialsKept ? "Bearer secret-token-123" : "");
}

INSTANTIATE_TEST_SUITE_P(Targets, HttpClientRedirect,
                         ::testing::Values(RedirectCase{"SameOrigin", "127.0.0.1", true, true},
                                           RedirectCase{"OtherPort", "127.0.0.1", false, false},
                                           RedirectCase{"OtherHost", "127.0.0.2", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, ReturnsRedirectsUnlessAllowedAndRefusesUnsafeTargets) {
    LocalServer server;
    server.routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd", 302);
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/to-file"));
    const vlx::HttpResponse unfollowed = vlx::HttpClient().send(request);
    ASSERT_TRUE(unfollowed.succeeded());
    EXPECT_EQ(unfollowed.status, 302);

    request.maxRedirects = 2;
    const vlx::HttpResponse refused = vlx::HttpClient().send(request);
    EXPECT_EQ(refused.error, vlx::HttpErrorKind::redirectRefused);
    EXPECT_TRUE(refused.body.isEmpty());
}

TEST(HttpClient, NamesARefusedRedirectTargetByItsHostOnly) {
    LocalServer server;
    server.routes().Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://files.example:2121/drop/s3cr3t-path?key=k3y", 302);
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/to-ftp"));
    request.maxRedirects = 2;
    const vlx::HttpResponse refused = vlx::HttpClient().send(request);

    EXPECT_EQ(refused.error, vlx::HttpErrorKind::redirectRefused);
    EXPECT_TRUE(refused.errorText.contains(u"(ftp://files.example:2121)")) << refused.errorText.toStdString();
    EXPECT_FALSE(refused.errorText.contains(u"s3cr3t")) << refused.errorText.toStdString();
    EXPECT_FALSE(refused.errorText.contains(u"k3y")) << refused.errorText.toStdString();
}

TEST(HttpClient, StopsASlowAnswerAtTheReceiveLimit) {
    LocalServer server;
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.idle(5s);
        response.set_content("late", "text/plain");
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/slow"));
    request.limits.receive = 200ms;
    const vlx::HttpResponse response = vlx::HttpClient().send(request);

    EXPECT_EQ(response.error, vlx::HttpErrorKind::receiveTimeout);
    EXPECT_EQ(response.status, 0);
}

TEST(HttpClient, EndsTheWholeExchangeAtItsDeadlineAndSendsNothingPastIt) {
    LocalServer server;
    server.routes().Put("/slow", [&](const httplib::Request& request, httplib::Response& response) {
        server.noteRequest(request);
        server.idle(5s);
        response.set_content("late", "text/plain");
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/slow"));
    request.method = QByteArrayLiteral("PUT");
    request.limits = {10s, 10s, 10s};
    request.deadline = std::chrono::steady_clock::now() + 300ms;
    const vlx::HttpResponse sent = vlx::HttpClient().send(request);
    EXPECT_EQ(sent.error, vlx::HttpErrorKind::receiveTimeout) << "the request had reached the server";
    // The server hands the request to its handler in its own time.
    for (int i = 0; i < 1000 && server.hits() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.hits(), 1);

    request.deadline = std::chrono::steady_clock::now() - 1ms;
    EXPECT_EQ(vlx::HttpClient().send(request).error, vlx::HttpErrorKind::connectTimeout);
    EXPECT_EQ(server.hits(), 1) << "a request past its deadline was sent";
}

TEST(HttpClient, AcceptsAnswersBelow500AsAnswers) {
    for (const int accepted : {200, 404, 499}) EXPECT_TRUE(vlx::isAcceptedHttpStatus(accepted)) << accepted;
    for (const int raised : {500, 503}) EXPECT_FALSE(vlx::isAcceptedHttpStatus(raised)) << raised;
    EXPECT_FALSE(vlx::isAcceptedHttpStatus(std::nullopt));
}

// A loopback port that refuses connections for as long as the object lives:
// bound, so no other program can take it, but never listening.
class ClosedPort {
public:
    ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~ClosedPort() {
        if (socket_ >= 0) ::close(socket_);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

TEST(HttpClient, ReportsARefusedConnectionWithoutLeakingSecretsFromTheAddress) {
    const ClosedPort closed;
    ASSERT_GT(closed.port(), 0);
    const int closedPort = closed.port();
    const QString url = QStringLiteral("http://user:pw-42@127.0.0.1:%1/x?token=abc987").arg(closedPort);
    const vlx::HttpResponse response = vlx::HttpClient().send(requestTo(url));

    EXPECT_EQ(response.error, vlx::HttpErrorKind::connection);
    EXPECT_FALSE(response.errorText.contains(u"abc987"));
    EXPECT_FALSE(response.errorText.contains(u"pw-42"));
    EXPECT_TRUE(response.errorText.contains(u"127.0.0.1"));
}

// Webhook and topic addresses carry their secret in the path or in a query
// value of any name.
struct SecretAddressCase {
    const char* name;
    const char* pathAndQuery;
    const char* secret;
};

class HttpClientSecretAddress : public ::testing::TestWithParam<SecretAddressCase> {};

TEST_P(HttpClientSecretAddress, NamesOnlyTheSchemeHostAndPortOfAFailedAddress) {
    const ClosedPort closed;
    ASSERT_GT(closed.port(), 0);
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(closed.port());
    const vlx::HttpResponse response =
        vlx::HttpClient().send(requestTo(origin + QString::fromUtf8(GetParam().pathAndQuery)));

    EXPECT_EQ(response.error, vlx::HttpErrorKind::connection);
    EXPECT_TRUE(response.errorText.contains(u'(' + origin + u')')) << response.errorText.toStdString();
    EXPECT_FALSE(response.errorText.contains(QString::fromUtf8(GetParam().secret))) << response.errorText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Addresses, HttpClientSecretAddress,
                         ::testing::Values(SecretAddressCase{"PathSecret", "/services/T0/B0/pAtHs3cr3t", "pAtHs3cr3t"},
                                           SecretAddressCase{"KeyQuery", "/notify?key=qK3y9", "qK3y9"},
                                           SecretAddressCase{"OddlyNamedQuery", "/send?sig=zx81sig", "zx81sig"},
                                           SecretAddressCase{"Fragment", "/topic#fr4gment", "fr4gment"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    bool chunked;
};

class HttpClientSizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HttpClientSizeLimit, RefusesAnswersAboveTheMaximum) {
    LocalServer server;
    const std::string big(300 * 1024, 'x');
    server.routes().Get("/big", [&](const httplib::Request&, httplib::Response& response) {
        if (!GetParam().chunked) {
            response.set_content(big, "text/plain");
            return;
        }
        response.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= big.size()) {
                sink.done();
                return true;
            }
            sink.write(big.data() + offset, std::min<size_t>(16 * 1024, big.size() - offset));
            return true;
        });
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/big"));
    request.maxResponseBytes = 100 * 1024;
    const vlx::HttpResponse refused = vlx::HttpClient().send(request);
    EXPECT_EQ(refused.error, vlx::HttpErrorKind::tooLarge);

    request.maxResponseBytes = 400 * 1024;
    const vlx::HttpResponse accepted = vlx::HttpClient().send(request);
    ASSERT_TRUE(accepted.succeeded()) << accepted.errorText.toStdString();
    EXPECT_EQ(accepted.body.size(), static_cast<qsizetype>(big.size()));
}

INSTANTIATE_TEST_SUITE_P(Bodies, HttpClientSizeLimit,
                         ::testing::Values(SizeCase{"WithLength", false}, SizeCase{"Chunked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, NeverConnectsToAnAddressTheFilterRefuses) {
    LocalServer server;
    server.routes().Get("/x", [&](const httplib::Request& request, httplib::Response& response) {
        server.noteRequest(request);
        response.set_content("reached", "text/plain");
    });
    server.start();

    vlx::HttpRequest request = requestTo(server.url("/x"));
    request.allowAddress = [](const QString& address) { return !address.startsWith(u"127."); };
    EXPECT_EQ(vlx::HttpClient().send(request).error, vlx::HttpErrorKind::blockedAddress);
    EXPECT_EQ(server.hits(), 0);

    request.allowAddress = [](const QString&) { return true; };
    EXPECT_TRUE(vlx::HttpClient().send(request).succeeded());
    EXPECT_EQ(server.hits(), 1);
}

TEST(HttpClient, RefusesOtherSchemesAndStopsWhenCancelled) {
    EXPECT_EQ(vlx::HttpClient().send(requestTo(QStringLiteral("file:///etc/passwd"))).error,
              vlx::HttpErrorKind::invalidRequest);

    LocalServer server;
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.idle(5s);
        response.set_content("late", "text/plain");
    });
    server.start();
    std::atomic_bool cancel{false};
    vlx::HttpRequest request = requestTo(server.url("/slow"));
    request.limits.receive = 10s;
    request.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        cancel = true;
    });
    const vlx::HttpResponse response = vlx::HttpClient().send(request);
    canceller.join();
    EXPECT_EQ(response.error, vlx::HttpErrorKind::cancelled);
}

}  // namespace
