// The application update engine against an https feed on 127.0.0.1: items
// signed with a key made for the test, real downloads into a private folder.
#include "app/safety/updates/update_service.h"
#include "app/core/settings_store.h"
#include "app/safety/updates/release_download.h"
#include "app/safety/updates/update_texts.h"
#include "tests/support/fixtures.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vlx::updates {
namespace {

using namespace Qt::StringLiterals;

// Holds what a service needs to run against the local host: folder, signing key, threads and
// settings. Tests fill the feed with item() and serveFeed(), build a service with makeService()
// and run it through check(). Services live in the test bodies, so they are gone before the
// members they point to.
class UpdateServiceTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works without its host
    // or folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(host.start());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
    }

    std::unique_ptr<UpdateService> makeService(QString publicKey = {},
                                               std::chrono::milliseconds watchdog = std::chrono::seconds(40)) {
        UpdateServiceConfig config;
        config.watchdog = watchdog;
        config.stableFeed = QUrl(host.url(u"/appcast.xml"_s));
        config.betaFeed = QUrl(host.url(u"/appcast-beta.xml"_s));
        // A null key means "use the test's key", while an empty but non-null one is passed on as
        // it is, which is how a test builds a service without a release key.
        config.publicKey = publicKey.isNull() ? key.publicKeySpki() : publicKey;
        config.trust = host.trust();
        config.cacheFolder = folder.filePath(u"cache"_s);
        config.runningVersion = u"1.4.2+7"_s;
        config.settings = settings.get();
        // The hook reads the flag at each call, so a test can change it later. Whether there is a
        // hook at all is settled here, so onlineHook must be set before the service is made.
        if (onlineHook) config.onlineModeOn = [this] { return online; };
        config.runner = threads.runner();
        return std::make_unique<UpdateService>(config);
    }

    // One feed item for `os` with a package of `body`; `signature` empty
    // leaves the item unsigned, "good" signs it with the test's key.
    QByteArray item(const QString& version, const QByteArray& body, const QString& signature,
                    const QString& os = u"linux"_s, qint64 length = -1) {
        const QString path = u"/downloads/velmora-"_s + version + u".AppImage"_s;
        // Building an item also publishes its package, under a path made from the version alone.
        // Two items of one version share that path, and the later body replaces the earlier.
        host.put(path, body);
        const QString signed_ = signature == u"good" ? key.sign(body) : signature;
        // The values go in by stages: title and address, then the length, then system and
        // signature. The signature comes last, so nothing in it is searched for further
        // placeholders. A negative length stands for the body's true size; another value lets the
        // feed state a wrong one.
        return QStringLiteral(
                   R"(<item><title>%1</title><enclosure url="%2" length="%3" type="application/octet-stream")"
                   R"( sparkle:version="%1" sparkle:os="%4"%5/></item>)")
            .arg(version, host.url(path))
            .arg(length < 0 ? body.size() : length)
            .arg(os, signed_.isEmpty() ? QString() : u" sparkle:edSignature=\""_s + signed_ + u'"')
            .toUtf8();
    }

    void serveFeed(const QByteArray& items) {
        // Replaces the stable feed as a whole; the beta address is not served by this.
        host.put(
            u"/appcast.xml"_s,
            R"(<?xml version="1.0"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)" +
                items + "</channel></rss>");
    }

    // Checks and waits for the check's last state.
    UpdateState check(UpdateService& service, bool userInitiated = true) {
        service.requestUpdateCheck(userInitiated);
        // The wait ends at the first status that is neither checking nor downloading. It therefore
        // counts on the request leaving the old status before it returns; otherwise a second check
        // would report the result of the first.
        const bool ended = waitFor([&] {
            const UpdateStatus status = service.state().status;
            return status != UpdateStatus::checking && status != UpdateStatus::downloading;
        });
        // Not a fatal check, so the state is still returned after a timeout and the caller's own
        // expectations show where it stuck.
        EXPECT_TRUE(ended);
        return service.state();
    }

    // Runs this thread's event loop while it waits, since the service's replies and timers need
    // it. Gives up after 20 seconds, which is why the delays and watchdogs in the tests are chosen
    // around that limit.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 20'000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    QTemporaryDir folder;
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    test::BackgroundThreads threads;
    std::unique_ptr<SettingsStore> settings;
    // What the hook answers when it is asked whether online mode is on.
    bool online = true;
    // False leaves the hook out of the configuration altogether, which is not the same as a hook
    // that answers no.
    bool onlineHook = true;
};

