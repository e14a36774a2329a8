/*
 * Drives the library settings page with mouse clicks over a real library database and checks what
 * its cards, panels and notices show. A test prepares roots, settings or scripted answers first,
 * then builds the page with makePage, which returns once the root list has left its loading state.
 * Adding, scanning and removing go on in the background, so later steps wait for a card or a
 * notice before they look. The page works on the fixture's own settings, service and queue, which
 * lets a test hold back an operation or break the database behind the page.
 */
#include "app/catalog/ui/library_settings_page.h"
#include "app/catalog/library_view_settings.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/root_queue_hold.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

class LibrarySettingsPageTest : public RootsScreenTest {
protected:
    // The window takes ownership of the page in show(), so callers need not delete it. The wait
    // ends on any status other than loading, a failed load included, which is why the failure test
    // can use it too. EXPECT is used because ASSERT cannot return from a function that yields a
    // value.
    LibrarySettingsPage* makePage() {
        auto* page = new LibrarySettingsPage(services(), questions(), *settings);
        show(page);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return page->state().listStatus() != LibraryRootsState::ListStatus::loading; }, 10000));
        return page;
    }
    // Yields null after ten seconds without a visible card, so callers must assert the result
    // before using it.
    static LibraryPageRootCard* waitForCard(LibrarySettingsPage* page, qint64 rootId) {
        const bool shown = QTest::qWaitFor(
            [&] { return page->cardFor(rootId) != nullptr && page->cardFor(rootId)->isVisible(); }, 10000);
        return shown ? page->cardFor(rootId) : nullptr;
    }
};

TEST_F(LibrarySettingsPageTest, EachRootShowsItsKindPathAndLastScan) {
    const LibraryRoot mixed = addScannedRoot(QStringLiteral("Everything"), QStringLiteral("All"));
    auto never = LibraryRoot{};
    never.path = library() + QStringLiteral("/Later");
    never.type = StoredRootKind::fromText(QStringLiteral("Movie"));
    // Saved straight to the database instead of through the service, so no scan is started and the
    // card has no scan time to show.
    ASSERT_TRUE(saveLibraryRoot(*database, never).has_value());
    LibrarySettingsPage* page = makePage();

    LibraryPageRootCard* scanned = waitForCard(page, mixed.id);
    ASSERT_NE(scanned, nullptr);
    EXPECT_EQ(scanned->kindBadge()->text(), QStringLiteral("Mixed"));
    EXPECT_EQ(scanned->pathLabel()->fullText(), mixed.path);
    // The expected text can be built from clock.now() because the test does not move the manual
    // clock after the scan.
    EXPECT_EQ(scanned->lastScanLabel()->text(),
              QStringLiteral("last scan: ") + clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(scanned->removeButton()->toolTip(), QStringLiteral("Remove this root"));
    LibraryPageRootCard* later = waitForCard(page, never.id);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->kindBadge()->text(), QStringLiteral("Movies"));
    EXPECT_EQ(later->lastScanLabel()->text(), QStringLiteral("never scanned"));
    EXPECT_FALSE(page->emptyPanel()->isVisible());
    EXPECT_FALSE(page->loadingRing()->isVisible());
}

TEST_F(LibrarySettingsPageTest, WithoutRootsTheEmptyPanelShowsAndAFailedLoadSaysWhy) {
    LibrarySettingsPage* page = makePage();
    EXPECT_TRUE(page->emptyPanel()->isVisible());
    EXPECT_FALSE(page->loadErrorLabel()->isVisible());
    // The first page goes before the database is closed, so only the second one meets the failure.
    // The closed database object stays in the fixture and is what services() hands to the next
    // page.
    delete page;

    (void)closeLibraryDatabase(database);
    LibrarySettingsPage* failed = makePage();
    EXPECT_TRUE(failed->loadErrorLabel()->isVisible());
    EXPECT_TRUE(failed->loadErrorLabel()->text().startsWith(QStringLiteral("Could not load your library folders: ")));
    // The fixed prefix is 37 characters long, so a size above 40 shows that a reason follows it.
    EXPECT_GT(failed->loadErrorLabel()->text().size(), 40);
    EXPECT_FALSE(failed->emptyPanel()->isVisible());
    EXPECT_TRUE(failed->addButton()->isEnabled());
}

