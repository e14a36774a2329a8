#include "app/backups/cloud/s3_backup_client.h"
#include "app/backups/cloud/webdav_backup_client.h"
#include "tests/backups_cloud/cloud_fixture.h"
#include "tests/support/fake_s3_service.h"
#include "tests/support/fake_webdav_server.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using test::RawHttpPeer;

const QString kKeyId = QStringLiteral("AKIDLOCALTEST");
const QString kSecret = QStringLiteral("local/secret+key");

class CloudConnectionTest : public test::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        store.setNow([this] { return clock.nowUtc(); });
        store.addBucket(QStringLiteral("backups"));
        ASSERT_TRUE(store.start());
        ASSERT_TRUE(dav.start());
    }

    std::optional<QString> probeS3(const QString& endpoint, const QString& bucket, const S3Credentials& keys,
                                   const QString& region = QStringLiteral("eu-central-1")) {
        return S3CompatibleBackupClient({endpoint, bucket, region}, keys, quickOptions()).probeConnection();
    }
    std::optional<QString> probeDav(const QString& url, const QString& user, const QString& password) {
        return WebDavBackupClient(url, user, password, quickOptions()).probeConnection();
    }

    test::FakeS3Service store{kKeyId, kSecret, QStringLiteral("eu-central-1")};
    test::FakeWebDavServer dav{QStringLiteral("/remote.php/dav/files/ann"), QStringLiteral("ann"),
                               QStringLiteral("pä:ss word")};
};

TEST_F(CloudConnectionTest, S3ListingIsAcceptedOnlyWhenTheStoreFindsTheSignatureRight) {
    struct Case {
        const char* name;
        QString bucket;
        S3Credentials keys;
        QString region;
        std::optional<QString> expected;
    };
    const QString eu = QStringLiteral("eu-central-1");
    const Case cases[] = {
        {"right keys", QStringLiteral("backups"), {kKeyId, kSecret}, eu, std::nullopt},
        {"wrong secret",
         QStringLiteral("backups"),
         {kKeyId, QStringLiteral("guess")},
         eu,
         QStringLiteral("Connection failed: HTTP 403 (SignatureDoesNotMatch)")},
        {"unknown key",
         QStringLiteral("backups"),
         {QStringLiteral("AKIDOTHER"), kSecret},
         eu,
         QStringLiteral("Connection failed: HTTP 403 (InvalidAccessKeyId)")},
        {"both key boxes left empty",
         QStringLiteral("backups"),
         {},
         eu,
         QStringLiteral("Connection failed: HTTP 403 (InvalidAccessKeyId)")},
        {"wrong region",
         QStringLiteral("backups"),
         {kKeyId, kSecret},
         QStringLiteral("us-east-1"),
         QStringLiteral("Connection failed: HTTP 400 (AuthorizationHeaderMalformed)")},
        {"no such bucket",
         QStringLiteral("elsewhere"),
         {kKeyId, kSecret},
         eu,
         QStringLiteral("Connection failed: HTTP 404 (NoSuchBucket)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A trailing "/" on an endpoint with a port is dropped before the bucket.
        EXPECT_EQ(probeS3(store.baseUrl() + u'/', c.bucket, c.keys, c.region), c.expected);
    }
    const RawHttpPeer::Request first = store.requests().front();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/backups/?list-type=2&max-keys=1");
    EXPECT_EQ(first.header("host"), "127.0.0.1");
    EXPECT_EQ(first.header("x-amz-date"), "20231114T221320Z");
}

TEST_F(CloudConnectionTest, S3SignsAndSendsTheEndpointsOwnPathAndAnEncodedBucket) {
    test::FakeS3Service prefixed(kKeyId, kSecret, QStringLiteral("eu-central-1"));
    prefixed.setNow([this] { return clock.nowUtc(); });
    prefixed.addBucket(QStringLiteral("my backups"));
    ASSERT_TRUE(prefixed.start());
    EXPECT_EQ(
        probeS3(prefixed.baseUrl() + QStringLiteral("/storage/"), QStringLiteral("my backups"), {kKeyId, kSecret}),
        QStringLiteral("Connection failed: HTTP 501 (NotImplemented)"));
    EXPECT_EQ(prefixed.requests().front().target, "/storage/my%20backups/?list-type=2&max-keys=1");
    EXPECT_EQ(probeS3(prefixed.baseUrl(), QStringLiteral("my backups"), {kKeyId, kSecret}), std::nullopt);
}

TEST_F(CloudConnectionTest, WebDavPropfindOfTheAddressAsTypedWithBasicAuthorisation) {
    test::FakeWebDavServer anonymous(QStringLiteral("/dav/"), QString(), QStringLiteral("only-a-password"));
    ASSERT_TRUE(anonymous.start());
    struct Case {
        const char* name;
        QString url;
        QString user;
        QString password;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"right password, no trailing slash", dav.collectionUrl(), QStringLiteral("ann"), QStringLiteral("pä:ss word"),
         std::nullopt},
        {"wrong password", dav.collectionUrl(), QStringLiteral("ann"), QStringLiteral("pass"),
         QStringLiteral("Server returned HTTP 401")},
        {"another path", dav.baseUrl() + QStringLiteral("/webdav"), QStringLiteral("ann"), QStringLiteral("pä:ss word"),
         QStringLiteral("Server returned HTTP 404")},
        {"no user name", anonymous.collectionUrl(), QString(), QStringLiteral("only-a-password"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probeDav(c.url, c.user, c.password), c.expected);
    }
    const RawHttpPeer::Request first = dav.requests().front();
    EXPECT_EQ(first.method, "PROPFIND");
    EXPECT_EQ(first.target, "/remote.php/dav/files/ann");
    EXPECT_EQ(first.header("depth"), "0");
    EXPECT_EQ(anonymous.requests().front().header("authorization"),
              "Basic " + QByteArray(":only-a-password").toBase64());
}

TEST_F(CloudConnectionTest, ASilentServerEndsEitherTestAtTheTimeLimitWithoutItsCredentials) {
    RawHttpPeer silent;
    ASSERT_TRUE(silent.start());
    const QString limitText =
        QStringLiteral("Connection failed: No complete answer within the time limit (%1)").arg(silent.baseUrl());
    test::LogCapture log;

    const QString withUserInfo = QStringLiteral("http://ann:hunter2@127.0.0.1:%1/remote.php/dav").arg(silent.port());
    EXPECT_EQ(probeDav(withUserInfo, QStringLiteral("ann"), QStringLiteral("hunter2")), limitText);
    EXPECT_EQ(probeS3(silent.baseUrl(), QStringLiteral("backups"), {kKeyId, kSecret}), limitText);

    // Both requests were sent whole: the limit that ended them is the answer's.
    QList<QByteArray> methods;
    for (const RawHttpPeer::Request& request : silent.requests()) methods << request.method;
    EXPECT_EQ(methods, (QList<QByteArray>{"PROPFIND", "GET"}));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2"))) << line.toStdString();
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("WebDAV connection test failed: No complete answer")));
    EXPECT_TRUE(log.contains(QStringLiteral("S3 connection test failed: No complete answer")));
}