TEST_F(UpdateServiceTest, ANewerSignedItemIsDownloadedVerifiedAndOfferedFromAPrivateFolder) {
    const QByteArray package = "the new program";
    // The running version is 1.4.2, so 1.3.0 is too old, and 1.6.0, though the newest, is for
    // another system. That leaves 1.5.0, neither the first nor the last item, so position alone
    // cannot pick it.
    serveFeed(item(u"1.3.0"_s, "older", u"good"_s) + item(u"1.5.0"_s, package, u"good"_s) +
              item(u"1.6.0"_s, "for another system", u"good"_s, u"windows"_s));
    auto service = makeService();
    const UpdateState state = check(*service);
    ASSERT_EQ(state.status, UpdateStatus::readyToInstall) << state.error.value_or(QString()).toStdString();
    EXPECT_EQ(state.version, u"1.5.0"_s);
    EXPECT_EQ(test::readFile(state.packagePath), package);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(state.packagePath).path()).constData(), &status), 0);
    // The mask keeps only the permission bits; 0700 means that the owner alone can enter the
    // folder or list it.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(state.packagePath).path().startsWith(folder.path()));
}

TEST(PrivateDownloadFolder, AFolderOpenToOthersIsClosedAndALinkIsRefused) {
    QTemporaryDir folder;
    const QString open = folder.filePath(u"open"_s);
    ASSERT_TRUE(QDir().mkpath(open + u"/updates"_s));
    // Set explicitly, because the process's umask may have narrowed the mode the folder was
    // created with.
    ASSERT_EQ(::chmod(QFile::encodeName(open + u"/updates"_s).constData(), 0777), 0);
    // An existing folder with wide permissions is tightened and used, not refused.
    const auto made = privateDownloadFolder(open);
    ASSERT_TRUE(made.has_value()) << made.error().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(*made).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    const QString linked = folder.filePath(u"linked"_s);
    ASSERT_TRUE(QDir().mkpath(linked));
    // The link points to the folder that was just closed to others, so its permissions are in
    // order and the refusal can come only from its being a link.
    ASSERT_TRUE(QFile::link(open + u"/updates"_s, linked + u"/updates"_s));
    EXPECT_FALSE(privateDownloadFolder(linked).has_value());
}

TEST_F(UpdateServiceTest, ADownloadThatOutlastsTheCheckWatchdogStillEndsReady) {
    const QByteArray package = "a large program";
    serveFeed(item(u"1.5.0"_s, package, u"good"_s));
    // The package takes 4.5 seconds against a watchdog of 2, so the test passes only if the
    // watchdog covers the wait for the feed and not the download.
    host.delay(u"/downloads/velmora-1.5.0.AppImage"_s, std::chrono::milliseconds(4500));
    auto service = makeService({}, std::chrono::seconds(2));
    const UpdateState state = check(*service, false);
    ASSERT_EQ(state.status, UpdateStatus::readyToInstall) << state.error.value_or(QString()).toStdString();
    EXPECT_EQ(test::readFile(state.packagePath), package);
}

