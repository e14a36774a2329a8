/*
 * Tests which picture addresses the client may fetch, in three layers: the check of a bare IP
 * address, the check of a URL's text, and a real fetch against a server on this machine. The last
 * one counts the requests that arrive, so it proves a refusal happens before anything is sent and
 * not merely that an error comes back. A final test covers the record readers, which must drop
 * addresses that are not web addresses.
 */
#include "app/catalog/records/record_readers.h"
#include "app/identify/metadata/image_address_policy.h"
#include "tests/support/refusal_text.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

namespace vlx {
namespace {

using namespace std::chrono_literals;

struct AddressCase {
    const char* address;
    bool isPublic;
};

class PublicAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PublicAddress, RefusesLocalPrivateAndReservedNetworks) {
    EXPECT_EQ(isPublicAddress(QString::fromLatin1(GetParam().address)), GetParam().isPublic) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Addresses, PublicAddress,
                         ::testing::Values(AddressCase{"93.184.216.34", true}, AddressCase{"2606:4700::1111", true},
                                           AddressCase{"127.0.0.1", false}, AddressCase{"127.8.9.10", false},
                                           AddressCase{"10.1.2.3", false}, AddressCase{"172.16.0.1", false},
                                           AddressCase{"172.32.0.1", true}, AddressCase{"192.168.1.10", false},
                                           AddressCase{"169.254.169.254", false}, AddressCase{"100.64.0.1", false},
                                           AddressCase{"0.0.0.0", false}, AddressCase{"224.0.0.1", false},
                                           AddressCase{"255.255.255.255", false}, AddressCase{"::1", false},
                                           AddressCase{"::", false}, AddressCase{"::ffff:127.0.0.1", false},
                                           AddressCase{"::ffff:93.184.216.34", true}, AddressCase{"fe80::1", false},
                                           AddressCase{"fd00::1", false}, AddressCase{"ff02::1", false},
                                           AddressCase{"64:ff9b::a00:1", false}, AddressCase{"2002:c0a8:101::1", false},
                                           AddressCase{"not an address", false}));

TEST(ImageAddressProblem, AllowsOnlyWebAddressesOfPublicHosts) {
    EXPECT_FALSE(refusalText(checkImageAddress(QUrl(QStringLiteral("https://artworks.example/p.jpg")))).has_value());
    // In turn: schemes other than http and https, a URL without a host, loopback literals,
    // spellings of localhost (capitals, a trailing dot, a subdomain), and internal or private
    // hosts. The localhost spellings would slip past a plain comparison of the host text.
    for (const char* address :
         {"file:///etc/passwd", "ftp://artworks.example/p.jpg", "data:image/png;base64,AAAA", "http:///p.jpg",
          "http://127.0.0.1/p.jpg", "http://[::1]/p.jpg", "http://localhost/p.jpg", "http://LOCALHOST./p.jpg",
          "http://api.localhost/p.jpg", "http://metadata.google.internal/computeMetadata/v1/",
          "http://169.254.169.254/latest/meta-data", "http://192.168.0.2/p.jpg"})
        EXPECT_TRUE(refusalText(checkImageAddress(QUrl(QString::fromLatin1(address)))).has_value()) << address;
}

// A picture server on this machine: the fetcher must refuse it however it is named.
class LocalPictureServer {
public:
    LocalPictureServer() {
        server_.Get("/p.jpg", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_content("JPEG", "image/jpeg");
        });
        // Binding happens on the test's thread, so the port is known before the listening thread
        // starts. The loop below then waits for the server to run, for at most 500 rounds of 10
        // ms, about five seconds.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~LocalPictureServer() {
        // Must come before join(): the thread sits in listen_after_bind() until the server is
        // stopped, and joining first would hang.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    int hits() const { return hits_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Raised on a server thread and read by the test, hence atomic.
    std::atomic_int hits_{0};
};

TEST(FetchPublicImage, NeverReachesALoopbackHostWhateverItsName) {
    LocalPictureServer server;
    ASSERT_GT(server.port(), 0);
    const HttpClient http;
    // A literal address, a name and a decimal spelling that all resolve to loopback.
    for (const QString& host :
         {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("2130706433")}) {
        // The decimal host is 127 * 16777216 + 1 = 2130706433, the number behind 127.0.0.1. All
        // three spellings use the live server's port, so a fetch that got through would be
        // counted.
        const QUrl url(QStringLiteral("http://%1:%2/p.jpg").arg(host).arg(server.port()));
        const auto picture = fetchPublicImage(http, url);
        ASSERT_FALSE(picture.has_value()) << host.toStdString();
        // The error text tells a refusal from an ordinary connection failure, which would also
        // leave the picture empty.
        EXPECT_TRUE(picture.error().contains(u"private or local network")) << picture.error().toStdString();
    }
    EXPECT_EQ(server.hits(), 0);
    EXPECT_FALSE(fetchPublicImage(http, QUrl(QStringLiteral("file:///etc/passwd"))).has_value());
}

// A record can carry a file URL or a bare path. The reader must yield no value for either, even
// though both image fields are filled.
TEST(FetchPublicImage, ReadersGiveOutOnlyWebAddresses) {
    const Json record = Json::parse(R"({"image_url":"file:///home/user/.ssh/id_rsa","poster":"/etc/passwd"})");
    EXPECT_FALSE(recordImageUrl(record).has_value());
    EXPECT_FALSE(webAddressOf(QStringLiteral("file:///home/user/.ssh/id_rsa")).has_value());
}

}  // namespace
}  // namespace vlx
