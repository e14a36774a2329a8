// The home screen's banner about the online services, offscreen: a status
// document with maintenance in effect fetched from an https peer on
// 127.0.0.1, then the built-in announcement (while a Plex server is saved),
// each dismissed for good.
#include "app/safety/ui/support/service_notice_banner.h"
#include "app/core/settings_store.h"
#include "app/safety/support/service_status.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Starts the announcement first and lets maintenance replace it, then dismisses both in turn. The
// clock is fixed and the status comes from a local server, so the outcome does not depend on the
// date or on an outside network.
TEST(ServiceNoticeBannerTest, MaintenanceWinsOverTheAnnouncementAndEachDismissalLasts) {
    // A day before the announcement expires.
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
    QString detail = u"We are moving to new servers."_s;
    // Four repeated sentences make the detail too long for two lines at the window width used
    // below, so that it has to be cut.
    for (int i = 0; i < 4; ++i) detail += u" Lookups come back one region at a time, starting with Europe."_s;
    const Json document{
        {"schema", "vlx-service-status"},
        {"version", 1},
        {"generated_at", now.toUTC().toString(Qt::ISODate).toStdString()},
        {"overall", "maintenance"},
        {"maintenance",
         Json{{"active", Json::array({Json{{"id", "db-upgrade"},
                                           {"starts_at", now.addSecs(-600).toUTC().toString(Qt::ISODate).toStdString()},
                                           {"ends_at", now.addSecs(3600).toUTC().toString(Qt::ISODate).toStdString()},
                                           {"message", detail.toStdString()}}})}}}};
    test::SelfSignedCertificate certificate;
    test::LoopbackHttpServer peer;
    // The handler keeps a reference to the document, which is declared before the server and so
    // outlives it.
    peer.create(&certificate).Get("/status.json", [&document](const httplib::Request&, httplib::Response& response) {
        response.set_content(document.dump(), "application/json");
    });
    ASSERT_TRUE(peer.listen());
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    test::BackgroundThreads threads;
    ServiceStatusConfig config;
    config.statusUrl = QUrl(peer.baseUrl() + u"/status.json"_s);
    // The certificate has no authority behind it, so self-signed ones are allowed, and the
    // fingerprint ties that to this one certificate.
    config.trust.allowSelfSigned = true;
    config.trust.pinnedSha256 = certificate.fingerprint().toLatin1();
    config.onlineModeOn = [] { return true; };
    config.runner = threads.runner();
    ServiceStatus status(config);
    QList<QUrl> opened;
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), nullptr, nullptr);
    auto* column = new QVBoxLayout(window.get());
    // The banner hands over its callback through followPlexServer. The test keeps it and calls it
    // with true or false, as if a server had been saved or removed.
    std::function<void(bool)> plexServerSaved;
    const auto followPlexServer = [&plexServerSaved](QObject*, std::function<void(bool)> changed) {
        plexServerSaved = std::move(changed);
    };
    auto* banner = new ServiceNoticeBanner(
        {status, settings, followPlexServer, builtInAnnouncements(QUrl(u"https://www.example.org"_s)),
         QUrl(u"https://status.example.org"_s), [&opened](const QUrl& address) { opened << address; },
         [now] { return now; }});
    column->addWidget(banner);
    window->resize(640, 240);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    // Looks the label up again at each call, so the wait below sees the current text.
    const auto message = [banner] { return banner->findChild<QLabel*>(u"service-notice-message"_s)->text(); };
    // The announcement follows the saved Plex servers as they change.
    EXPECT_FALSE(banner->notice().has_value());
    ASSERT_TRUE(plexServerSaved);
    plexServerSaved(true);
    ASSERT_TRUE(banner->notice().has_value());
    EXPECT_EQ(banner->notice()->kind, ServiceNoticeKind::announcement);
    plexServerSaved(false);
    EXPECT_FALSE(banner->notice().has_value());
    // The announcement is showing again when polling starts, so the wait below proves that
    // maintenance takes its place.
    plexServerSaved(true);

    status.startPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return message().startsWith(u"Online services are down"_s); }, 20'000));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->notice()->detail, detail);
    // A long detail stands on two lines at most, cut with an ellipsis.
    auto* detailLine = banner->findChild<ElidedLabel*>(u"service-notice-detail"_s);
    ASSERT_NE(detailLine, nullptr);
    EXPECT_EQ(detailLine->fullText(), detail);
    EXPECT_TRUE(detailLine->isElided());
    // The height may be two line spacings plus 4 pixels of slack, which is too little for a third
    // line.
    EXPECT_LE(detailLine->heightForWidth(detailLine->width()), detailLine->fontMetrics().lineSpacing() * 2 + 4);
    EXPECT_TRUE(detailLine->text().endsWith(u"…"_s));
    auto* icon = banner->findChild<QLabel*>(u"service-notice-icon"_s);
    ASSERT_NE(icon, nullptr);
    // Kept so that the icon after the dismissal can be compared with it: the two kinds of notice
    // must not share a picture.
    const QImage maintenanceIcon = icon->pixmap().toImage();
    EXPECT_FALSE(maintenanceIcon.isNull());
    banner->findChild<QPushButton*>(u"service-notice-link"_s)->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://status.example.org"_s)});

    banner->findChild<QPushButton*>(u"service-notice-dismiss"_s)->click();
    // What is stored is the id from the status document, so the same maintenance stays dismissed
    // when it is fetched again.
    EXPECT_EQ(settings.getStringList(u"vlx_status_dismissed_notices"_s), QStringList{u"db-upgrade"_s});
    // The server still counts as saved, so the announcement comes back at once without a new call
    // to the callback.
    ASSERT_TRUE(banner->notice().has_value());
    EXPECT_EQ(banner->notice()->id, u"plex-tvdb-to-tmdb-2026"_s);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_NE(icon->pixmap().toImage(), maintenanceIcon);
    auto* link = banner->findChild<QPushButton*>(u"service-notice-link"_s);
    EXPECT_EQ(link->text(), u"How to switch"_s);
    link->click();
    EXPECT_EQ(opened.back(), QUrl(u"https://www.example.org/plex-tvdb-to-tmdb"_s));
    banner->findChild<QPushButton*>(u"service-notice-dismiss"_s)->click();
    EXPECT_FALSE(banner->notice().has_value());
    EXPECT_FALSE(banner->isVisible());
    // Both causes still hold, the maintenance and the saved server, so only the stored dismissals
    // keep the banner empty when it works out its notice again.
    banner->refresh();
    EXPECT_FALSE(banner->notice().has_value());
    // The window goes first because the banner uses the status service and the settings, which are
    // locals here. The background threads are closed after that, while the service and the server
    // still exist.
    window.reset();
    threads.close();
}

TEST(ServiceNoticeBannerTest, TwentyDismissalsAreRememberedAtMost) {
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    // Adds w0 to w20, one more than the limit of 20, so the oldest, w0, drops out.
    for (int i = 0; i < 21; ++i) addDismissedNoticeId(settings, kDismissedStatusNoticesKey, u"w%1"_s.arg(i));
    // A repeated id must not take a second place: stored twice, w20 would push out w1, and the set
    // read back would hold only 19 ids.
    addDismissedNoticeId(settings, kDismissedStatusNoticesKey, u"w20"_s);
    addDismissedNoticeId(settings, kDismissedStatusNoticesKey, QString());
    const QSet<QString> kept = readDismissedNoticeIds(settings, kDismissedStatusNoticesKey);
    EXPECT_EQ(kept.size(), 20);
    EXPECT_FALSE(kept.contains(u"w0"_s));
    EXPECT_TRUE(kept.contains(u"w20"_s));
}

}  // namespace
}  // namespace vlx::support
