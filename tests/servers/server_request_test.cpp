#include "app/servers/media_browser_connection.h"
#include "app/servers/server_request.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fixtures.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::servers::ServerRequest;
using vlx::test::FakeMediaBrowserServer;
using vlx::test::SelfSignedCertificate;

const char* const kRequestToken = "tok-9f3c-secret";

// A second host: answers every GET with a small body and keeps the token
// headers it was sent.
class OtherHost {
public:
    OtherHost() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++hits_;
            tokens_ += request.get_header_value("X-Emby-Token") + request.get_header_value("Authorization");
            if (request.path == "/moved") {
                response.status = 302;
                response.set_header("Location", target_);
                return;
            }
            response.set_content("picture", "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~OtherHost() {
        server_.stop();
        thread_.join();
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path)); }
    void redirectTo(const QString& target) {
        std::lock_guard lock(mutex_);
        target_ = target.toStdString();
    }
    int hits() const {
        std::lock_guard lock(mutex_);
        return hits_;
    }
    std::string tokens() const {
        std::lock_guard lock(mutex_);
        return tokens_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    int hits_ = 0;
    std::string tokens_;
    std::string target_;
};

TEST(ServerRequest, SendsTheTokenOnlyToTheServersOwnAddressAndFollowsNoRedirect) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kRequestToken);
    ASSERT_TRUE(server.start());
    server.setDocument("/System/Info", {{"ServerName", "Den"}});
    OtherHost other;
    const vlx::test::LogCapture log;
    const vlx::servers::JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kRequestToken));

    ASSERT_TRUE(connection.fetchBytes(server.baseUrl() + u"/System/Info").has_value());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().headers.at("X-Emby-Token"), kRequestToken);

    const auto picture = connection.fetchBytes(other.url("/poster.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(*picture, "picture");
    EXPECT_EQ(other.hits(), 1);
    EXPECT_EQ(other.tokens(), "") << "the other host received the token";

    // A server address that redirects elsewhere: the redirect is not followed.
    OtherHost redirecting;
    redirecting.redirectTo(other.url("/stolen"));
    const vlx::servers::JellyfinConnection onRedirecting(redirecting.url(""), QString::fromLatin1(kRequestToken));
    EXPECT_FALSE(onRedirecting.fetchBytes(QStringLiteral("/moved")).has_value());
    EXPECT_EQ(redirecting.hits(), 1);
    EXPECT_EQ(other.hits(), 1) << "the redirect was followed";

    // "http" alone does not make an address full: it is a path of the server.
    EXPECT_FALSE(connection.fetchBytes(QStringLiteral("httpdocs/none")).has_value());
    EXPECT_EQ(server.requests().back().path, "/httpdocs/none");

    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QLatin1String(kRequestToken))) << line.toStdString();
}

TEST(ServerRequest, JoinsPathsToABaseAddressSavedWithATrailingSlash) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::emby, kRequestToken);
    ASSERT_TRUE(server.start());
    server.setDocument("/System/Info", {{"ServerName", "Attic"}});
    vlx::servers::EmbyConnection connection(server.baseUrl() + u'/', QString::fromLatin1(kRequestToken));
    EXPECT_TRUE(connection.testConnection());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, "/System/Info");
}

struct PinCase {
    const char* name;
    bool allowSelfSigned;
    bool pinPresented;  // else pinned to another certificate, or no pin when `pinned` is off
    bool pinned;
    bool connects;
    std::optional<vlx::TlsCertificateEvent> event;
};

class ServerCertificatePin : public ::testing::TestWithParam<PinCase> {};

TEST_P(ServerCertificatePin, DecidesBeforeTheTokenIsSent) {
    const PinCase& c = GetParam();
    const SelfSignedCertificate presented;
    const SelfSignedCertificate other;
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kRequestToken);
    ASSERT_TRUE(server.start(&presented));
    server.setDocument("/System/Info", {{"ServerName", "Den"}});

    std::vector<std::pair<vlx::TlsCertificateEvent, QByteArray>> events;
    vlx::servers::ServerCertificateOptions options;
    options.allowSelfSigned = c.allowSelfSigned;
    if (c.pinned) options.pinnedSha256 = (c.pinPresented ? presented : other).fingerprint();
    options.onEvent = [&](vlx::TlsCertificateEvent event, const QByteArray& fingerprint) {
        events.emplace_back(event, fingerprint);
    };
    vlx::servers::JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kRequestToken), options);

    EXPECT_EQ(connection.testConnection(), c.connects);
    if (c.connects) {
        EXPECT_FALSE(connection.lastError().has_value());
        EXPECT_EQ(server.requests().size(), 1u);
    } else {
        ASSERT_TRUE(connection.lastError().has_value());
        EXPECT_EQ(connection.lastError()->http, vlx::HttpErrorKind::tls);
        EXPECT_TRUE(server.requests().empty()) << "the server read a request";
    }
    if (c.event) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events.front().first, *c.event);
        EXPECT_EQ(events.front().second, presented.fingerprint().toLatin1());
    } else {
        EXPECT_TRUE(events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ServerCertificatePin,
    ::testing::Values(PinCase{"rightPin", true, true, true, true, std::nullopt},
                      PinCase{"wrongPin", true, false, true, false, vlx::TlsCertificateEvent::changed},
                      PinCase{"firstUse", true, false, false, true, vlx::TlsCertificateEvent::firstSeen},
                      PinCase{"selfSignedNotAllowed", false, false, false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<PinCase>& info) { return std::string(info.param.name); });

TEST(ServerUrl, AcceptsOnlyFullHttpAddressesOfAHost) {
    struct Case {
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"  http://192.168.1.50:8096  ", nullptr},
        {"https://media.example.org/jellyfin", nullptr},
        {"192.168.1.50:8096", "Enter a full URL including http:// or https:// (for example http://192.168.1.50:8096)."},
        {"localhost:8096", "Enter a full URL including http:// or https:// (for example http://192.168.1.50:8096)."},
        {"ftp://192.168.1.50", "Server URL must use http:// or https://"},
        {"http://", "Server URL is missing a host — enter something like http://192.168.1.50:8096."},
        {"http://169.254.169.254/latest", "Cloud metadata endpoints are not allowed"},
        {"http://metadata.google.internal", "Cloud metadata endpoints are not allowed"},
    };
    for (const Case& c : cases) {
        const auto result = vlx::servers::validateServerUrl(QString::fromUtf8(c.text));
        if (!c.refusal) {
            EXPECT_TRUE(result.has_value()) << c.text;
        } else {
            ASSERT_FALSE(result.has_value()) << c.text;
            EXPECT_EQ(result.error(), QString::fromUtf8(c.refusal)) << c.text;
        }
    }
}

TEST(ServerUrl, KeysAddressesByLowerCaseSchemeHostAndPort) {
    EXPECT_EQ(vlx::servers::serverUrlKey(QUrl(QStringLiteral("HTTPS://Media.Example.org/jf/"))), QStringLiteral("https://media.example.org:443"));
    EXPECT_EQ(vlx::servers::serverUrlKey(QUrl(QStringLiteral("http://10.0.0.2"))), QStringLiteral("http://10.0.0.2:80"));
    EXPECT_EQ(vlx::servers::serverUrlKey(QUrl(QStringLiteral("http://10.0.0.2:8096/"))), QStringLiteral("http://10.0.0.2:8096"));
}

}  // namespace
