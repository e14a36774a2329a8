// The update notice and the diagnostics action on real parts, offscreen: the
// update engine against an https feed on 127.0.0.1 signed with a key of the
// test's own, and a diagnostics file written to a temporary folder and read
// back with libarchive.
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/safety/ui/support/diagnostics_section.h"
#include "app/safety/ui/support/installation_facts_view.h"
#include "app/safety/ui/tools/tool_binaries_section.h"
#include "app/safety/ui/updates/ready_update_prompt.h"
#include "app/safety/ui/updates/updates_card.h"
#include "app/safety/updates/update_service.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The tests put a section, card or prompt into one shown window, click its real buttons, and read
// back labels, notices, settings and files. Engine work goes through `threads`, so its results
// arrive later and are awaited with `qWaitFor`, which keeps the event loop turning. An assertion
// placed straight after a click therefore states what the click must do before it returns.
class ReleaseScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        installUiScope(window.get(), nullptr, nullptr);
        // Given the window as its parent, the layout becomes the window's own, which is how the
        // tests reach it later through `window->layout()`.
        new QVBoxLayout(window.get());
        // This scheduler drops the callbacks it is handed, so no notice goes away on a timer while
        // a test is reading. Notices therefore pile up within a test, and later checks look at the
        // last title or search the list.
        NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
        window->show();
        // `isVisible()` on a child is true only when its ancestors are shown too, so the
        // visibility checks in the tests depend on the window being up first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }

    void TearDown() override {
        // The window goes first and takes the widgets placed in it along, so none of them is left
        // to hand work to a runner that is already closed.
        window.reset();
        threads.close();
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) titles << bar->title();
        return titles;
    }

    QTemporaryDir folder;
    test::BackgroundThreads threads;
    std::unique_ptr<QWidget> window;
};

// The feed offers 2.0.0 to a running 1.0.0. The service checks, downloads and verifies the
// package, and the prompt turns the ready state into one notice, whose restart button is then
// pressed.
TEST_F(ReleaseScreensTest, AVerifiedUpdateIsAnnouncedOncePerVersionAndOffersARestart) {
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    ASSERT_TRUE(host.start());
    host.put(u"/pkg"_s, "package");
    // The three values describe the same bytes: the file served at `/pkg`, its length (7 for
    // "package") and the signature made over it. Changing the package text means changing all
    // three together.
    host.put(u"/appcast.xml"_s,
             QStringLiteral(R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)"
                            R"(<item><enclosure url="%1" length="7" sparkle:version="2.0.0" sparkle:os="linux" )"
                            R"(sparkle:edSignature="%2"/></item></channel></rss>)")
                 .arg(host.url(u"/pkg"_s), key.sign("package"))
                 .toUtf8());
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    updates::UpdateServiceConfig config;
    config.stableFeed = QUrl(host.url(u"/appcast.xml"_s));
    config.publicKey = key.publicKeySpki();
    config.trust = host.trust();
    config.cacheFolder = folder.filePath(u"cache"_s);
    config.runningVersion = u"1.0.0"_s;
    // The configuration keeps only the address of `settings`, so `settings` is declared before the
    // service and outlives it.
    config.settings = &settings;
    config.onlineModeOn = [] { return true; };
    config.runner = threads.runner();
    updates::UpdateService service(config);
    // The prompt exists before the first check, so it is there when the state turns ready. The
    // window owns it, which is why the pointer is not kept.
    new updates::ReadyUpdatePrompt(service, window.get());
    // Both rounds end with the same version ready. The exact one-element list below would fail if
    // the second round announced 2.0.0 again.
    for (int round = 0; round < 2; ++round) {
        service.requestUpdateCheck(true);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return service.state().status == updates::UpdateStatus::readyToInstall; }, 20'000));
    }
    ASSERT_EQ(noticeTitles(), QStringList{u"Update 2.0.0 ready to install"_s});
    NoticeBar* bar = NoticeHost::of(window.get())->bars().constFirst();
    QStringList texts;
    // The whole list of labels is compared, so an extra label in the notice's content fails the
    // test as much as a changed text does.
    for (const QLabel* label : bar->content()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, QStringList{u"Restart to apply it now, or do it later from Settings → About."_s});
    QPushButton* restart = nullptr;
    for (QPushButton* button : bar->content()->findChildren<QPushButton*>())
        if (button->text() == u"Restart now"_s) restart = button;
    ASSERT_NE(restart, nullptr);
    // The capture has to exist before the click, because the line is expected in the log as soon
    // as `click()` returns.
    test::LogCapture log;
    restart->click();
    EXPECT_TRUE(log.contains(u"UpdateService: installUpdate requested (manual restart required)"_s));
    // The notice may close on a later turn of the event loop, so its going is awaited. The muted
    // scheduler cannot be what removes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeTitles().isEmpty(); }, 5000));
}