TEST_F(LibrarySettingsPageTest, AddingSaysNothingOnSuccessButWarnsOfANetworkShare) {
    const QString share = library() + QStringLiteral("/Share");
    const QString local = library() + QStringLiteral("/Local");
    put(QStringLiteral("Share/Clip.mkv"));
    put(QStringLiteral("Local/Clip.mkv"));
    // The fixture compares whole paths, so the inner folder has to be listed by itself. Otherwise
    // the lack of a second warning for it would prove nothing.
    networkFolders << share << share + QStringLiteral("/Inner");
    LibrarySettingsPage* page = makePage();

    // Each click takes one folder and one kind from the front: Local as Movie, then Share as Home,
    // then Share/Inner as Home.
    pickedFolders = {local, share, share + QStringLiteral("/Inner")};
    answeredKinds = {RootKind::Movie, RootKind::Home, RootKind::Home};
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    // The second click waits for the first card, so the adds do not overlap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 1; }, 10000));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("This folder is on a network share")));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);  // inside the share: refused, so no warning
    ASSERT_TRUE(waitForNotice(QStringLiteral("That folder was not added")));

    EXPECT_EQ(pickerTitles, QStringList(3, QStringLiteral("Choose a library root")));
    const std::vector<ShownNotice> shown = notices();
    // Three clicks give two notices, the share warning and the refusal. The local folder accounts
    // for none, which is how its silence is checked.
    ASSERT_EQ(shown.size(), 2u);
    // This is the delay the page asked for. The fixture records it without starting a timer, so
    // nothing waits twenty seconds.
    EXPECT_EQ(shown[0].duration, std::chrono::milliseconds(20000));
    EXPECT_EQ(shown[1].severity, NoticeSeverity::Warning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 2; }, 10000));
    EXPECT_EQ(page->cards()[1]->kindBadge()->text(), QStringLiteral("Home media"));
}

TEST_F(LibrarySettingsPageTest, RemovingShowsRemovingThenSaysHowManyCachedItemsWentAway) {
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    const LibraryRoot films = addScannedRoot(QStringLiteral("Films"), QStringLiteral("Movie"));
    LibrarySettingsPage* page = makePage();
    LibraryPageRootCard* card = waitForCard(page, tv.id);
    ASSERT_NE(card, nullptr);

    // A refused PIN asks nothing more.
    lockAllows = false;
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    EXPECT_EQ(lockQuestions, 1);
    EXPECT_TRUE(askedQuestions.empty());
    lockAllows = true;

    // Keeps this root's queue occupied until release(), so the removal stays pending while the
    // card is checked. Without it the removal could finish before the mark is seen.
    RootQueueHold other(queue, tv.id);
    // The first answer is used for the TV root, the second for the films root further down.
    removalAnswers = {RemovalAnswer::clean, RemovalAnswer::keep};
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    EXPECT_EQ(lockQuestions, 2);
    ASSERT_EQ(askedQuestions.size(), 1u);
    EXPECT_EQ(askedQuestions[0].title, QStringLiteral("Remove library root?"));
    EXPECT_TRUE(askedQuestions[0].text.startsWith(QStringLiteral("This stops scanning ") + tv.path +
                                                  QStringLiteral(". Files on disk are never deleted.\n\n")));
    EXPECT_EQ(askedQuestions[0].secondLabel, QStringLiteral("Keep cached data"));
    EXPECT_EQ(askedQuestions[0].primaryLabel, QStringLiteral("Remove cached data"));
    // While it runs the card offers no second removal.
    EXPECT_TRUE(card->removingMark()->isVisible());
    EXPECT_FALSE(card->removeButton()->isVisible());
    // Derived states are asked for again only when the removal is done: the count is 0 while the
    // queue is held and 1 after the notice.
    EXPECT_EQ(providerRefreshes, 0);
    other.release();
    // The single cached item is the one episode file put under the TV root at the start.
    ASSERT_TRUE(waitForNotice(QStringLiteral("Folder removed \u2014 1 cached item cleared")));
    EXPECT_EQ(providerRefreshes, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 1; }, 10000));

    QTest::mouseClick(page->cardFor(films.id)->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Folder removed \u2014 cached items kept")));
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Success);
    // The episode row went with the TV root, whose answer was clean. The films root had no files,
    // so keeping its data leaves no episodes either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);
}

TEST_F(LibrarySettingsPageTest, SeasonsStartFoldedUntilSwitchedOff) {
    LibrarySettingsPage* page = makePage();
    EXPECT_TRUE(page->foldedSeasonsSwitch()->isChecked());
    QTest::mouseClick(page->foldedSeasonsSwitch(), Qt::LeftButton);
    EXPECT_FALSE(tvSeasonsStartCollapsed(*settings));
    // Reads the raw key as well as the accessor, so a value that only looks right through the
    // accessor's default would be noticed.
    EXPECT_EQ(settings->getBool(QString(kTvSeasonsStartCollapsedKey)), false);
}

}  // namespace
}  // namespace vlx::test
