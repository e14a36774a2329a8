// The diagnostics file from real parts: a settings store and error journal
// on disk, a stall log file, audit entries, read back from the zip with
// libarchive. Secrets are planted in every source and must not come out.
#include "app/safety/support/diagnostics_bundle.h"
#include "app/safety/support/diagnostics_sources.h"
#include "app/safety/support/support_service.h"
#include "tests/backups/plain_secure_store.h"
#include "app/core/error_journal.h"
#include "app/core/settings_store.h"
#include "app/core/ui_stall_watchdog.h"
#include "tests/support/release_fixture/release_fixture.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

constexpr auto kServerToken = "Zq8wServerTokenValue42";
constexpr auto kLibraryPath = "/home/alice/Movies/Secret Film (2021).mkv";
constexpr auto kAnonId = "3f2c1a9e-7b4d-4e8a-9c1f-2d3e4f5a6b7c";

class DiagnosticsBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s), &clock);
        settings->setString(u"plex_server_token"_s, QString::fromLatin1(kServerToken));
        settings->setString(u"theme"_s, u"dark"_s);
        ErrorJournal journal(*settings, clock);
        journal.record(u"Plex refused "_s + QString::fromLatin1(kServerToken), u"servers"_s);
        journal.record(u"Could not open \""_s + QString::fromLatin1(kLibraryPath) + u"\""_s, u"library"_s);
        stallFile = test::writeFile(folder.path(), u"ui_stalls.log"_s,
                                    QByteArray(R"({"ms":812,"where":"/home/alice/.config/velmora/x.json"})") + "\n" +
                                        R"({"ms":900,"note":"GET https://h/x?api_key=k3yV4lue99&x=1"})" + "\n");
    }

    DiagnosticsContent content() {
        DiagnosticsContent made;
        made.bundleInfo = readBundleInfo(u"1.4.2"_s, u"7"_s, u"Debian 12"_s, QString::fromLatin1(kAnonId), true,
                                         QDateTime::currentDateTime());
        Json errors = Json::array();
        for (const ErrorJournalEntry& entry : ErrorJournal(*settings, clock).entries()) {
            errors.push_back({{"ts", entry.ts.toStdString()}, {"source", entry.source.toStdString()},
                              {"message", entry.message.toStdString()}});
        }
        made.recentErrors = errors;
        made.auditLog = std::vector<Json>{
            {{"id", 2}, {"operation", "rename"}, {"targetPath", kLibraryPath},
             {"details", std::string("token ") + kServerToken + " password=hunter2pass"}}};
        made.uiStalls = readStallLog(stallFile);
        return made;
    }

    QString allText(const QByteArray& zip) const {
        QString text;
        for (const auto& item : test::readZip(zip)) text += item.path + u'\n' + QString::fromUtf8(item.content);
        return text;
    }

    test::ManualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    QString stallFile;
};

TEST_F(DiagnosticsBundleTest, TheFileCarriesNoSecretAndNoPathUnlessTheUserChose) {
    BundlePrivacy privacy;
    privacy.knownSecrets = secretSettingsValues(*settings);
    ASSERT_EQ(privacy.knownSecrets, QStringList{QString::fromLatin1(kServerToken)});
    const auto zip = buildDiagnosticsZip(content(), privacy);
    ASSERT_TRUE(zip.has_value()) << zip.error().toStdString();
    const QString text = allText(*zip);
    for (const char* secret : {kServerToken, "hunter2pass", "k3yV4lue99", "/home/alice", "Secret Film"}) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
    }
    EXPECT_TRUE(text.contains(u"\"ms\":812"_s));
    EXPECT_TRUE(text.contains(u"rename"_s));

    privacy.includeFullPaths = true;
    const QString withPaths = allText(*buildDiagnosticsZip(content(), privacy));
    EXPECT_TRUE(withPaths.contains(QString::fromLatin1(kLibraryPath)));
    EXPECT_FALSE(withPaths.contains(QString::fromLatin1(kServerToken)));
    EXPECT_FALSE(withPaths.contains(u"hunter2pass"_s));
}

TEST_F(DiagnosticsBundleTest, MembersComeInOrderAsPlainFilesAndAFailedPartSaysUnavailable) {
    DiagnosticsContent made = content();
    made.apiLatency = tl::make_unexpected(u"no statistics"_s);
    const auto zip = buildDiagnosticsZip(made, {});
    ASSERT_TRUE(zip.has_value());
    const auto items = test::readZip(*zip);
    QStringList names;
    for (const auto& item : items) {
        names.append(item.path);
        EXPECT_EQ(item.mode, 0100644u) << item.path.toStdString();
    }
    EXPECT_EQ(names, (QStringList{u"bundle_info.json"_s, u"recent_errors.json"_s, u"api_latency.json"_s,
                                  u"audit_log.jsonl"_s, u"ui_stalls.jsonl"_s}));
    EXPECT_EQ(items[2].content, R"({"error":"unavailable"})");
    EXPECT_EQ(items[4].content.count('\n'), 1);
    EXPECT_TRUE(items[0].content.startsWith(R"({"app_version":"1.4.2","build_number":"7","platform":"Linux")"));

    const QString saved = folder.filePath(diagnosticsFileName(QDateTime(QDate(2026, 5, 1), QTime(9, 5, 7))));
    EXPECT_TRUE(saved.endsWith(u"vlx-diagnostics-20260501-090507.zip"_s));
    ASSERT_TRUE(saveDiagnosticsBundle(saved, *zip).has_value());
    EXPECT_EQ(test::readFile(saved), *zip);
}

TEST_F(DiagnosticsBundleTest, TheFileNamesTheSupportIdButNoOtherStoredValue) {
    const auto secrets = test::plainSecureStoreIn(folder.filePath(u"store"_s));
    ASSERT_TRUE(secrets->writeSecret(QLatin1String(kSupportAnonIdKey), QString::fromLatin1(kAnonId)).has_value());
    ASSERT_TRUE(secrets->writeSecret(u"vlx_auth_token_support"_s, u"Tq93StoredCredential"_s).has_value());
    BundlePrivacy privacy;
    privacy.knownSecrets = knownSecretValues(*settings, secrets.get());
    EXPECT_TRUE(privacy.knownSecrets.contains(u"Tq93StoredCredential"_s));
    const auto zip = buildDiagnosticsZip(content(), privacy);
    ASSERT_TRUE(zip.has_value());
    const QByteArray info = test::readZip(*zip).at(0).content;
    const QByteArray expected = QByteArray(R"("os_version":"Debian 12","support_uuid":")") + kAnonId + "\",";
    EXPECT_TRUE(info.contains(expected)) << info.toStdString();

    const Json unknown = readBundleInfo({}, {}, {}, std::nullopt, std::nullopt, QDateTime::currentDateTime());
    EXPECT_EQ(unknown["support_uuid"], "unavailable");
    EXPECT_TRUE(unknown["online_mode"].is_null());
}

}  // namespace
}  // namespace vlx::support
