// Going back to the previous version: the candidate from a feed on an https
// peer of 127.0.0.1, the verdict from the recorded schema history, and the
// download verified with a key made for the test into the private folder.
#include "app/safety/updates/downgrade_offer.h"
#include "app/core/settings_store.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::updates {
namespace {

using namespace Qt::StringLiterals;

AppcastEntry feedItem(const QString& version, const QString& os, const QString& signature = u"c2ln"_s) {
    AppcastEntry entry;
    entry.version = version;
    entry.os = os;
    entry.url = u"https://downloads.example/velmora-"_s + version;
    entry.edSignature = signature;
    return entry;
}

TEST(DowngradeCandidate, TheFirstOlderSignedLinuxItemInDocumentOrderIsTaken) {
    struct Case {
        QString running;
        QList<AppcastEntry> entries;
        std::optional<QString> picked;
    };
    const Case cases[] = {
        {u"2.0.0"_s, {feedItem(u"2.0.0"_s, u"linux"_s), feedItem(u"1.9.0"_s, u"linux"_s)}, u"1.9.0"_s},
        {u"2.0.0"_s, {feedItem(u"1.9.0"_s, u"linux"_s, QString()), feedItem(u"1.8.0"_s, u"linux"_s)}, u"1.8.0"_s},
        {u"2.0.0"_s, {feedItem(u"1.9.0"_s, QString()), feedItem(u"1.9.0"_s, u"windows"_s)}, std::nullopt},
        {u"2.0.0"_s, {feedItem(u"2.0.0-rc.1"_s, u"linux"_s)}, u"2.0.0-rc.1"_s},
        {u"2.0.0"_s, {feedItem(u"1.0.0"_s, u"linux"_s), feedItem(u"1.9.0"_s, u"linux"_s)}, u"1.0.0"_s},
        {u"2.0.0"_s, {feedItem(u"2.1.0"_s, u"linux"_s)}, std::nullopt},
    };
    for (const Case& given : cases) {
        const auto picked = pickDowngradeCandidate(given.running, given.entries);
        EXPECT_EQ(picked.has_value(), given.picked.has_value());
        if (picked && given.picked) {
            EXPECT_EQ(picked->version, *given.picked);
        }
    }
}

TEST(DowngradeCandidate, TheSchemaHistoryDecidesWhetherTheVersionCanOpenTheDatabase) {
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    settings.setString(u"vlx_schema_history"_s, uR"({"1.8.0":"54","1.9.0":53,"1.9.5":55,"2.0.0":55})"_s);
    EXPECT_EQ(schemaVerdictFor(settings, u"1.9.0"_s, 55), DowngradeSchemaVerdict::blocked);
    EXPECT_EQ(schemaVerdictFor(settings, u"1.9.5"_s, 55), DowngradeSchemaVerdict::safe);
    EXPECT_EQ(schemaVerdictFor(settings, u"1.8.0"_s, 55), DowngradeSchemaVerdict::unknown);
    EXPECT_EQ(schemaVerdictFor(settings, u"1.7.0"_s, 55), DowngradeSchemaVerdict::unknown);
    settings.setString(u"vlx_schema_history"_s, u"not json"_s);
    EXPECT_EQ(schemaVerdictFor(settings, u"1.9.5"_s, 55), DowngradeSchemaVerdict::unknown);
}

class DowngradeDownload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(host.start());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
        source = ReleaseSource{host.trust(), key.publicKeySpki(), folder.filePath(u"cache"_s), 1024 * 1024,
                               u"[Downgrade] "_s};
    }

    // Publishes a feed with one Linux item of `body` signed by `signer`.
    void publish(const QByteArray& body, const QString& signature) {
        host.put(u"/velmora-1.9.0.AppImage"_s, body);
        host.put(u"/appcast.xml"_s,
                 QStringLiteral(R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)"
                                R"(<item><sparkle:version>1.9.0</sparkle:version><enclosure url="%1" )"
                                R"(sparkle:os="linux" sparkle:edSignature="%2"/></item></channel></rss>)")
                     .arg(host.url(u"/velmora-1.9.0.AppImage"_s), signature)
                     .toUtf8());
    }

    std::optional<DowngradeOffer> offer() {
        return findDowngradeOffer(client, QUrl(host.url(u"/appcast.xml"_s)), host.trust(), u"2.0.0"_s, *settings, 55);
    }

    QStringList privateFiles() { return QDir(folder.filePath(u"cache/updates"_s)).entryList(QDir::Files); }

    QTemporaryDir folder;
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    std::unique_ptr<SettingsStore> settings;
    ReleaseSource source;
    const HttpClient client;
};

TEST_F(DowngradeDownload, ASignedPreviousVersionLandsVerifiedInThePrivateFolder) {
    publish("previous build", key.sign("previous build"));
    const auto found = offer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->version, u"1.9.0"_s);
    EXPECT_EQ(found->verdict, DowngradeSchemaVerdict::unknown);
    EXPECT_TRUE(downgradeCompatibilityNote(*found).startsWith(u"VLX has no record of running version 1.9.0"_s));
    // The program closing abandons the download; nothing lands.
    const std::atomic_bool closing = true;
    EXPECT_FALSE(downloadPreviousVersion(client, source, *found, &closing).has_value());
    EXPECT_TRUE(privateFiles().isEmpty());
    const auto path = downloadPreviousVersion(client, source, *found);
    ASSERT_TRUE(path.has_value()) << path.error().toStdString();
    EXPECT_EQ(test::readFile(*path), "previous build");
    EXPECT_EQ(QFileInfo(*path).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOwner),
              QFileDevice::Permissions());
}

TEST_F(DowngradeDownload, AnEmptyForeignMissingOrBlockedDownloadLeavesNoFile) {
    test::ReleaseSigningKey other;
    publish("previous build", other.sign("previous build"));
    auto found = offer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(downloadPreviousVersion(client, source, *found).error(),
              u"The download failed its signature check and was discarded."_s);
    EXPECT_TRUE(privateFiles().isEmpty());

    host.remove(u"/velmora-1.9.0.AppImage"_s);
    EXPECT_EQ(downloadPreviousVersion(client, source, *found).error(),
              u"The download could not be completed. Nothing was changed."_s);
    EXPECT_TRUE(privateFiles().isEmpty());

    publish(QByteArray(), key.sign(QByteArray()));
    found = offer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(downloadPreviousVersion(client, source, *found).error(), u"Download was empty."_s);
    EXPECT_TRUE(privateFiles().isEmpty());

    settings->setString(u"vlx_schema_history"_s, uR"({"1.9.0":53})"_s);
    found = offer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->verdict, DowngradeSchemaVerdict::blocked);
    const int before = host.requestCount();
    EXPECT_EQ(downloadPreviousVersion(client, source, *found).error(),
              u"This version cannot open your current library database."_s);
    EXPECT_EQ(host.requestCount(), before);

    host.remove(u"/appcast.xml"_s);
    EXPECT_FALSE(offer().has_value());
}

}  // namespace
}  // namespace vlx::updates