TEST_F(UpdateServiceTest, AFeedThatDoesNotAnswerEndsTheCheckAtTheWatchdog) {
    serveFeed(item(u"1.5.0"_s, "x", u"good"_s));
    // The feed's 30 seconds exceed the 20 that check() waits, so only the watchdog, after 1
    // second, can end this check in time.
    host.delay(u"/appcast.xml"_s, std::chrono::seconds(30));
    auto service = makeService({}, std::chrono::seconds(1));
    const UpdateState state = check(*service, false);
    EXPECT_EQ(state.status, UpdateStatus::error);
    EXPECT_TRUE(state.error.value_or(QString()).startsWith(u"The update check didn't finish in time."_s));
    EXPECT_TRUE(state.packagePath.isEmpty());
}

TEST_F(UpdateServiceTest, AFeedThatAnswersAfterTheWatchdogStillCarriesTheCheckOn) {
    serveFeed(item(u"1.5.0"_s, "late but good", u"good"_s));
    host.delay(u"/appcast.xml"_s, std::chrono::milliseconds(2500));
    auto service = makeService({}, std::chrono::milliseconds(500));
    // The watchdog fires at 0.5 seconds and the feed answers at 2.5. The first wait therefore ends
    // with the error, and the second, without a new request, sees the late answer replace it and
    // clear its text.
    ASSERT_EQ(check(*service, false).status, UpdateStatus::error);
    ASSERT_TRUE(waitFor([&] { return service->state().status == UpdateStatus::readyToInstall; }));
    EXPECT_EQ(service->state().version, u"1.5.0"_s);
    EXPECT_EQ(service->state().error, std::nullopt);
}

TEST_F(UpdateServiceTest, UnsignedWronglySignedShortOrOlderItemsAreNeverReady) {
    test::ReleaseSigningKey stranger;
    struct Case {
        const char* name;
        QByteArray items;
        UpdateStatus expected;
    };
    // An unsigned item is passed over as if it were not there, so the result is up to date, while
    // a signature or length that does not match is an error. In the length case the feed claims 5
    // bytes for a body of 1. All items are built before the loop; the 1.5.0 ones share a path,
    // which works because each has the same body.
    const QList<Case> cases{
        {"unsigned", item(u"1.5.0"_s, "x", QString()), UpdateStatus::upToDate},
        {"other key", item(u"1.5.0"_s, "x", stranger.sign("x")), UpdateStatus::error},
        {"signature of other bytes", item(u"1.5.0"_s, "x", key.sign("y")), UpdateStatus::error},
        {"length differs", item(u"1.5.0"_s, "x", u"good"_s, u"linux"_s, 5), UpdateStatus::error},
        {"older", item(u"1.4.1"_s, "x", u"good"_s), UpdateStatus::upToDate},
        {"same version", item(u"1.4.2"_s, "x", u"good"_s), UpdateStatus::upToDate},
    };
    for (const Case& entry : cases) {
        serveFeed(entry.items);
        // A new service for each feed, so no status or package carries over from the case before.
        auto service = makeService();
        const UpdateState state = check(*service);
        EXPECT_EQ(state.status, entry.expected) << entry.name;
        EXPECT_TRUE(state.packagePath.isEmpty()) << entry.name;
    }
    // A feed with a document type declaration is not read at all.
    host.put(u"/appcast.xml"_s, "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x \"y\">]><rss/>");
    auto service = makeService();
    EXPECT_EQ(check(*service).status, UpdateStatus::error);
}

TEST_F(UpdateServiceTest, WithoutAReleaseKeyOrOfflineNothingIsAsked) {
    serveFeed(item(u"1.5.0"_s, "x", u"good"_s));
    // Empty, not null, so makeService() does not put the test's key in its place.
    auto keyless = makeService(u""_s);
    EXPECT_FALSE(keyless->enabled());
    keyless->requestUpdateCheck(true);
    // Without a key the request is dropped and the status stays as it was at the start, whereas
    // being offline is reported as an error.
    EXPECT_EQ(keyless->state().status, UpdateStatus::unknown);

    online = false;
    auto offline = makeService();
    offline->requestUpdateCheck(true);
    EXPECT_EQ(offline->state().status, UpdateStatus::error);

    // A service left without the switch cannot know it is on.
    online = true;
    onlineHook = false;
    auto unknown = makeService();
    unknown->requestUpdateCheck(true);
    EXPECT_EQ(unknown->state().status, UpdateStatus::error);
    // Work queued by the three requests is run first, so the count of zero covers requests that
    // would have gone out a little later.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(host.requestCount(), 0);
}

