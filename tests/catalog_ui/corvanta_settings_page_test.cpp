/*
 * Drives the settings page as a user would, with clicks, typed text and choices, and then checks
 * what reached the settings store and the disk. The page loads its settings on a background
 * worker, so the tests wait for isLoaded() before they touch its sections. Subtitle choices pass
 * from the boxes to the store when Save is clicked, and a notice reports how that went. Scan
 * exclusions take effect as soon as they are added.
 */
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/library_roots_section.h"
#include "app/catalog/ui/scan_exclusions_section.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <future>

namespace vlx::test {
namespace {

class CorvantaSettingsPageTest : public RootsScreenTest {
protected:
    // The exclusions are read and written through the same object the test holds, so a test can
    // seed them before the page exists and read back what the page added.
    CorvantaSettingsPage* makePage() {
        auto* page = new CorvantaSettingsPage(services(), questions(), *settings, *exclusions, [this] { ++backs; });
        show(page);
        return page;
    }
    // Setting the index in code does not emit activated, which Qt keeps for choices made by the
    // user, so it is sent by hand. A value that is not in the box gives index -1 and clears the
    // choice.
    static void choose(AppComboBox* box, const QString& value) {
        box->setCurrentIndex(box->findData(value));
        Q_EMIT box->activated(box->currentIndex());
    }
    // The base class comes first: the exclusions are built on the settings store and clock it
    // provides.
    void SetUp() override {
        RootsScreenTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
    }
    std::unique_ptr<ScanExclusions> exclusions;
    int backs = 0;
};

TEST_F(CorvantaSettingsPageTest, ShowsARingUntilItsSettingsAreLoaded) {
    ASSERT_TRUE(settings->setString(QStringLiteral("cvn_subtitle_language"), QStringLiteral("ja")));
    // The load waits for a free worker: the pool is busy until the test lets go.
    background.pool().setMaxThreadCount(1);
    // With a single worker, this task takes the only thread, and the page's load has to queue
    // behind it. It must start before the page is made, or the load could finish before the ring
    // is checked.
    std::promise<void> letGo;
    background.pool().start([future = letGo.get_future().share()] { future.wait(); });
    CorvantaSettingsPage* page = makePage();
    EXPECT_FALSE(page->isLoaded());
    EXPECT_TRUE(page->loadingRing()->isVisible());
    EXPECT_FALSE(page->rootsSection()->isVisible());
    EXPECT_TRUE(page->backButton()->isVisible());

    // The spy is attached before the worker is freed, so the signal cannot slip by unseen.
    QSignalSpy loaded(page, &CorvantaSettingsPage::loaded);
    letGo.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(page->loadingRing()->isVisible());
    EXPECT_TRUE(page->rootsSection()->isVisible());
    EXPECT_EQ(page->languageChoice()->currentData().toString(), QStringLiteral("ja"));
    // The test stores only a language, so this is the choice shown when no target server has been
    // saved.
    EXPECT_EQ(page->targetChoice()->currentData().toString(), QStringLiteral("plex"));

    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST_F(CorvantaSettingsPageTest, AnExclusionTypedOnThePageKeepsItsFilesOutOfScans) {
    ASSERT_TRUE(exclusions->addScanExclusions(
        {{QStringLiteral("/old/folder"), ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, 1}}));
    CorvantaSettingsPage* page = makePage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    ScanExclusionsSection* section = page->exclusionsSection();
    EXPECT_TRUE(section->isVisible());
    // Waiting for the seeded row first makes the later count of two mean that the typed entry was
    // added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->rows().size() == 1; }, 10000));

    // The spaces around the name are typed on purpose: the stored value must equal the bare name,
    // so they have to be trimmed.
    QTest::keyClicks(section->inputField(), QStringLiteral("  Downloads "));
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->rows().size() == 2; }, 10000));
    QStringList stored;
    for (const ScanExclusionEntry& entry : exclusions->loadScanExclusions()) stored.append(entry.value);
    EXPECT_TRUE(stored.contains(QStringLiteral("Downloads"))) << stored.join(QLatin1Char('|')).toStdString();
}

TEST_F(CorvantaSettingsPageTest, SaveSubtitlesStoresBothChoicesTogether) {
    CorvantaSettingsPage* page = makePage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    EXPECT_EQ(page->languageChoice()->count(), 12);
    EXPECT_EQ(page->languageChoice()->itemText(9), QStringLiteral("Arabic"));
    choose(page->languageChoice(), QStringLiteral("sv"));
    choose(page->targetChoice(), QStringLiteral("generic"));
    // Choosing alone stores nothing.
    EXPECT_FALSE(settings->contains(QStringLiteral("cvn_subtitle_language")));

    QTest::mouseClick(page->saveSubtitlesButton(), Qt::LeftButton);
    // The outcome arrives as a notice some time after the click, so the store is not read before
    // it is there.
    ASSERT_TRUE(waitForNotice(QStringLiteral("Subtitle settings saved")));
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Success);
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_subtitle_language")), QStringLiteral("sv"));
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_target_server")), QStringLiteral("generic"));
    // What the save wrote is on disk: another reader of the file sees it.
    SettingsStore reread(settings->filePath());
    EXPECT_EQ(reread.getString(QStringLiteral("cvn_target_server")), QStringLiteral("generic"));
}

TEST_F(CorvantaSettingsPageTest, ASaveThatDoesNotReachTheDiskIsReported) {
    // The settings file's folder is a plain file: nothing can be written there.
    writeFile(dir.path(), QStringLiteral("blocked"), QByteArrayLiteral("a file, not a folder"));
    // The path runs through "blocked", which is a file, so the settings file cannot be created.
    // Loading still works and leaves the page usable.
    SettingsStore unwritable(dir.filePath(QStringLiteral("blocked/settings.json")));
    auto* page = new CorvantaSettingsPage(services(), questions(), unwritable, *exclusions, [] {});
    show(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    choose(page->languageChoice(), QStringLiteral("de"));
    QTest::mouseClick(page->saveSubtitlesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Could not save the subtitle settings"), 30000));
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Error);
    // The button has to be usable after a failure, so that the user can try again.
    EXPECT_TRUE(page->saveSubtitlesButton()->isEnabled());
    // The choice is kept in the store for a later write.
    EXPECT_EQ(unwritable.getString(QStringLiteral("cvn_subtitle_language")), QStringLiteral("de"));
    // The page was built on the local store, so it has to go before that store leaves scope.
    delete page;
}

}  // namespace
}  // namespace vlx::test