// Feed, trust and cache folder are all set and only the key is left out of the release settings,
// so the card must stay off even though it has somewhere to ask.
TEST_F(ReleaseScreensTest, WithoutAReleaseKeyTheUpdatesCardSaysWhyItChecksNothing) {
    test::FakeReleaseHost host;
    ASSERT_TRUE(host.start());
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    updates::UpdateServiceConfig config;
    config.stableFeed = QUrl(host.url(u"/appcast.xml"_s));
    config.trust = host.trust();
    config.cacheFolder = folder.filePath(u"cache"_s);
    config.runningVersion = u"1.0.0"_s;
    config.settings = &settings;
    config.runner = threads.runner();
    updates::UpdateService service(config);
    auto* card = new updates::UpdatesCard(service);
    window->layout()->addWidget(card);
    // The search names no object and takes the first button it finds; the text check below
    // confirms that it is the right one.
    const auto* check = card->findChild<QPushButton*>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), u"Check for updates"_s);
    EXPECT_FALSE(check->isEnabled());
    const auto* reason = card->findChild<QLabel*>(u"update-off-reason"_s);
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reason->isVisible(); }, 5000));
    // Only the opening words are fixed, so the rest of the explanation can be reworded without
    // touching this test. The full text is printed on failure.
    EXPECT_TRUE(reason->text().startsWith(u"Updates are off in this build"_s)) << reason->text().toStdString();
}

// 2.0.0 is newer than the running 1.0.0, so the skip is worth telling. The single title covers a
// repeat within this run, and the stored version is what a later run can read to stay quiet.
TEST_F(ReleaseScreensTest, ASkippedNewerVersionIsToldOfOnce) {
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    settings.setString(u"update_skipped_version"_s, u"2.0.0"_s);
    updates::UpdateServiceConfig config;
    config.runningVersion = u"1.0.0"_s;
    config.settings = &settings;
    config.runner = threads.runner();
    updates::UpdateService service(config);
    updates::showSkipNotice(service, settings, window.get());
    updates::showSkipNotice(service, settings, window.get());
    EXPECT_EQ(noticeTitles(), QStringList{u"Version 2.0.0 was skipped"_s});
    EXPECT_EQ(settings.getString(u"update_skip_notice_acknowledged_version"_s), u"2.0.0"_s);
}