TEST_F(UpdateServiceTest, ASkippedVersionIsOfferedAgainOnlyWhenTheUserAsks) {
    serveFeed(item(u"1.5.0"_s, "new", u"good"_s));
    auto service = makeService();
    const UpdateState ready = check(*service);
    ASSERT_EQ(ready.status, UpdateStatus::readyToInstall);
    // Skipping withdraws the offer, deletes the downloaded package and remembers the version in
    // one step.
    service->skipOfferedVersion();
    EXPECT_EQ(service->state().status, UpdateStatus::upToDate);
    EXPECT_FALSE(QFileInfo::exists(ready.packagePath));
    EXPECT_EQ(service->readSkippedVersion(), u"1.5.0"_s);
    // The order counts: the automatic check must come while the skip is still stored, because the
    // check the user asks for offers the version again and forgets the skip.
    EXPECT_EQ(check(*service, false).status, UpdateStatus::upToDate);
    EXPECT_EQ(check(*service, true).status, UpdateStatus::readyToInstall);
    EXPECT_EQ(service->readSkippedVersion(), std::nullopt);
}

TEST(SkipNoticeTest, TellsOfANewerSkippedVersionOnce) {
    struct Case {
        std::optional<QString> acknowledged;
        const char* running;
        std::optional<QString> skipped;
        std::optional<QString> told;
    };
    // Versions compare by number, so 1.4.10 is newer than 1.4.2 although it sorts before it as
    // text. A beta comes before its release, and 1.5 equals 1.5.0. Spaces are trimmed on both
    // sides: " 1.5.1 " is told as "1.5.1", and an acknowledged " 1.5.1" silences it.
    for (const Case& item :
         std::initializer_list<Case>{{std::nullopt, "1.4.2", u"1.4.10"_s, u"1.4.10"_s},
                                     {std::nullopt, "2.0.0", u"2.0.0-beta"_s, std::nullopt},
                                     {std::nullopt, "1.5.0", u"1.5"_s, std::nullopt},
                                     {std::nullopt, "1.5.0", u" 1.5.1 "_s, u"1.5.1"_s},
                                     {u" 1.5.1"_s, "1.5.0", u"1.5.1"_s, std::nullopt},
                                     {std::nullopt, "1.5.0", std::nullopt, std::nullopt},
                                     // A running version that cannot be read makes no skipped version newer.
                                     {std::nullopt, "", u"2.0.0"_s, std::nullopt}}) {
        EXPECT_EQ(decideSkipNotice(item.acknowledged, QString::fromLatin1(item.running), item.skipped), item.told)
            << item.running;
    }
}

TEST_F(UpdateServiceTest, TheChannelIsStoredAndPicksItsFeed) {
    auto service = makeService();
    EXPECT_EQ(service->readUpdateChannel(), UpdateChannel::stable);
    ASSERT_TRUE(service->setUpdateChannel(UpdateChannel::beta));
    EXPECT_EQ(settings->getString(u"update_channel"_s), u"beta"_s);
    // Written past the service to show that the setting is read again and matched exactly: with a
    // capital letter it is no known channel, so stable applies.
    settings->setString(u"update_channel"_s, u"Beta"_s);
    EXPECT_EQ(service->readUpdateChannel(), UpdateChannel::stable);
    // Starting from that unreadable value, the switch must make the beta feed the current one
    // without a new service.
    service->switchUpdateChannel(UpdateChannel::beta);
    EXPECT_EQ(service->feedUrl().path(), u"/appcast-beta.xml"_s);
}

}  // namespace
}  // namespace vlx::updates
