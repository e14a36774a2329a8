/*
 * Checks how a failed connection test becomes a failure kind and a sentence for the user. The
 * first test makes real connections that fail in different ways, such as a rejected token, a
 * refused port or an untrusted certificate, then hands the error kept by the connection to
 * classifyServerFailure along with the address that was tried. The second test skips the network
 * and builds the errors by hand from a table, so that timeouts and missing routes, which are hard
 * to provoke, get their exact wording checked too. The raw-socket helpers let the system choose a
 * port, so no fixed number can collide with a running program.
 */
#include "app/servers/server_failure.h"
#include "app/servers/media_browser_connection.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/self_signed_certificate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

using vlx::servers::ServerFailureKind;
using vlx::test::FakeMediaBrowserServer;

// A port on 127.0.0.1 that nothing listens on: bound, then closed.
int closedLoopbackPort() {
    // The socket is bound but never put into listening state, so even before the close no client
    // could connect to it.
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // sin_port stays zero from the value initialization, which asks the kernel to pick a free port
    // at bind; getsockname then reads back which one it chose.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the buffer size and overwrites it with the size used, so it has to
    // be a variable that starts at the full size.
    socklen_t length = sizeof address;
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketFd);
    // The port is stored in network byte order, so without ntohs a little-endian machine would
    // report 8096 (0x1FA0) as 40991 (0xA01F).
    return ntohs(address.sin_port);
}

// A listener on 127.0.0.1 that takes each connection and closes it without
// a word, as a server that crashes mid-request does.
class HangUpServer {
public:
    // Once construction ends the socket is listening and port() is final. A client may connect at
    // once, even if the worker has not reached accept yet, because the kernel queues the
    // connection until then.
    HangUpServer() : socketFd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socketFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socketFd_, 1);
        socklen_t length = sizeof address;
        ::getsockname(socketFd_, reinterpret_cast<sockaddr*>(&address), &length);
        // Set before the worker starts and never changed afterwards, so port() needs no lock.
        port_ = ntohs(address.sin_port);
        // The thread starts as the last step because it uses socketFd_, which must already be
        // listening or accept would fail and end the loop at once. Each accepted client is closed
        // without reading or writing; the loop runs until accept returns a negative value.
        worker_ = std::thread([this] {
            for (int client; (client = ::accept(socketFd_, nullptr, nullptr)) >= 0;) ::close(client);
        });
    }
    // The order matters: the socket has to be ended first so that the worker's blocked accept
    // fails and its loop finishes. Joining first would wait forever, and leaving the thread
    // unjoined would make its destructor terminate the process.
    ~HangUpServer() {
        ::shutdown(socketFd_, SHUT_RDWR);
        ::close(socketFd_);
        worker_.join();
    }
    int port() const { return port_; }

private:
    int socketFd_;
    int port_ = 0;
    std::thread worker_;
};

// Runs a connection test that has to fail and classifies the error it left behind. The address
// goes in twice, once to connect and once so that the message can name the host or port.
// EXPECT_FALSE does not stop the run, so an unexpected success is still classified and the
// caller's checks report it as well.
vlx::servers::ServerFailure failureOfTest(const QString& address, const QString& token) {
    vlx::servers::JellyfinConnection connection(address, token);
    EXPECT_FALSE(connection.testConnection());
    return vlx::servers::classifyServerFailure(connection.lastError(), QUrl(address));
}