// The same button is pressed twice, first offline and then online. A refused check must leave the
// card and the stored skip alone, while an accepted one clears both at once, before the feed has
// answered.
TEST_F(ReleaseScreensTest, InstallOnTheSkippedCardChecksAgainOrSaysWhyItCouldNot) {
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    ASSERT_TRUE(host.start());
    // The channel is well formed but holds no item, so the accepted check ends as up to date and
    // downloads nothing.
    host.put(u"/appcast.xml"_s, R"(<rss><channel></channel></rss>)");
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    settings.setString(u"update_skipped_version"_s, u"2.0.0"_s);
    // The service reads this flag through a reference each time it asks, so the test can go online
    // without building a new service. It must be declared before the service.
    bool online = false;
    updates::UpdateServiceConfig config;
    config.stableFeed = QUrl(host.url(u"/appcast.xml"_s));
    config.publicKey = key.publicKeySpki();
    config.trust = host.trust();
    config.cacheFolder = folder.filePath(u"cache"_s);
    config.runningVersion = u"1.0.0"_s;
    config.settings = &settings;
    config.runner = threads.runner();
    config.onlineModeOn = [&online] { return online; };
    updates::UpdateService service(config);
    auto* skipped = new updates::SkippedUpdateCard(service);
    window->layout()->addWidget(skipped);
    auto* icon = skipped->findChild<QLabel*>(u"skipped-update-icon"_s);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    QPushButton* install = nullptr;
    for (QPushButton* button : skipped->findChildren<QPushButton*>()) {
        if (button->text() == u"Install"_s) install = button;
    }
    ASSERT_NE(install, nullptr);
    // Qt shows a widget added to the layout of an already visible window through a queued call, so
    // the card becomes visible only once the event loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return skipped->isVisible(); }, 5000));

    install->click();
    // There is no wait here: the refusal and its notice have to come within the click itself.
    EXPECT_EQ(noticeTitles(), QStringList{u"Could not check for the update"_s});
    EXPECT_TRUE(skipped->isVisible());
    EXPECT_EQ(settings.getString(u"update_skipped_version"_s), u"2.0.0"_s);

    online = true;
    install->click();
    // The earlier refusal is still in the list because no timer removes it, so only the last title
    // belongs to this click.
    EXPECT_EQ(noticeTitles().last(), u"Checking for version 2.0.0"_s);
    EXPECT_FALSE(skipped->isVisible());
    EXPECT_FALSE(settings.getString(u"update_skipped_version"_s).has_value());
    // Waiting for the end of the check also keeps the host, the settings and the service alive
    // until the running request is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.state().status == updates::UpdateStatus::upToDate; }, 20'000));
}

// One card is taken through idle, busy, finished and refused states, and then to the beta channel.
// The ring and the button's icon take turns: exactly one of them shows in the three states checked
// for both.
TEST_F(ReleaseScreensTest, TheUpdatesCardIsBusyWhileACheckRunsAndShowsAFailureInTheErrorColour) {
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    ASSERT_TRUE(host.start());
    host.put(u"/appcast.xml"_s, R"(<rss><channel></channel></rss>)");
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    bool online = true;
    updates::UpdateServiceConfig config;
    config.stableFeed = QUrl(host.url(u"/appcast.xml"_s));
    config.betaFeed = QUrl(host.url(u"/appcast.xml"_s));
    config.publicKey = key.publicKeySpki();
    config.trust = host.trust();
    config.cacheFolder = folder.filePath(u"cache"_s);
    config.runningVersion = u"1.0.0"_s;
    config.settings = &settings;
    config.runner = threads.runner();
    config.onlineModeOn = [&online] { return online; };
    updates::UpdateService service(config);
    auto* card = new updates::UpdatesCard(service);
    window->layout()->addWidget(card);
    // This label is never placed in the layout; it only supplies the error tone's colour as this
    // window's theme gives it, so no colour value is written into the test.
    QLabel* errorSample = toneLabel(u"sample"_s, 13, TextTone::Error, 500, window.get());
    auto* status = card->findChild<QLabel*>(u"update-status"_s);
    auto* channel = card->findChild<AppComboBox*>();
    auto* ring = card->findChild<ProgressRing*>();
    QPushButton* check = nullptr;
    for (QPushButton* button : card->findChildren<QPushButton*>()) {
        if (button->text() == u"Check for updates"_s) check = button;
    }
    ASSERT_TRUE(status && channel && ring && check);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 5000));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(check->icon().isNull());

    check->click();
    // The event loop has not turned since the click, so these lines see the busy state before any
    // answer can be handled on this thread.
    EXPECT_EQ(status->text(), u"Checking…"_s);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(check->icon().isNull());  // the ring stands in its place
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(channel->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.state().status == updates::UpdateStatus::upToDate; }, 20'000));
    // No further wait follows, so the card must already have taken over the new state by the time
    // the service reports it.
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(check->icon().isNull());
    EXPECT_TRUE(channel->isEnabled());
    EXPECT_NE(status->palette().color(QPalette::WindowText), errorSample->palette().color(QPalette::WindowText));

    online = false;
    check->click();
    // With online mode off the check is refused inside the click, so the text and its colour are
    // read at once.
    EXPECT_EQ(status->text(), u"Online mode is off, so Velmora did not look for updates."_s);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), errorSample->palette().color(QPalette::WindowText));

    // Qt emits `activated` for a choice made by the user and not for `setCurrentIndex`, so the
    // signal is sent by hand. Index 1 must be the beta entry, as the stored value shows.
    Q_EMIT channel->activated(1);
    EXPECT_EQ(settings.getString(u"update_channel"_s), u"beta"_s);
    auto* note = card->findChild<QLabel*>(u"update-beta-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
}

