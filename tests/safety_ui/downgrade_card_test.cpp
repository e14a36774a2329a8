// The About page's way back to the previous version, offscreen: the offer
// line, the question, a download that lands and one that fails.
#include "app/safety/ui/updates/downgrade_card.h"
#include "app/core/net/http_client.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/media_ui/modal_steps.h"
#include "tests/support/fixtures.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx::updates {
namespace {

using namespace Qt::StringLiterals;

// Presses the question's button of that label.
std::function<void(QWidget*)> pressDowngradeButton(const QString& label) {
    // The label is captured by value because the returned function runs later, when the dialog
    // opens. The text must match exactly, and the loop returns right after the click, so no button
    // is touched once the click may have closed the dialog.
    return [label](QWidget* dialog) {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == label) return button->click();
        }
        ADD_FAILURE() << "no button " << label.toStdString();
    };
}

// Each card gets its services as lambdas over the fixture's members. A test steers the card
// through online and holdDownload and reads what it did from skips and askedVersion. The lookup
// and the download are given a runner from threads, so their results have to be waited for before
// they are checked.
class DowngradeCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        installUiScope(window.get(), nullptr, nullptr);
        // The window owns the layout, and widgets added to it become the window's children, so
        // resetting the window also deletes the cards.
        new QVBoxLayout(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }
    void TearDown() override {
        window.reset();
        // A case that stopped early must not leave a download waiting.
        holdDownload = false;
        // The flag is cleared before the permit is given: a download that has not reached the gate
        // then passes it by, and one already waiting takes the permit. Closing the threads comes
        // last, when no download is held any more.
        downloadGate.release();
        threads.close();
    }

    // The offer and the download result are fixed when the card is made and copied into the
    // lambdas, so several cards in one test can behave differently.
    DowngradeCard* makeCard(std::optional<DowngradeOffer> offer, Result<QString> downloaded) {
        DowngradeCardServices services;
        services.findOffer = [offer](std::stop_token) { return offer; };
        services.download = [this, downloaded](const DowngradeOffer& asked, std::stop_token) {
            // Recorded before the gate, so the version is known even while the download is held.
            askedVersion = asked.version;
            if (holdDownload) downloadGate.acquire();
            return downloaded;
        };
        services.skipRunningVersion = [this] { ++skips; };
        services.onlineModeOn = [this] { return online; };
        services.updatesOn = [] { return true; };
        services.runner = threads.runner();
        auto* card = new DowngradeCard(std::move(services));
        window->layout()->addWidget(card);
        return card;
    }

    QString lineOf(DowngradeCard* card) { return card->findChild<QLabel*>(u"downgrade-line"_s)->text(); }

    test::BackgroundThreads threads;
    std::unique_ptr<QWidget> window;
    // Read through the fixture each time the card asks, so it has to be changed before the card
    // that should see it is made.
    bool online = true;
    // While set, a download waits until the test lets it go.
    std::atomic_bool holdDownload = false;
    QSemaphore downloadGate;
    int skips = 0;
    // Stays empty until a download is asked for, which is how a cancelled question is recognised.
    QString askedVersion;
};

// Only the verdict varies between cases. The address is never fetched, because the fixture's
// download is a stub.
DowngradeOffer offerOf(DowngradeSchemaVerdict verdict) {
    AppcastEntry entry;
    entry.version = u"1.9.0"_s;
    entry.url = u"https://downloads.example/velmora-1.9.0.AppImage"_s;
    entry.edSignature = u"c2ln"_s;
    return DowngradeOffer{u"1.9.0"_s, entry, verdict};
}

TEST_F(DowngradeCardTest, AConfirmedDowngradeDownloadsAndSkipsTheVersionBeingLeft) {
    DowngradeCard* card = makeCard(offerOf(DowngradeSchemaVerdict::safe), QString(u"/cache/updates/velmora-1.9.0"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->offer().has_value(); }, 10'000));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(lineOf(card), u"Having trouble with this version?"_s);
    auto* reinstall = card->findChild<LinkButton*>(u"downgrade-reinstall"_s);
    ASSERT_TRUE(reinstall && reinstall->isVisible());
    EXPECT_EQ(reinstall->text(), u"Reinstall 1.9.0"_s);

    // Cancel first: nothing is fetched.
    {
        // The answer is set up before the click, so that it is ready when the question opens.
        test::ModalSteps steps({{u"downgrade-question"_s, pressDowngradeButton(u"Cancel"_s)}});
        reinstall->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 10'000));
        ASSERT_TRUE(test::flushDeferredWork());
        EXPECT_TRUE(askedVersion.isEmpty());
    }
    // The text is copied out while the dialog is open, because it is checked only after the
    // question has gone.
    QString question;
    test::ModalSteps steps({{u"downgrade-question"_s, [&question](QWidget* dialog) {
                                 question = qobject_cast<QMessageBox*>(dialog)->text();
                                 pressDowngradeButton(u"Download 1.9.0"_s)(dialog);
                             }}});
    // Without the hold the stub would return at once, and the ring could be gone before the test
    // saw it.
    holdDownload = true;
    reinstall->click();
    auto* ring = card->findChild<ProgressRing*>();
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ring->isVisible(); }, 10'000));
    EXPECT_FALSE(reinstall->isVisible());
    downloadGate.release();
    // The skip is counted only once the download has succeeded, so waiting for it also waits for
    // the card to take in the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return skips == 1; }, 10'000));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(question.contains(u"Your library database is compatible with that version."_s));
    EXPECT_EQ(askedVersion, u"1.9.0"_s);
    EXPECT_EQ(lineOf(card),
              u"Version 1.9.0 was downloaded and verified: /cache/updates/velmora-1.9.0. Install it "
              u"with your system's package installer, then restart Velmora."_s);
    // After a success the button stays hidden, whereas a failed download leaves it visible for
    // another try.
    EXPECT_FALSE(reinstall->isVisible());
}

