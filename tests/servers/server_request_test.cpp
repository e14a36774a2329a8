/*
 * Exercises the HTTP layer under the server connections against real loopback servers. It checks
 * where the token may go, how paths join the base address, which certificates are accepted before
 * anything is sent, and where an oversized answer is cut off. The servers answer on their own
 * threads, so what they record is guarded by a mutex or kept in atomics while the test thread
 * reads it. The last tests need no server and cover how typed addresses are validated and reduced
 * to a key.
 */
#include "app/servers/server_request.h"
#include "app/servers/media_browser_connection.h"
#include "app/servers/plex_connection.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"

#include <QFile>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::servers::ServerRequest;
using vlx::test::FakeMediaBrowserServer;
using vlx::test::SelfSignedCertificate;

// A distinctive string, so that finding it in a log line or in another host's headers can only
// mean that it leaked.
const char* const kRequestToken = "tok-9f3c-secret";

// A second host: answers every GET with a small body and keeps the token
// headers it was sent.
class OtherHost {
public:
    OtherHost() {
        // Runs on the server's threads, hence the lock shared with the accessors below.
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++hits_;
            // Appends both headers that could carry the token. A missing header adds an empty
            // string, so tokens_ stays empty as long as neither was sent.
            tokens_ += request.get_header_value("X-Emby-Token") + request.get_header_value("Authorization");
            if (request.path == "/moved") {
                response.status = 302;
                response.set_header("Location", target_);
                return;
            }
            response.set_content("picture", "image/png");
        });
        // Binds before the thread starts, so that the port is known to url() as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to five seconds, 500 turns of 10 ms, for the listening thread to come up.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~OtherHost() {
        // Has to come before the join, because listen_after_bind returns only once the server is
        // stopped.
        server_.stop();
        thread_.join();
    }
    // An empty path gives the bare base address, which is how a connection is pointed at this
    // host.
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
    // Created before the first request, so that the check at the end sees the log lines of all of
    // them.
    const vlx::test::LogCapture log;
    const vlx::servers::JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kRequestToken));

    // A full address that lies under the connection's own base counts as the server's own and gets
    // the token.
    ASSERT_TRUE(connection.fetchBytes(server.baseUrl() + u"/System/Info").has_value());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().headers.at("X-Emby-Token"), kRequestToken);

    // A picture may be hosted elsewhere: the fetch succeeds, but it goes out without the token.
    const auto picture = connection.fetchBytes(other.url("/poster.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(*picture, "picture");
    EXPECT_EQ(other.hits(), 1);
    EXPECT_EQ(other.tokens(), "") << "the other host received the token";

    // A server address that redirects elsewhere: the redirect is not followed.
    OtherHost redirecting;
    redirecting.redirectTo(other.url("/stolen"));
    const vlx::servers::JellyfinConnection onRedirecting(redirecting.url(""), QString::fromLatin1(kRequestToken));
    // The 302 itself counts as a failed fetch. The redirecting host is hit once, and the other
    // host stays at the one hit it had from the picture.
    EXPECT_FALSE(onRedirecting.fetchBytes(QStringLiteral("/moved")).has_value());
    EXPECT_EQ(redirecting.hits(), 1);
    EXPECT_EQ(other.hits(), 1) << "the redirect was followed";

    // "http" alone does not make an address full: it is a path of the server.
    EXPECT_FALSE(connection.fetchBytes(QStringLiteral("httpdocs/none")).has_value());
    // The missing leading slash is added when the text is joined to the base address.
    EXPECT_EQ(server.requests().back().path, "/httpdocs/none");

    // Covers the failed fetches as well as the successful ones, since error messages are a likely
    // place for a token to slip through.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QLatin1String(kRequestToken))) << line.toStdString();
}

// The base ends in a slash and the path begins with one. The request has to arrive as
// "/System/Info", not "//System/Info".
TEST(ServerRequest, JoinsPathsToABaseAddressSavedWithATrailingSlash) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::emby, kRequestToken);
    ASSERT_TRUE(server.start());
    server.setDocument("/System/Info", {{"ServerName", "Attic"}});
    vlx::servers::EmbyConnection connection(server.baseUrl() + u'/', QString::fromLatin1(kRequestToken));
    EXPECT_TRUE(connection.testConnection());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, "/System/Info");
}

// One setting of the certificate options with the outcome expected for it. When event is empty,
// the callback must not be called at all.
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
    // Two separate certificates: the server shows the first, and the second only supplies a
    // fingerprint that does not match.
    const SelfSignedCertificate presented;
    const SelfSignedCertificate other;
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kRequestToken);
    ASSERT_TRUE(server.start(&presented));
    server.setDocument("/System/Info", {{"ServerName", "Den"}});

    // Declared before the connection, so that it outlives the callback that writes to it by
    // reference.
    std::vector<std::pair<vlx::TlsCertificateEvent, QByteArray>> events;
    vlx::servers::ServerCertificateOptions options;
    options.allowSelfSigned = c.allowSelfSigned;
    // Without a pin the option keeps its default, and pinPresented has no effect.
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
        // The refusal happens during the TLS handshake. No request reaches the server, so the
        // token in its headers is not sent either.
        ASSERT_TRUE(connection.lastError().has_value());
        EXPECT_EQ(connection.lastError()->http, vlx::HttpErrorKind::tls);
        EXPECT_TRUE(server.requests().empty()) << "the server read a request";
    }
    // The fingerprint reported is that of the certificate the server presented, even when another
    // was pinned. That lets a caller show or store the new one.
    if (c.event) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events.front().first, *c.event);
        EXPECT_EQ(events.front().second, presented.fingerprint().toLatin1());
    } else {
        EXPECT_TRUE(events.empty());
    }
}