// Whether the picture is drawn in that colour: its most opaque pixel has it
// (to within the rounding of smoothed edges).
bool drawnIn(const QPixmap& picture, const QColor& colour) {
    // In this format the colour channels are not multiplied by alpha, so a half-transparent edge
    // pixel keeps the colour it was drawn with.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starting from alpha 0 means that an empty or fully transparent picture leaves this unchanged
    // and then fails the test for an alpha above 128.
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison is strict, so among equally opaque pixels the first one, row by row
            // from the top, decides.
            if (pixel.alpha() > strongest.alpha()) strongest = pixel;
        }
    }
    // Each channel may differ by up to 6: with 200 wanted, 206 passes and 207 does not.
    return strongest.alpha() > 128 && std::abs(strongest.red() - colour.red()) <= 6 &&
           std::abs(strongest.green() - colour.green()) <= 6 && std::abs(strongest.blue() - colour.blue()) <= 6;
}

TEST_F(ReleaseScreensTest, TheOnlineServicesLineColoursItsIconByTheApiHostsHealth) {
    const QDateTime now = QDateTime::currentDateTime();
    const AppPalette palette = paletteOf(window.get());
    // Each exchange is folded into the record that the previous one returned, so `failures(3,
    // 503)` is one record of three answers of 503, each 40 ms long and 30 seconds old. The count
    // must be at least 1, since the record is dereferenced at the end. Despite its name it also
    // builds the successful case, with status 200.
    const auto failures = [&now](int count, int status) {
        std::optional<support::ApiLatencyRecord> record;
        for (int i = 0; i < count; ++i) record = support::withExchange(record, 40, status, now.addSecs(-30));
        return *record;
    };
    struct Case {
        const char* name;
        support::ApiLatencyTable table;
        QColor colour;
    };
    // The table's key has to equal the host given to the line below, or a case would read like the
    // one with no record. A status of -1 stands for no answer and leads to amber, while three 503
    // answers lead to the error colour.
    const std::vector<Case> cases{
        {"no record", {}, palette.textSecondaryColor()},
        {"going through", {{u"api.example"_s, failures(1, 200)}}, palette.successColor()},
        {"three without an answer", {{u"api.example"_s, failures(3, -1)}}, palette.amberAccentColor()},
        {"three server errors", {{u"api.example"_s, failures(3, 503)}}, palette.errorTextColor()},
    };
    for (const Case& item : cases) {
        // Each case gets a loader of its own. The facts come from the case's table through the
        // background runner, and the second supplier returns a future that is already finished, so
        // loading does not wait on it.
        support::InstallationFactsLoader loader(
            [&item] {
                support::InstallationFacts facts;
                facts.apiLatency = item.table;
                return facts;
            },
            threads.runner(), [] { return QtFuture::makeReadyFuture(QString()); }, window.get());
        auto* line = new support::OnlineServicesHealthLine(loader, u"api.example"_s);
        window->layout()->addWidget(line);
        loader.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loader.facts().has_value(); }, 5000)) << item.name;
        QLabel* icon = nullptr;
        // The icon's label is told apart only by not having the text label's object name. A
        // further label in the line would be picked instead if it came later.
        for (QLabel* label : line->findChildren<QLabel*>()) {
            if (label->objectName() != u"online-services-health"_s) icon = label;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(drawnIn(icon->pixmap(), item.colour)) << item.name;
        // The line was built on this round's loader, which is destroyed at the end of the loop
        // body, so the line has to go before it.
        delete line;
    }
}

