#include "app/servers/media_browser_connection.h"
#include "app/servers/server_failure.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/self_signed_certificate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using vlx::servers::ServerFailureKind;
using vlx::test::FakeMediaBrowserServer;

// A port on 127.0.0.1 that nothing listens on: bound, then closed.
int closedLoopbackPort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketFd);
    return ntohs(address.sin_port);
}

vlx::servers::ServerFailure failureOfTest(const QString& address, const QString& token) {
    vlx::servers::JellyfinConnection connection(address, token);
    EXPECT_FALSE(connection.testConnection());
    return vlx::servers::classifyServerFailure(connection.lastError(), QUrl(address));
}

TEST(ServerFailure, ClassifiesWhatARealFailedTestKept) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, "right");
    ASSERT_TRUE(server.start());
    const auto rejected = failureOfTest(server.baseUrl(), QStringLiteral("wrong"));
    EXPECT_EQ(rejected.kind, ServerFailureKind::authRejected);
    EXPECT_EQ(rejected.message, QStringLiteral("The server rejected the saved token / API key. Update it below."));

    const int port = closedLoopbackPort();
    const auto refused = failureOfTest(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("t"));
    EXPECT_EQ(refused.kind, ServerFailureKind::portRefused);
    EXPECT_TRUE(refused.message.contains(QString::number(port))) << refused.message.toStdString();

    const auto unknownName = failureOfTest(QStringLiteral("http://no-such-host.invalid:8096"), QStringLiteral("t"));
    EXPECT_EQ(unknownName.kind, ServerFailureKind::hostNotResponding);
    EXPECT_TRUE(unknownName.message.contains(u"no-such-host.invalid"));

    const vlx::test::SelfSignedCertificate certificate;
    FakeMediaBrowserServer secure(FakeMediaBrowserServer::Flavour::jellyfin, "right");
    ASSERT_TRUE(secure.start(&certificate));
    EXPECT_EQ(failureOfTest(secure.baseUrl(), QStringLiteral("right")).kind, ServerFailureKind::tlsFailed);

    const auto none = vlx::servers::classifyServerFailure(std::nullopt, QUrl(server.baseUrl()));
    EXPECT_EQ(none.kind, ServerFailureKind::unknown);
    EXPECT_EQ(none.message, QStringLiteral("Couldn't connect to the server — check the URL and token."));
}

TEST(ServerFailure, TellsASlowAnswerFromASilentHost) {
    const QUrl address(QStringLiteral("http://10.0.0.9:8096"));
    const auto slow = vlx::servers::classifyServerFailure(
        vlx::servers::ServerRequestError{vlx::servers::ServerRequestErrorKind::transport,
                                         vlx::HttpErrorKind::receiveTimeout, 0, {}, {}},
        address);
    EXPECT_EQ(slow.kind, ServerFailureKind::slowResponse);
    const auto silent = vlx::servers::classifyServerFailure(
        vlx::servers::ServerRequestError{vlx::servers::ServerRequestErrorKind::transport,
                                         vlx::HttpErrorKind::connectTimeout, 0, {}, {}},
        address);
    EXPECT_EQ(silent.kind, ServerFailureKind::hostNotResponding);
    EXPECT_TRUE(silent.message.contains(u"10.0.0.9"));
}

}  // namespace
