// The tool update checks of a run against a real https peer on 127.0.0.1: a
// signed manifest, installs with automatic updates on, a pending notice and
// the 12-hour recheck with them off, "Update now", and the banner's words.
#include "app/safety/tools/tool_update_checks.h"
#include "app/core/settings_store.h"
#include "app/safety/tools/tool_install.h"
#include "tests/support/fixtures.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::tools {
namespace {

using namespace Qt::StringLiterals;

// Runs ToolUpdateChecks over a real service with 7.1 published and nothing installed. Results come
// from background threads, so tests wait for a notice instead of reading it right after a call.
class ToolUpdateChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(host.start());
        settings = std::make_unique<SettingsStore>(program.filePath(u"settings.json"_s));
        test::publishFfmpegPackage(host, key, "7.1", test::ffmpegScripts("7.1"), {u"ffmpeg"_s, u"ffprobe"_s});
        ToolServiceConfig config;
        config.programFolder = program.path();
        config.feed = ToolFeed{QUrl(host.baseUrl()), key.publicKeySpki(), host.trust()};
        config.settings = settings.get();
        config.onlineModeOn = [] { return true; };
        service = std::make_unique<ToolBinariesService>(config);
        // The checks work on the service, the settings and the runner owned by the fixture, so
        // those are created first.
        checks = std::make_unique<ToolUpdateChecks>(*service, *settings, threads.runner());
        QObject::connect(checks.get(), &ToolUpdateChecks::noticeChanged,
                         [this](const ToolUpdateNotice& notice) { notices.push_back(notice); });
    }
    void TearDown() override {
        // The checks go first, while what they refer to still exists. The threads are closed next,
        // before the service and the settings they may be using are destroyed.
        checks.reset();
        threads.close();
    }

    QString installedFfmpeg() {
        // An empty text stands for no recorded install.
        return installedVersionOf(readInstalledToolVersions(service->recordFolder()), u"ffmpeg"_s).value_or(QString());
    }

    QTemporaryDir program;
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    std::unique_ptr<SettingsStore> settings;
    test::BackgroundThreads threads;
    std::unique_ptr<ToolBinariesService> service;
    std::unique_ptr<ToolUpdateChecks> checks;
    std::vector<ToolUpdateNotice> notices;
};

TEST_F(ToolUpdateChecksTest, WithAutomaticUpdatesOnTheStartInstallsAndTellsWithoutARecheck) {
    test::LogCapture log;
    // The automatic update setting has not been stored in this test, so the install that follows
    // also shows that it is on by default.
    checks->start();
    // Waiting this way keeps the event loop running, which a plain sleep would not; the limit is
    // 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 20'000));
    EXPECT_EQ(notices.back().applied, QStringList{u"ffmpeg"_s});
    EXPECT_TRUE(notices.back().pending.isEmpty());
    EXPECT_EQ(installedFfmpeg(), u"7.1"_s);
    EXPECT_FALSE(checks->rechecking());
    EXPECT_TRUE(log.contains(u"[BinaryUpdate] applied updates for: ffmpeg (takes effect next launch)"_s));
    EXPECT_EQ(toolUpdateNoticeText(checks->notice()),
              u"Bundled components were updated (FFmpeg). The update takes effect the next time you start the app."_s);
    checks->dismiss();
    EXPECT_TRUE(checks->notice().empty());
}

TEST_F(ToolUpdateChecksTest, WithAutomaticUpdatesOffTheUpdateWaitsForTheUserAndIsCheckedAgainLater) {
    settings->setBool(u"vlx_binary_autoupdate_enabled"_s, false);
    checks->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 20'000));
    EXPECT_EQ(notices.back().pending, (QList<PendingToolUpdate>{{u"ffmpeg"_s, u"7.1"_s}}));
    // With the setting off the version is only reported. The recheck is left running because the
    // update is still open.
    EXPECT_TRUE(installedFfmpeg().isEmpty());
    EXPECT_TRUE(checks->rechecking());
    EXPECT_EQ(toolUpdateNoticeText(checks->notice()),
              u"A security update for bundled components is available (FFmpeg 7.1)."_s);

    // "Update now" installs whatever the setting says.
    std::optional<QStringList> installed;
    // The optional tells "not answered yet" from an answer with no installed keys, which a bare
    // list could not.
    checks->updateNow([&installed](const QStringList& keys) { installed = keys; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return installed.has_value(); }, 20'000));
    EXPECT_EQ(*installed, QStringList{u"ffmpeg"_s});
    EXPECT_EQ(installedFfmpeg(), u"7.1"_s);
    // Nothing newer is left, and a blocked version is never offered.
    EXPECT_TRUE(service->listPendingUpdates().isEmpty());
    test::publishFfmpegPackage(host, key, "7.2", test::ffmpegScripts("7.2"), {u"ffmpeg"_s, u"ffprobe"_s});
    // The block is written as 7.2.0 while the manifest says 7.2. They must count as the same
    // version, so a comparison as text would offer the update again.
    settings->setString(u"vlx_binary_blocked_ffmpeg"_s, u"7.2.0"_s);
    test::LogCapture log;
    EXPECT_TRUE(service->listPendingUpdates().isEmpty());
    EXPECT_TRUE(log.contains(u"[BinaryUpdate] ffmpeg: skipping 7.2, which was rolled back"_s));
}

TEST(ToolUpdateNoticeWords, NamesEachComponentAsTheUserKnowsIt) {
    // The first list holds installed keys, the second pending updates. Known keys get their
    // display names.
    EXPECT_EQ(toolUpdateNoticeText({{u"ffmpeg"_s, u"lumaquill-natives"_s}, {}}),
              u"Bundled components were updated (FFmpeg, Lumaquill). The update takes effect the next time you "
              u"start the app."_s);
    // A key without a display name is shown as it is, and pending updates carry their version,
    // unlike installed ones.
    EXPECT_EQ(toolUpdateNoticeText({{}, {{u"ffmpeg"_s, u"7.1"_s}, {u"other-kit"_s, u"2"_s}}}),
              u"A security update for bundled components is available (FFmpeg 7.1, other-kit 2)."_s);
    // No text for an empty notice, so there is nothing to show once it has been dismissed.
    EXPECT_TRUE(toolUpdateNoticeText({}).isEmpty());
}

}  // namespace
}  // namespace vlx::tools