// The table is filled with one old call for one host and two recent ones for another, and the list
// must show name and figures for each, with the most recently called host on top.
TEST_F(ReleaseScreensTest, TheLatencyListNamesTheLatestHostFirstInTheFixedPitchFace) {
    const QDateTime now = QDateTime::currentDateTime();
    support::ApiLatencyTable table;
    table[u"older.example"_s] = support::withExchange(std::nullopt, 12, 200, now.addSecs(-600));
    auto latest = support::withExchange(std::nullopt, 95, 200, now.addSecs(-20));
    // The second exchange is folded into the first, so this host has two calls and its last status
    // is 503, although the first one succeeded.
    latest = support::withExchange(latest, 612, 503, now.addSecs(-10));
    table[u"latest.example"_s] = latest;
    support::InstallationFactsLoader loader(
        [&table] {
            support::InstallationFacts facts;
            facts.apiLatency = table;
            return facts;
        },
        threads.runner(), [] { return QtFuture::makeReadyFuture(QString()); }, window.get());
    auto* list = new support::ApiLatencyList(loader);
    window->layout()->addWidget(list);
    loader.start();
    // The rows are made only after the facts have arrived, so the appearance of the first named
    // label is the sign that the list is filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->findChild<QLabel*>(u"api-latency-line"_s) != nullptr; }, 5000));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    // A width that surely differs forces a resize and a new layout pass, so the fonts and texts
    // below are read from rows that have been laid out again.
    window->resize(window->width() + 30, window->height());
    QCoreApplication::processEvents();
    QStringList shown;
    for (QLabel* label : list->findChildren<QLabel*>()) {
        shown << label->text();
        // `QFontInfo` reports the face that was really matched, whereas `QFont` would only repeat
        // what was asked for.
        EXPECT_TRUE(QFontInfo(label->font()).fixedPitch()) << label->text().toStdString();
    }
    // The average is (95 + 612) / 2 = 353.5, shown as 354. The other host has a single call, so
    // its average, minimum and maximum are all 12, and the noun is singular.
    EXPECT_EQ(shown, (QStringList{u"latest.example"_s, u"2 calls · avg 354ms · min 95ms · max 612ms · last 503"_s,
                                  u"older.example"_s, u"1 call · avg 12ms · min 12ms · max 12ms · last 200"_s}));
}