// A matching pin connects without an event. A different one is refused and reported as changed.
// With no pin, a self-signed certificate connects and is reported as firstSeen, but only if such
// certificates are allowed. Otherwise it is refused without an event.
INSTANTIATE_TEST_SUITE_P(
    Options, ServerCertificatePin,
    ::testing::Values(PinCase{"rightPin", true, true, true, true, std::nullopt},
                      PinCase{"wrongPin", true, false, true, false, vlx::TlsCertificateEvent::changed},
                      PinCase{"firstUse", true, false, false, true, vlx::TlsCertificateEvent::firstSeen},
                      PinCase{"selfSignedNotAllowed", false, false, false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<PinCase>& info) { return std::string(info.param.name); });

// A Plex server whose every answer is one section listing of well-formed JSON
// far past the answer limit: sent whole with its length named, or as chunks
// that go on until the client hangs up.
class OversizedPlexServer {
public:
    // The flag is captured by value because the handler runs long after this constructor has
    // returned.
    explicit OversizedPlexServer(bool endless) {
        httplib::Server& server = loopback_.create();
        server.Get(".*", [this, endless](const httplib::Request&, httplib::Response& response) {
            if (!endless) {
                std::string body =
                    R"({"MediaContainer":{"size":1,"Metadata":[{"ratingKey":"1","type":"movie","title":")";
                // 12 MiB of title, past the 8 MiB limit, in an answer that would otherwise parse.
                // A refusal can therefore only be due to its size.
                body.append(std::size_t{12} * 1024 * 1024, 'x');
                body += R"("}]}})";
                sent_ += static_cast<qint64>(body.size());
                response.set_content(body, "application/json");
                return;
            }
            // Called again and again for the next chunk until it returns false.
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                const std::string opening = R"({"MediaContainer":{"size":1,"Metadata":[)";
                const std::string item = R"({"ratingKey":"1","type":"movie","title":"Film"},)";
                // The opening is written only while nothing has been sent. Later chunks are whole
                // items, each ending in a comma, so the array never closes but stays well formed
                // as far as it goes. Each chunk is filled to at least 64 KiB.
                std::string chunk = sent_ == 0 ? opening : std::string();
                while (chunk.size() < 64 * 1024) chunk += item;
                // Stops on its own well past any limit, so a client that reads on cannot hold the test.
                if (sent_ > 256 * 1024 * 1024 || !sink.write(chunk.data(), chunk.size())) {
                    hungUp_ = true;
                    return false;
                }
                // Counts what was handed to the socket, which can be more than the client has
                // read. The test allows for that difference.
                sent_ += static_cast<qint64>(chunk.size());
                return true;
            });
        });
        listening_ = loopback_.listen();
    }
    bool listening() const { return listening_; }
    QString baseUrl() const { return loopback_.baseUrl(); }
    qint64 sent() const { return sent_; }
    // Waits up to ten seconds. The flag is set when a write fails or when the endless answer
    // reaches its own stop.
    bool waitForHangUp() const {
        for (int i = 0; i < 1000 && !hungUp_; ++i) std::this_thread::sleep_for(10ms);
        return hungUp_;
    }

private:
    vlx::test::LoopbackHttpServer loopback_;
    std::atomic<qint64> sent_{0};
    std::atomic_bool hungUp_{false};
    bool listening_ = false;
};

// The most the kernel may hold in one socket's buffer ("min default max"):
// the sender gets that far ahead of a reader that has stopped.
qint64 largestSocketBuffer(const char* name) {
    QFile file(QStringLiteral("/proc/sys/net/ipv4/") + QLatin1String(name));
    // Where the file cannot be read the size counts as 0, and the test then stops at its check
    // that the sum is positive.
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // The fields are separated by tabs. simplified() turns them into single spaces, so the split
    // gives exactly three parts and the last one is the maximum.
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() == 3 ? fields[2].toLongLong() : 0;
}

TEST(ServerRequest, RefusesAListingPastTheAnswerLimitAndStopsReceivingThere) {
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "streamed without end" : "sent whole");
        OversizedPlexServer server(endless);
        ASSERT_TRUE(server.listening());
        // The result is kept apart from the temporary connection, which is gone by the time it is
        // checked.
        const auto items =
            vlx::servers::PlexConnection(server.baseUrl(), QStringLiteral("tok")).getLibraryItems(QStringLiteral("3"));
        ASSERT_FALSE(items.has_value()) << "the oversized listing was read";
        EXPECT_EQ(items.error().reason, vlx::servers::ServerReadReason::answerTooLarge);
        EXPECT_EQ(items.error().message().toStdString(),
                  "Couldn't read a library from Plex: one of its answers was larger than the 8 MiB VLX reads at once.");
        // Only the endless form shows where receiving stopped. The other counts its whole body
        // before sending it.
        if (endless) {
            // Waits first, because sent() keeps growing until the server notices that the client
            // has gone.
            ASSERT_TRUE(server.waitForHangUp());
            const qint64 buffered = largestSocketBuffer("tcp_rmem") + largestSocketBuffer("tcp_wmem");
            ASSERT_GT(buffered, 0);
            // The sender may run ahead by one receive and one send buffer, plus 1 MiB for chunks
            // in progress. With maxima of 6 and 4 MiB the bound is 8 + 6 + 4 + 1 = 19 MiB, far
            // below the 256 MiB at which the server gives up by itself.
            EXPECT_LE(server.sent(), vlx::servers::kServerJsonAnswerLimitBytes + buffered + 1024 * 1024)
                << "the client went on receiving past the limit";
        }
    }
}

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
            // Stops here if the address was accepted, since there is then no error text to
            // compare.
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