TEST(ServerFailure, ClassifiesWhatARealFailedTestKept) {
    // This peer takes only the token "right", so a test with "wrong" reaches a healthy server and
    // fails on the token alone.
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, "right");
    ASSERT_TRUE(server.start());
    const auto rejected = failureOfTest(server.baseUrl(), QStringLiteral("wrong"));
    EXPECT_EQ(rejected.kind, ServerFailureKind::authRejected);
    EXPECT_EQ(rejected.message,
              QStringLiteral("The saved auth token was rejected (HTTP 401). Update the token / API key below."));

    // The number is kept in a variable because the message must name this very port, which differs
    // from run to run.
    const int port = closedLoopbackPort();
    const auto refused = failureOfTest(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("t"));
    EXPECT_EQ(refused.kind, ServerFailureKind::portRefused);
    EXPECT_TRUE(refused.message.contains(QString::number(port))) << refused.message.toStdString();

    // It answered, so it is not "not responding": the client's own words stand.
    const HangUpServer hangUp;
    // Here the TCP connection succeeds and is then closed without an HTTP answer, which must stay
    // apart from both the refused port above and the silent host below.
    const auto dropped = failureOfTest(QStringLiteral("http://127.0.0.1:%1").arg(hangUp.port()), QStringLiteral("t"));
    EXPECT_EQ(dropped.kind, ServerFailureKind::unknown) << dropped.message.toStdString();
    EXPECT_FALSE(dropped.message.isEmpty());
    EXPECT_FALSE(dropped.message.contains(u"isn't responding")) << dropped.message.toStdString();

    // The .invalid top-level domain is reserved and never resolves, so this fails at the name
    // lookup. The kind is shared with a silent host; only the message tells the two apart.
    const auto unknownName = failureOfTest(QStringLiteral("http://no-such-host.invalid:8096"), QStringLiteral("t"));
    EXPECT_EQ(unknownName.kind, ServerFailureKind::hostNotResponding);
    EXPECT_TRUE(unknownName.message.contains(u"no-such-host.invalid"));

    // Declared before the server that is given its address, so it is destroyed after that server.
    // The token used below is the right one, which leaves the certificate as the only reason to
    // fail.
    const vlx::test::SelfSignedCertificate certificate;
    FakeMediaBrowserServer secure(FakeMediaBrowserServer::Flavour::jellyfin, "right");
    ASSERT_TRUE(secure.start(&certificate));
    EXPECT_EQ(failureOfTest(secure.baseUrl(), QStringLiteral("right")).kind, ServerFailureKind::tlsFailed);

    // With no error kept at all, the classifier falls back to a general sentence and does not
    // guess a cause, even though the URL is valid.
    const auto none = vlx::servers::classifyServerFailure(std::nullopt, QUrl(server.baseUrl()));
    EXPECT_EQ(none.kind, ServerFailureKind::unknown);
    EXPECT_EQ(none.message, QStringLiteral("Couldn't connect to the server — check the URL and token."));
}