// The section gathers facts and audit entries, takes out secrets and paths, asks where to save,
// and writes a zip in the background. The test walks through a save, a cancel, a failed write and
// a save on the Support screen.
TEST_F(ReleaseScreensTest, TheDiagnosticsFileGoesWhereTheUserChoseWithoutSecretsOrPaths) {
    std::optional<QString> chosen = folder.filePath(u"support.zip"_s);
    support::DiagnosticsSectionServices services;
    services.facts = [] {
        support::DiagnosticsFacts facts;
        facts.version = u"1.0.0"_s;
        facts.buildNumber = u"0"_s;
        facts.osVersion = u"Linux"_s;
        facts.onlineMode = true;
        return facts;
    };
    // The one entry carries a home folder path and a secret next to the word "delete", which is
    // harmless and must survive. The future is returned already finished, so whatever waits on it
    // can run straight away.
    services.auditLog = [] {
        QPromise<Result<Json, QString>> promise;
        promise.start();
        promise.addResult(Result<Json, QString>(Json::array({Json{
            {"operation", "delete"}, {"targetPath", "/home/bob/Films/Private.mkv"}, {"details", "key Hx93Secret"}}})));
        promise.finish();
        return promise.future();
    };
    // The secret is named to the section here, but the path is not, so the section has to find the
    // path by itself.
    services.knownSecrets = [] { return QStringList{u"Hx93Secret"_s}; };
    services.runner = threads.runner();
    // It answers inside the call, without a real dialog, so the busy state checked after the click
    // comes from the work that follows the choice.
    services.pickSavePath = [&chosen](QWidget*, const QString& suggested,
                                      std::function<void(std::optional<QString>)> answer) {
        EXPECT_TRUE(suggested.startsWith(u"vlx-diagnostics-"_s));
        answer(chosen);
    };
    auto* section = new support::DiagnosticsSection(services);
    window->layout()->addWidget(section);
    auto* collect = section->findChild<QPushButton*>(u"collect-diagnostics"_s);
    auto* ring = section->findChild<ProgressRing*>();
    ASSERT_TRUE(collect && ring);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->isVisible(); }, 5000));
    EXPECT_FALSE(ring->isVisible());

    // What the "Diagnostics saved" notices say, in the order they came.
    const auto savedTexts = [this] {
        QStringList texts;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != u"Diagnostics saved"_s) continue;
            // The cast yields null when a notice's content is not a plain label, and such a notice
            // is passed over.
            if (auto* text = qobject_cast<QLabel*>(bar->content())) texts << text->text();
        }
        return texts;
    };
    EXPECT_FALSE(collect->icon().isNull());
    collect->click();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(collect->icon().isNull());  // the ring stands in its place
    EXPECT_FALSE(collect->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Diagnostics saved"_s); }, 20'000));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(collect->icon().isNull());
    QString text;
    // The contents of all entries are joined, so a secret left in any of them is caught. Finding
    // "delete" shows that the audit entry got in at all, without which the two absence checks
    // would prove little.
    for (const auto& item : test::readZip(test::readFile(*chosen))) text += QString::fromUtf8(item.content);
    EXPECT_TRUE(text.contains(u"delete"_s));
    EXPECT_FALSE(text.contains(u"Hx93Secret"_s));
    EXPECT_FALSE(text.contains(u"/home/bob"_s));
    EXPECT_TRUE(collect->isEnabled());

    // A cancelled dialog writes nothing and gives the button back.
    chosen.reset();
    // The file from the first save is removed so that the existence check below speaks only of the
    // cancelled attempt.
    QFile::remove(folder.filePath(u"support.zip"_s));
    collect->click();
    // A cancel raises no notice to wait for, so the queued work is run through before the button
    // is checked.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_TRUE(collect->isEnabled());
    EXPECT_FALSE(QFile::exists(folder.filePath(u"support.zip"_s)));

    // On the Support screen a file that cannot be written is logged as that
    // screen's, and the user is told; a saved one is worded for the ticket.
    services.host = support::DiagnosticsHost::supportScreen;
    auto* onSupport = new support::DiagnosticsSection(services);
    // Both sections are now in the window and their buttons share one object name, so this one's
    // button is looked up under `onSupport` and not under the window.
    window->layout()->addWidget(onSupport);
    // The folder in this path does not exist, so opening the file for writing fails.
    chosen = folder.filePath(u"no-such-folder/support.zip"_s);
    const test::LogCapture log;
    onSupport->findChild<QPushButton*>(u"collect-diagnostics"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Could not save diagnostics"_s); }, 20'000));
    EXPECT_TRUE(log.contains(u"SupportScreen: diagnostics collect failed: "_s));
    chosen = folder.filePath(u"ticket.zip"_s);
    onSupport->findChild<QPushButton*>(u"collect-diagnostics"_s)->click();
    // The title "Diagnostics saved" has been in the list since the first save, so waiting for the
    // title would return at once. The count of two is what shows that the second save is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return savedTexts().size() == 2; }, 20'000));
    EXPECT_EQ(savedTexts(),
              (QStringList{
                  u"Saved to "_s + folder.filePath(u"support.zip"_s) + u" — attach it to a support ticket or email."_s,
                  u"Saved to "_s + folder.filePath(u"ticket.zip"_s) + u" — attach it to your ticket or email."_s}));
}

// FFmpeg 7.0 is installed and updated to 7.1, then switched back and forward again. Each step is
// checked on the button, on the installed script and, for the switches, in the audit log.
TEST_F(ReleaseScreensTest, TheToolsSwitchAsksFirstAndAuditsWhatItDid) {
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    ASSERT_TRUE(host.start());
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    tools::ToolServiceConfig config;
    config.programFolder = folder.filePath(u"program"_s);
    config.feed = tools::ToolFeed{QUrl(host.baseUrl()), key.publicKeySpki(), host.trust()};
    config.settings = &settings;
    config.onlineModeOn = [] { return true; };
    tools::ToolBinariesService service(config);
    // 7.0 is published and installed before 7.1 replaces it on the host. That order makes an
    // update available and leaves an older version to go back to.
    test::publishFfmpegPackage(host, key, "7.0", test::ffmpegScripts("7.0"), {u"ffmpeg"_s, u"ffprobe"_s});
    ASSERT_TRUE(service.forceInstall(u"ffmpeg"_s));
    test::publishFfmpegPackage(host, key, "7.1", test::ffmpegScripts("7.1"), {u"ffmpeg"_s, u"ffprobe"_s});
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"appdata"_s)));
    const auto database = test::openTestDatabase(folder.filePath(u"appdata"_s));
    test::ManualClock clock;
    AuditLog audit(*database, clock);
    // The entries are read from the database itself, oldest first. A query that fails gives the
    // same empty list as no entries.
    const auto switches = [&] {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>(
                "SELECT * FROM audit_log_entries WHERE operation = 'binary_rollback' ORDER BY id");
        });
        QStringList details;
        for (const AuditLogEntry& entry : rows.value_or(std::vector<AuditLogEntry>{})) {
            details << entry.details.value_or(QString());
        }
        return details;
    };

    auto* section = new tools::ToolBinariesSection(service, threads.runner(), [&audit] { return &audit; });
    window->layout()->addWidget(section);
    // A button counts only when it is both visible and enabled, so waiting for one also waits
    // until the section is no longer busy. It is looked up anew for each click, because the labels
    // change with the installed version.
    const auto button = [&](const QString& text) -> QPushButton* {
        for (auto* found : section->findChildren<QPushButton*>()) {
            if (found->text() == text && found->isVisible() && found->isEnabled()) return found;
        }
        return nullptr;
    };
    const auto question = [&] { return section->findChild<QMessageBox*>(u"tool-switch-question"_s); };
    const auto outcome = [&] { return section->findChild<QLabel*>(u"tool-binaries-outcome"_s)->text(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"Update now"_s) != nullptr; }, 10'000));
    button(u"Update now"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"Go back to 7.0"_s) != nullptr; }, 20'000));
    EXPECT_EQ(outcome(), u"Updated FFmpeg. It takes effect at the next start."_s);

    // Escape answers no: nothing switches and nothing is audited.
    button(u"Go back to 7.0"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible(); }, 5000));
    EXPECT_EQ(question()->windowTitle(), u"Go back to FFmpeg 7.0?"_s);
    EXPECT_EQ(question()->text(),
              u"FFmpeg 7.1 is set aside and 7.0 goes back in its place. Automatic updates will "
              u"skip 7.1 and take the next newer version. You can switch again from this same "
              u"row."_s);
    QTest::keyClick(question(), Qt::Key_Escape);
    // The wait is for the dialog to be destroyed, not just closed, so that the next `question()`
    // cannot find the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question(); }, 5000));
    // Audit entries may still be queued for the database, so the queue is drained first. An empty
    // list read before that would not show that nothing was written.
    ASSERT_TRUE(test::waitForQueuedDatabaseWork(*database));
    // The script prints its own version, so its content tells which package is in place: still 7.1
    // after the refusal.
    EXPECT_EQ(test::readFile(folder.filePath(u"program/ffmpeg/ffmpeg"_s)), "#!/bin/sh\necho ffmpeg 7.1\n");
    EXPECT_TRUE(switches().isEmpty());

    button(u"Go back to 7.0"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible(); }, 5000));
    question()->findChild<QPushButton*>(u"tool-switch-confirm"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"Go forward to 7.1"_s) != nullptr; }, 20'000));
    EXPECT_EQ(test::readFile(folder.filePath(u"program/ffmpeg/ffmpeg"_s)), "#!/bin/sh\necho ffmpeg 7.0\n");
    EXPECT_EQ(noticeTitles(),
              QStringList{u"FFmpeg is back to 7.0. Automatic updates will skip 7.1 and take the next newer one."_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !switches().isEmpty(); }, 5000));
    // The details are compared as text, so the order of the JSON keys counts as well as their
    // values.
    EXPECT_EQ(switches(), QStringList{uR"({"component":"ffmpeg","from":"7.1","to":"7.0","direction":"back"})"_s});

    button(u"Go forward to 7.1"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible(); }, 5000));
    EXPECT_EQ(question()->windowTitle(), u"Go forward to FFmpeg 7.1?"_s);
    question()->findChild<QPushButton*>(u"tool-switch-confirm"_s)->click();
    // The second entry is awaited instead of the button, and the script is read after it, so the
    // files must have been switched by the time the entry exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return switches().size() == 2; }, 20'000));
    EXPECT_EQ(switches().last(), uR"({"component":"ffmpeg","from":"7.0","to":"7.1","direction":"forward"})"_s);
    EXPECT_EQ(test::readFile(folder.filePath(u"program/ffmpeg/ffmpeg"_s)), "#!/bin/sh\necho ffmpeg 7.1\n");
    // The section uses the service and the audit log, which are locals here, while the window
    // would keep it until `TearDown`. It is therefore deleted before they go and before the
    // database is closed; `deleteLater` needs the event loop, hence the wait.
    section->deleteLater();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->findChild<tools::ToolBinariesSection*>(); }, 5000));
    (void)closeLibraryDatabase(database);
}