TEST_F(DowngradeCardTest, AFailedDownloadShowsItsSentenceAndABlockedVersionOffersNothing) {
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(u"settings.json"_s));
    ThemeState theme(store);
    // The scope gets a real theme before the first card is made, because the colour check below
    // switches it.
    installUiScope(window.get(), &theme, nullptr);
    // An unknown verdict still offers the reinstall; only a blocked one takes the button away.
    DowngradeCard* failing =
        makeCard(offerOf(DowngradeSchemaVerdict::unknown), tl::make_unexpected(u"Download was empty."_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing->offer().has_value(); }, 10'000));
    test::ModalSteps steps({{u"downgrade-question"_s, pressDowngradeButton(u"Download 1.9.0"_s)}});
    failing->findChild<LinkButton*>(u"downgrade-reinstall"_s)->click();
    auto* error = failing->findChild<QLabel*>(u"downgrade-error"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 10'000));
    EXPECT_EQ(error->text(), u"Download was empty."_s);
    // A failed download must not skip the running version, since nothing was fetched to replace
    // it.
    EXPECT_EQ(skips, 0);
    EXPECT_TRUE(failing->findChild<LinkButton*>(u"downgrade-reinstall"_s)->isVisible());

    // The sentence keeps the error colour across a change of theme.
    QLabel* errorSample = toneLabel(u"sample"_s, 12, TextTone::Error, 400, window.get());
    // Going through both modes forces at least one real change, whichever of the two the theme
    // starts in.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        theme.setThemeMode(mode);
        // The sample label has the same tone and follows the same theme, so no colour value is
        // written into the test.
        EXPECT_EQ(error->palette().color(QPalette::WindowText), errorSample->palette().color(QPalette::WindowText))
            << (mode == ThemeMode::Dark ? "dark" : "light");
    }

    // A blocked version still arrives as an offer, so the card can explain why going back is
    // unavailable.
    DowngradeCard* blocked = makeCard(offerOf(DowngradeSchemaVerdict::blocked), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked->offer().has_value(); }, 10'000));
    EXPECT_EQ(lineOf(blocked),
              u"Version 1.9.0 cannot open your current library database, so going back is unavailable."_s);
    EXPECT_FALSE(blocked->findChild<LinkButton*>(u"downgrade-reinstall"_s)->isVisible());

    online = false;
    DowngradeCard* offline = makeCard(offerOf(DowngradeSchemaVerdict::safe), QString());
    // There is no event to wait for when nothing should appear. Deferred work is flushed, the
    // threads run dry, and a second flush delivers whatever they posted back; only then does an
    // empty offer mean anything.
    ASSERT_TRUE(test::flushDeferredWork());
    ASSERT_TRUE(threads.waitForDone());
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_FALSE(offline->offer().has_value());
    EXPECT_FALSE(offline->isVisible());
}

TEST_F(DowngradeCardTest, TheReleaseHostIsAskedOnlyByABuildThatTakesUpdates) {
    test::FakeReleaseHost host;
    ASSERT_TRUE(host.start());
    QTemporaryDir folder;
    const SettingsStore settings(folder.filePath(u"settings.json"_s));
    for (const bool updatesOn : {true, false}) {
        // The host counts across both rounds, so each round compares with its own starting count.
        const int before = host.requestCount();
        DowngradeCardServices services;
        // This lookup is the real one and talks to the fake host. The references it captures stay
        // valid because host and settings outlive the loop, and each round waits for the threads.
        services.findOffer = [&](std::stop_token) {
            const HttpClient client;
            return findDowngradeOffer(client, QUrl(host.url(u"/appcast.xml"_s)), host.trust(), u"2.0.0"_s, settings,
                                      kSchemaVersion);
        };
        services.download = [](const DowngradeOffer&, std::stop_token) -> Result<QString> { return QString(); };
        services.skipRunningVersion = [] {};
        services.onlineModeOn = [] { return true; };
        // Captured by value, because the card stays in the window after its round has ended.
        services.updatesOn = [updatesOn] { return updatesOn; };
        services.runner = threads.runner();
        window->layout()->addWidget(new DowngradeCard(std::move(services)));
        ASSERT_TRUE(threads.waitForDone());
        ASSERT_TRUE(test::flushDeferredWork());
        // With updates on the count must rise, and with updates off it must stay exactly where it
        // was.
        EXPECT_EQ(host.requestCount() > before, updatesOn) << "updates on: " << updatesOn;
    }
}

}  // namespace
}  // namespace vlx::updates