// Each row gives one hand-made error and the exact text expected for it. Exact comparison is
// deliberate: a changed word in a message has to be changed here as well.
TEST(ServerFailure, NamesTheCauseInTheUsersWords) {
    using vlx::HttpConnectionFailure;
    using vlx::HttpErrorKind;
    using vlx::servers::ServerRequestErrorKind;
    // The first group of fields describes the error, address is the URL that was tried, and the
    // last two are the expected result. name only labels a failed check.
    struct Case {
        const char* name;
        ServerRequestErrorKind kind;
        HttpErrorKind http;
        HttpConnectionFailure connection;
        // Holds 0 in the rows where no HTTP status is part of the error; only the status rows set
        // it, to 403 and 500.
        int status;
        QString detail;
        const char* address;
        ServerFailureKind expectedKind;
        QString expected;
    };
    // Long enough to be cut: of its 200 characters the message keeps the first 157 and adds an
    // ellipsis, 158 in all.
    const QString longLine = QString(200, u'x');
    const Case cases[] = {
        {"slow answer",
         ServerRequestErrorKind::transport,
         HttpErrorKind::receiveTimeout,
         HttpConnectionFailure::unspecified,
         0,
         {},
         "http://10.0.0.9:8096",
         ServerFailureKind::slowResponse,
         u"The server accepted the connection but took too long to respond. It may be busy — try again in a moment."_s},
        {"silent host",
         ServerRequestErrorKind::transport,
         HttpErrorKind::connectTimeout,
         HttpConnectionFailure::unspecified,
         0,
         {},
         "http://10.0.0.9:8096",
         ServerFailureKind::hostNotResponding,
         u"Server isn't responding at 10.0.0.9 — the address may be wrong or the machine may be off."_s},
        {"refused https without a port",
         ServerRequestErrorKind::transport,
         HttpErrorKind::connection,
         HttpConnectionFailure::refused,
         0,
         {},
         "https://nas.local",
         ServerFailureKind::portRefused,
         u"Couldn't connect on port 443 — the machine answered, but nothing is listening there. Check the port number "
         u"and that the server app is running."_s},
        {"refused without a scheme or port",
         ServerRequestErrorKind::transport,
         HttpErrorKind::connection,
         HttpConnectionFailure::refused,
         0,
         {},
         "",
         ServerFailureKind::portRefused,
         u"Couldn't connect on that port — the machine answered, but nothing is listening there. Check the port "
         u"number and that the server app is running."_s},
        {"no route to the host",
         ServerRequestErrorKind::transport,
         HttpErrorKind::connection,
         HttpConnectionFailure::unreachable,
         0,
         u"Failed to connect to 10.0.0.9 port 8096: No route to host"_s,
         "http://10.0.0.9:8096",
         ServerFailureKind::hostNotResponding,
         u"Server isn't responding at 10.0.0.9 — the address may be wrong or the machine may be off."_s},
        {"unknown name",
         ServerRequestErrorKind::transport,
         HttpErrorKind::connection,
         HttpConnectionFailure::nameNotResolved,
         0,
         {},
         "http://plex.invalid:32400",
         ServerFailureKind::hostNotResponding,
         u"Can't find plex.invalid — the name doesn't resolve. Check the URL."_s},
        {"certificate",
         ServerRequestErrorKind::transport,
         HttpErrorKind::tls,
         HttpConnectionFailure::unspecified,
         0,
         {},
         "https://nas.local",
         ServerFailureKind::tlsFailed,
         u"Secure connection failed — the server's certificate was rejected. If it uses a self-signed certificate, "
         u"enable \"Allow self-signed\" in the server's settings."_s},
        {"forbidden",
         ServerRequestErrorKind::status,
         HttpErrorKind::none,
         HttpConnectionFailure::unspecified,
         403,
         {},
         "http://nas.local",
         ServerFailureKind::authRejected,
         u"The saved auth token was rejected (HTTP 403). Update the token / API key below."_s},
        {"server error",
         ServerRequestErrorKind::status,
         HttpErrorKind::none,
         HttpConnectionFailure::unspecified,
         500,
         {},
         "http://nas.local",
         ServerFailureKind::unknown,
         u"The server replied with HTTP 500 — it is reachable but didn't accept the request."_s},
        {"refused key", ServerRequestErrorKind::authRejected, HttpErrorKind::none, HttpConnectionFailure::unspecified,
         0, u"Invalid apikey"_s, "http://nas.local", ServerFailureKind::authRejected,
         u"The server rejected the saved token / API key. Update it below."_s},
        {"answer of another form, first line only", ServerRequestErrorKind::format, HttpErrorKind::none,
         HttpConnectionFailure::unspecified, 0, u"  Unexpected HTTP 302 from server \nsecond line"_s,
         "http://nas.local", ServerFailureKind::unknown, u"Unexpected HTTP 302 from server"_s},
        {"a long line is cut", ServerRequestErrorKind::format, HttpErrorKind::none, HttpConnectionFailure::unspecified,
         0, longLine, "http://nas.local", ServerFailureKind::unknown, longLine.left(157) + u"…"_s},
    };
    for (const Case& c : cases) {
        // The braces fill the members in order, with the fourth left empty. connection is not
        // among them and is assigned on the next line; without that, the refused, unreachable and
        // unresolved rows would all look unspecified.
        vlx::servers::ServerRequestError error{c.kind, c.http, c.status, {}, c.detail};
        error.connection = c.connection;
        const auto failure = vlx::servers::classifyServerFailure(error, QUrl(QString::fromUtf8(c.address)));
        // EXPECT keeps the loop going after a mismatch, so one run reports every wrong row by its
        // name.
        EXPECT_EQ(failure.kind, c.expectedKind) << c.name;
        EXPECT_EQ(failure.message, c.expected) << c.name;
    }
    // The boundary of the cut: a line of exactly 160 characters comes back whole, while the
    // 200-character one above is shortened.
    EXPECT_EQ(vlx::servers::shortErrorLine(QString(160, u'y')), QString(160, u'y'));
}

}  // namespace