// The feed has an address and trust but an empty key. The tool's row must still appear, with its
// button disabled and the reason given in the lead text.
TEST_F(ReleaseScreensTest, TheToolsSectionSaysWhyItChecksNothingWithoutAReleaseKey) {
    test::FakeReleaseHost host;
    ASSERT_TRUE(host.start());
    tools::ToolServiceConfig config;
    config.programFolder = folder.filePath(u"program"_s);
    config.feed = tools::ToolFeed{QUrl(host.baseUrl()), {}, host.trust()};
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"program/ffmpeg"_s)));
    tools::ToolBinariesService service(config);
    auto* section = new tools::ToolBinariesSection(service, threads.runner(), [] { return nullptr; });
    window->layout()->addWidget(section);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->findChild<QPushButton*>(u"tool-update-ffmpeg"_s); }, 10'000));
    EXPECT_FALSE(section->findChild<QPushButton*>(u"tool-update-ffmpeg"_s)->isEnabled());
    const auto* lead = section->findChild<QLabel*>(u"tool-binaries-lead"_s);
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(lead->text().contains(u"no release key"_s)) << lead->text().toStdString();
}

// Being offline does not disable the button, unlike a missing key. The click is accepted and the
// answer is given in words, without a request.
TEST_F(ReleaseScreensTest, UpdateNowOfflineAsksNothingAndSaysSo) {
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    ASSERT_TRUE(host.start());
    // A valid newer package is waiting on the host, so the count of zero at the end means that
    // nothing was asked, not that there was nothing to find.
    test::publishFfmpegPackage(host, key, "7.1", test::ffmpegScripts("7.1"), {u"ffmpeg"_s, u"ffprobe"_s});
    tools::ToolServiceConfig config;
    config.programFolder = folder.filePath(u"program"_s);
    config.feed = tools::ToolFeed{QUrl(host.baseUrl()), key.publicKeySpki(), host.trust()};
    config.onlineModeOn = [] { return false; };
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"program/ffmpeg"_s)));
    tools::ToolBinariesService service(config);
    auto* section = new tools::ToolBinariesSection(service, threads.runner(), [] { return nullptr; });
    window->layout()->addWidget(section);
    QPushButton* update = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            update = section->findChild<QPushButton*>(u"tool-update-ffmpeg"_s);
            return update != nullptr && update->isEnabled();
        },
        10'000));
    update->click();
    auto* outcome = section->findChild<QLabel*>(u"tool-binaries-outcome"_s);
    // `isHidden()` looks at the label's own flag only, so the wait ends when the section decides
    // to show an outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isHidden(); }, 10'000));
    EXPECT_EQ(outcome->text(), u"Could not check for tool updates: online mode is off, so nothing was asked."_s);
    EXPECT_EQ(host.requestCount(), 0);
}

}  // namespace
}  // namespace vlx