TEST_F(CloudConnectionTest, ARedirectToAnotherHostIsReportedAndNeverFollowedWithCredentials) {
    RawHttpPeer elsewhere([](const RawHttpPeer::Request&) { return RawHttpPeer::Answer{}; });
    ASSERT_TRUE(elsewhere.start());
    RawHttpPeer redirecting([&](const RawHttpPeer::Request& request) {
        RawHttpPeer::Answer answer;
        answer.status = 302;
        answer.reason = "Found";
        answer.headers.append(
            {"Location", (elsewhere.baseUrl().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")) +
                          QString::fromLatin1(request.target))
                             .toUtf8()});
        return answer;
    });
    ASSERT_TRUE(redirecting.start());
    const QString note = QStringLiteral(" (redirected to http://localhost:%1, not followed)").arg(elsewhere.port());

    EXPECT_EQ(probeDav(redirecting.baseUrl() + QStringLiteral("/dav"), QStringLiteral("ann"), QStringLiteral("pw")),
              QStringLiteral("Server returned HTTP 302") + note);
    EXPECT_EQ(probeS3(redirecting.baseUrl(), QStringLiteral("backups"), {kKeyId, kSecret}),
              QStringLiteral("Connection failed: HTTP 302") + note);
    EXPECT_TRUE(elsewhere.requests().empty());
    for (const RawHttpPeer::Request& request : redirecting.requests()) EXPECT_TRUE(request.hasHeader("authorization"));
}

}  // namespace
