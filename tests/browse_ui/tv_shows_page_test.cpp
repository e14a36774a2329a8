/*
 * Drives the TV Shows page through its widgets, its state object and the database, then checks
 * what it displays and what it hands to its callbacks. The listing is built in the background, so
 * the tests wait for the counts label to reach an expected text before they act on rows. An action
 * whose callback in TvShowsPageParts is not set stays disabled and gives the reason, so a test
 * that needs one fills it in before open. The callbacks record their arguments in locals of the
 * test, which are compared afterwards.
 */
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/card_grid.h"
#include "app/browse/ui/tvshows/show_card_delegate.h"
#include "app/browse/ui/tvshows/show_page_binding.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/ui/look_up_status_banner.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/filter_menu.h"
#include "app/ui_kit/search_filter_bar.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "tests/browse/show_rows.h"
#include "tests/browse_ui/tv_shows_page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <chrono>
#include <thread>

namespace vlx::test {
namespace {

class TvShowsPageTest : public TvShowsPageFixture {
protected:
    // The key is the object name of the list, "tv-shows-cards" or "tv-shows-list"; an unknown name
    // gives null.
    QListView* view(const char* key) const { return page->findChild<QListView*>(QString::fromLatin1(key)); }
    // Takes the first stacked widget found below the page, so it relies on that being the one that
    // switches the page's content.
    QWidget* shownContent() const { return page->findChild<QStackedWidget*>()->currentWidget(); }
    // Reads the filter names as a user would find them, by opening the flyout and collecting its
    // labels. Without a filter button the list is empty, which a "does not contain" check accepts
    // as well.
    QStringList offeredFilters() const {
        QStringList labels;
        auto* bar = page->findChild<SearchFilterBar*>();
        if (bar->filterButton() == nullptr) return labels;
        bar->filterButton()->openFlyout();
        for (QLabel* label : bar->filterButton()->flyout()->labels()) labels << label->text();
        // The texts have been copied by now, so the labels can go together with their flyout, and
        // it does not stay open over the page for the rest of the test.
        delete bar->filterButton()->flyout();
        return labels;
    }
    // Buttons are found by object name, not by text or state, so a disabled action is returned
    // too. Null means the bar has no such action.
    QAbstractButton* barAction(const QString& key) const {
        for (QAbstractButton* button : page->findChild<SelectionBar*>()->actionButtons()) {
            if (button->objectName() == key) return button;
        }
        return nullptr;
    }
    // The card's menu, opened as the right button opens it.
    QMenu* cardMenu(int row) {
        CardGrid* grid = page->findChild<CardGrid*>(QStringLiteral("tv-shows-cards"));
        const QRect card = grid->visualRect(grid->model()->index(row, 0));
        // The press goes to the viewport because the rectangle from visualRect is in viewport
        // coordinates. The card therefore has to be scrolled into view.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, card.center());
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // The menu is looked up anew on each poll since it may appear only after the press
                // was handled. The result of the wait is dropped: if no menu ever comes, null is
                // returned and the caller asserts on it.
                menu = page->findChild<QMenu*>();
                return menu != nullptr && menu->isVisible();
            },
            5000);
        return menu;
    }
    // Flattens the menu to texts in order, with "-" for a separator, so that one comparison covers
    // wording, order and grouping.
    static QStringList entries(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
};

// Follows one page through three states without reopening it: no rows, three rows in two shows,
// then two rows in one show. Each step is seen only through the database change, never by telling
// the page directly.
TEST_F(TvShowsPageTest, CountsAndOfferedFiltersFollowTheEpisodeRowsAsTheyComeAndGo) {
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 0 of 0 shows")));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("tv-episode-count"))->text(), QStringLiteral("0 episodes"));
    // With no shows the page puts something other than a list in its content area, so neither the
    // cards nor the rows are current.
    EXPECT_FALSE(shownContent()->inherits("QListView"));
    EXPECT_FALSE(offeredFilters().contains(QStringLiteral("Match status")));

    addEpisode(QStringLiteral("Harbour Lights"), 1, 1, QStringLiteral("Matched"));
    addEpisode(QStringLiteral("Harbour Lights"), 1, 2, QStringLiteral("Matched"));
    const LibraryEpisode other = addEpisode(QStringLiteral("Night Ferry"), 2, 1);
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("tv-episode-count"))->text(), QStringLiteral("3 episodes"));
    EXPECT_EQ(shownContent(), view("tv-shows-cards"));
    EXPECT_EQ(page->shows().data(page->shows().index(0), tv_show_roles::DisplayName).toString(),
              QStringLiteral("Harbour Lights"));
    // Both episodes are in season 1, hence two episodes but one season on the card.
    EXPECT_EQ(page->shows().data(page->shows().index(0), tv_show_roles::CardFacts).toString(),
              QStringLiteral("2 ep · 1 season"));
    EXPECT_TRUE(offeredFilters().contains(QStringLiteral("Match status")));

    // Raw SQL bypasses the table's own functions, so the statement names the changed table itself;
    // this is how the page can learn that it must read the rows again. Night Ferry had only this
    // episode, so the whole show disappears.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return session.execute("DELETE FROM library_episodes WHERE id = ?", {other.id},
                               {TableChange{QStringLiteral("library_episodes")}});
    }));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    EXPECT_EQ(page->shows().rowCount(), 1);
}

TEST_F(TvShowsPageTest, ThePageSaysOnceWhyNothingIsLookedUpAndCreditsTheSiteOnlyForMatchedShows) {
    // Cleared before the page opens, so the banner is already due when the page first appears.
    settings->setString(QString::fromLatin1(kMetadataServiceUrlKey), QString());
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    // All banners are collected, not just the first, so that a second one saying the same would
    // fail the test.
    const QList<LookUpStatusBanner*> banners = page->findChildren<LookUpStatusBanner*>();
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.front()->isVisible());
    EXPECT_TRUE(banners.front()->textLabel()->text().startsWith(
        QStringLiteral("Metadata lookups are off — The hosted metadata service address is not set.")));
    auto* footer = page->findChild<QLabel*>(QStringLiteral("tv-footer"));
    // The only episode is stored as "Unknown"; without a matched show there is nothing to credit.
    EXPECT_FALSE(footer->isVisible());

    // The address set elsewhere while the page was away; a match arrives.
    page->hide();
    settings->setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("https://metadata.example"));
    addEpisode(QStringLiteral("Night Ferry"), 1, 1, QStringLiteral("Matched"));
    page->show();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    // The banner was found while the lookups were off and the same widget is checked again: it
    // must be hidden after the page returns, though the setting changed while the page was hidden.
    EXPECT_FALSE(banners.front()->isVisible());
    // Given a wait of its own because the counts reaching their text does not prove that the
    // footer has been updated too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return footer->isVisible(); }, 5000));
}

TEST_F(TvShowsPageTest, AListingBuiltAgainLeavesTheKeyboardWhereTheUserTookItFromThePage) {
    const LibraryEpisode episode = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    // Made a child of the window and not of the page, so focus on it counts as having left the
    // page.
    auto* navigation = new QLineEdit(window.get());  // the shell's navigation beside the page
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    QListView* cards = view("tv-shows-cards");
    // Without this wait the page's first grab of the keyboard could come after the moves below and
    // look like one caused by the rebuilt listing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->hasFocus(); }, 5000)) << "the page takes the keyboard once up";
    // Back along the focus chain, as Shift+Tab goes: the page itself, then the navigation.
    page->setFocus(Qt::BacktabFocusReason);
    // The steps are made by hand with the backtab reason; the focus has then left the page by the
    // user's choice, which a new listing has to respect.
    navigation->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(navigation->hasFocus());

    // Work in the background flags the episode, and the listing is built again.
    page->state().setAttentionPaths({episode.filePath}, {});
    // Runs what is already posted, so a focus change that the new listing had deferred would show
    // up before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigation->hasFocus()) << "the keyboard went to "
                                        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(TvShowsPageTest, CtrlFReachesTheSearchWhichNarrowsTheShowsAfterTheTypingPause) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    addEpisode(QStringLiteral("Night Ferry"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("tv-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search shows..."));
    // Focus starts on the page itself, so the search field can have it afterwards only because of
    // Ctrl+F.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    // Typed in capitals to show that case does not matter: "FERRY" finds "Night Ferry".
    QTest::keyClicks(search, QStringLiteral("FERRY"));
    // Checked straight after the last key, before the pause has run out, so the list must still be
    // whole. Afterwards the first number drops to 1 while the second stays at 2, since it counts
    // the shows in the library and not the hits.
    EXPECT_EQ(counts(), QStringLiteral("Showing 2 of 2 shows"));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 2 shows")));
    EXPECT_EQ(page->shows().keyAt(0), QStringLiteral("Night Ferry"));
}

TEST_F(TvShowsPageTest, QuestionMarkOpensTheKeyboardReferenceAtTheTvShowsSection) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    // The key press is sent to the page, and the focus is taken off any child that would receive a
    // question mark as typing.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Question);
    vlx::ShortcutReferenceDialog* reference = nullptr;
    // The condition also assigns the pointer, so once the wait succeeds the dialog is ready to use
    // below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (reference = page->findChild<vlx::ShortcutReferenceDialog*>()) != nullptr; }, 5000));
    QStringList titles;
    for (const vlx::KeyboardShortcutSection& section : reference->sections()) titles << section.title;
    // The application's one table, the page's section moved to the top.
    ASSERT_EQ(titles.size(), qsizetype(vlx::applicationShortcutSections().size()));
    // Together with the equal size above, the first three titles show that the page's section was
    // moved and not added a second time: the others follow after it.
    EXPECT_EQ(titles.mid(0, 3), (QStringList{QStringLiteral("Corvanta — TV Shows"), QStringLiteral("Switching Yard"),
                                             QStringLiteral("Corvanta — Movies")}));
    QStringList tvKeys;
    for (const vlx::KeyboardShortcut& shortcut : reference->sections().front().shortcuts) tvKeys << shortcut.keys;
    EXPECT_EQ(tvKeys, (QStringList{QStringLiteral("Ctrl+F"), QStringLiteral("Escape")}));
}

// Switches there and back, checking both the current widget and the right-click hint, which
// belongs to the cards alone.
TEST_F(TvShowsPageTest, TheViewButtonsSwitchBetweenCardsAndDetailedRows) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    EXPECT_EQ(shownContent(), view("tv-shows-cards"));
    auto* hint = page->findChild<RightClickHint*>();
    EXPECT_TRUE(hint->isVisible());
    // The buttons are found by their exact text, so a changed caption would give null here.
    buttonNamed(page, QStringLiteral("List"))->click();
    EXPECT_EQ(shownContent(), view("tv-shows-list"));
    EXPECT_FALSE(hint->isVisible());
    buttonNamed(page, QStringLiteral("Cards"))->click();
    EXPECT_EQ(shownContent(), view("tv-shows-cards"));
}

// Goes from one selected show, where merging is refused, to three with one of them hidden, and
// then to a fresh selection of two. Only the merge callback is supplied, so the other actions show
// how a missing one is explained.
TEST_F(TvShowsPageTest, SelectionBarOffersMergeForTwoShowsAndSaysWhyTheOtherActionsAreMissing) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    addEpisode(QStringLiteral("Night Ferry"), 1, 1);
    addEpisode(QStringLiteral("Quiet Coast"), 1, 1);
    addEpisode(QStringLiteral("Quiet Coast"), 1, 2);
    QStringList merged;
    std::vector<qsizetype> mergedEpisodes;
    TvShowsPageParts parts;
    // Records the key and the number of episodes of each show in step, so both lists can be
    // compared by position.
    parts.mergeShows = [&](QWidget*, std::vector<ShowToMerge> shows, std::function<void()> onMerged) {
        for (const ShowToMerge& show : shows) {
            merged << show.key;
            mergedEpisodes.push_back(static_cast<qsizetype>(show.episodeIds.size()));
        }
        // Reports the merge as done; the check for an empty selection below depends on this call
        // having been made.
        onMerged();
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 3 of 3 shows")));

    page->state().toggleShowSelected(QStringLiteral("Night Ferry"));
    QAbstractButton* merge = barAction(QStringLiteral("tv-merge-shows"));
    ASSERT_NE(merge, nullptr);
    // One selected show is not enough: the action stays in the bar but is disabled, and its
    // tooltip states the condition.
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_EQ(merge->toolTip(), QStringLiteral("Select two or more shows to merge them"));
    EXPECT_EQ(barAction(QStringLiteral("tv-fix-match"))->toolTip(),
              QStringLiteral("Match this show to a different series, or say it is not a show. — Not part of this "
                             "build yet"));

    // A selected show that the search hides is merged too.
    page->state().toggleShowSelected(QStringLiteral("Quiet Coast"));
    page->state().setSearchText(QStringLiteral("h"));
    // The letter "h" is in "Harbour Lights" and in "Night Ferry" but not in "Quiet Coast", so the
    // count falls to 2 of 3 while the hidden show stays selected.
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 3 shows")));
    // Adds the visible shows to the selection without dropping the hidden one: Harbour Lights
    // joins Night Ferry and Quiet Coast, which makes three.
    page->state().pressSelectAllVisible();
    // Fetched again instead of reusing the earlier pointer, because the selection has changed and
    // the bar may have made its buttons anew.
    merge = barAction(QStringLiteral("tv-merge-shows"));
    EXPECT_TRUE(merge->isEnabled());
    merge->click();
    // The order is by name and not by time of selection: Night Ferry was selected first but comes
    // second.
    EXPECT_EQ(merged,
              (QStringList{QStringLiteral("Harbour Lights"), QStringLiteral("Night Ferry"), QStringLiteral("Quiet Coast")}));
    EXPECT_EQ(mergedEpisodes, (std::vector<qsizetype>{1, 1, 2}));
    EXPECT_TRUE(page->state().selectedShows().isEmpty());
    // The merge emptied the selection and the search is still on, so this selects the two visible
    // shows, the number that the last tooltip check expects.
    page->state().pressSelectAllVisible();
    for (const char* key : {"tv-send-to-switching-yard", "tv-organise", "tv-fix-match"}) {
        QAbstractButton* action = barAction(QString::fromLatin1(key));
        ASSERT_NE(action, nullptr) << key;
        EXPECT_FALSE(action->isEnabled()) << key;
        EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral(" — Not part of this build yet"))) << key;
    }
    EXPECT_TRUE(barAction(QStringLiteral("tv-fix-match"))
                    ->toolTip()
                    .startsWith(QStringLiteral("Go through the 2 selected shows one at a time.")));
}

// Covers two ways to the same callback. The bar sends the files of every selected show and clears
// the selection; a card's menu sends that one show's files and must not touch the selection.
TEST_F(TvShowsPageTest, SendToSwitchingYardHandsOverTheEpisodesOfEverySelectedShowAndClearsTheSelection) {
    const LibraryEpisode first = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Harbour Lights"), 1, 2);
    const LibraryEpisode ferry = addEpisode(QStringLiteral("Night Ferry"), 2, 1);
    const LibraryEpisode coast = addEpisode(QStringLiteral("Quiet Coast"), 1, 1);
    QWidget* sentFrom = nullptr;
    QStringList sent;
    TvShowsPageParts parts;
    parts.sendToSwitchingYard = [&](QWidget* from, QStringList paths) {
        sentFrom = from;
        sent = paths;
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 3 of 3 shows")));

    // Here all three shows are selected before the search is set, so one of them becomes hidden
    // only afterwards.
    page->state().pressSelectAllVisible();
    // "Quiet Coast" stays selected but the search hides it.
    page->state().setSearchText(QStringLiteral("h"));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 3 shows")));
    QAbstractButton* send = barAction(QStringLiteral("tv-send-to-switching-yard"));
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Look these up and rebuild their names in one pass. This is the right "
                                              "screen for files VLX never understood."));
    send->click();

    EXPECT_EQ(sentFrom, page);
    // Both lists are sorted before the comparison, so the test asks for the right set of files and
    // not for an order.
    sent.sort();
    QStringList expected{first.filePath, second.filePath, ferry.filePath, coast.filePath};
    expected.sort();
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(page->state().selectedShows().isEmpty());

    // "Rename all episodes" on a card sends that show's files and leaves the selection alone.
    sent.clear();
    page->state().toggleShowSelected(QStringLiteral("Night Ferry"));
    // The search for "h" still applies and the list is in name order, so row 0 is Harbour Lights,
    // which is not the selected show.
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Rename all episodes")) action->trigger();
    }
    // Emptied above, so any content now must come from the menu entry and not from the earlier
    // click on the bar.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty(); }, 5000));
    sent.sort();
    QStringList harbour{first.filePath, second.filePath};
    harbour.sort();
    EXPECT_EQ(sent, harbour);
    EXPECT_EQ(page->state().selectedShows(), QSet<QString>{QStringLiteral("Night Ferry")});
}

// Unlike sending to the Switching Yard, organising leaves the selection as it was, both shows
// included.
TEST_F(TvShowsPageTest, OrganizeHandsOverEveryEpisodeOfTheSelectedShowsAndKeepsTheSelection) {
    const LibraryEpisode first = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Harbour Lights"), 1, 2);
    const LibraryEpisode ferry = addEpisode(QStringLiteral("Night Ferry"), 2, 1);
    QStringList handed;
    TvShowsPageParts parts;
    parts.organise = [&](QWidget*, std::vector<LibraryEpisode> episodes) {
        // Each call replaces the earlier result, so what is compared is the latest hand-over
        // alone, sorted for the comparison.
        handed.clear();
        for (const LibraryEpisode& episode : episodes) handed << episode.filePath;
        handed.sort();
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    QStringList harbour{first.filePath, second.filePath};
    harbour.sort();

    page->state().toggleShowSelected(QStringLiteral("Harbour Lights"));
    // A selected show the search hides is organised too.
    page->state().toggleShowSelected(QStringLiteral("Night Ferry"));
    page->state().setSearchText(QStringLiteral("harbour"));
    // Only Harbour Lights matches the search, yet the click below has to deliver three files, with
    // Night Ferry's single episode among them.
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 2 shows")));
    QAbstractButton* organise = barAction(QStringLiteral("tv-organise"));
    ASSERT_NE(organise, nullptr);
    ASSERT_TRUE(organise->isEnabled());
    organise->click();
    QStringList both = harbour;
    both << ferry.filePath;
    both.sort();
    EXPECT_EQ(handed, both);
    EXPECT_EQ(page->state().selectedShows(),
              (QSet<QString>{QStringLiteral("Harbour Lights"), QStringLiteral("Night Ferry")}));

    handed.clear();
    // With the search still on, row 0 is the only card. Its menu must hand over two files although
    // two shows with three files are selected.
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Organize…")) action->trigger();
    }
    // Waits for the exact list and not just for any content, so a hand-over of the whole selection
    // would time out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed == harbour; }, 5000));
}

TEST_F(TvShowsPageTest, CardMenuOpensTheFolderAndOffersTheRestDisabledWithTheReason) {
    const LibraryEpisode episode = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    // Opened without any callbacks, so the three entries that need one carry the reason in their
    // text. Opening the folder and removing the series work without them.
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    const QString reason = QStringLiteral(" — Not part of this build yet");
    EXPECT_EQ(entries(menu),
              (QStringList{QStringLiteral("Open folder"), QStringLiteral("Fix match…") + reason,
                           QStringLiteral("Rename all episodes") + reason, QStringLiteral("Organize…") + reason,
                           QStringLiteral("-"), QStringLiteral("Remove or delete series…")}));
    menu->actions().first()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager->shown.isEmpty(); }, 5000));
    // The file manager is handed the path of the episode's file and not that of the folder.
    EXPECT_EQ(fileManager->shown.first(), episode.filePath);
}

TEST_F(TvShowsPageTest, AMatchedShowsCardMenuOffersNameWithItsReason) {
    LibraryEpisode episode = addEpisode(QStringLiteral("Harbour Lights"), 1, 1, QStringLiteral("Matched"));
    // addEpisode sets the status but no series id, so the id is added and the row saved a second
    // time.
    episode.seriesTvdbId = 81189;
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    const QStringList texts = entries(menu);
    ASSERT_GE(texts.size(), 3);
    // Position 2 follows "Open folder" and "Fix match…". For a show without a match that place is
    // taken by "Rename all episodes", as the test before this one shows.
    EXPECT_EQ(texts[2], QStringLiteral("Name… — Not part of this build yet"));
}

TEST_F(TvShowsPageTest, AShowWhoseChosenNameBelongsToAnotherShowSaysTheServicesNameIsUsed) {
    // Two matched shows with different series ids are needed, since the clash is between a name
    // chosen for one and the name of the other.
    for (const auto& [show, tvdb] :
         {std::pair{QStringLiteral("Harbour Lights"), 81189}, std::pair{QStringLiteral("Quiet Marsh"), 72001}}) {
        LibraryEpisode episode = addEpisode(show, 1, 1, QStringLiteral("Matched"));
        episode.seriesTvdbId = tvdb;
        ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    }
    // The chosen name is tied to series 81189, Harbour Lights, but reads "Quiet Marsh", which the
    // second show already bears.
    ASSERT_TRUE(addChosenNameRow(*database, QStringLiteral("show"), 81189, std::nullopt, QStringLiteral("Quiet Marsh"),
                                 QDateTime::currentDateTimeUtc()));
    TvShowsPageParts parts;
    // The note is part of the show page's own views, so these are supplied here; only the database
    // and the background runner are filled in, the other services keep their defaults.
    parts.openViews = [this](QWidget* parent, TvShowsPageState& state) {
        ShowPageServices services;
        services.database = database;
        services.runInBackground = background.runner();
        const ShowPageParts views = createShowPageParts(parent, state, services);
        return TvShowsOpenViews{views.showPage, views.details};
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    page->state().openShow(QStringLiteral("Harbour Lights"));
    QLabel* note = nullptr;
    // The label is first awaited and then, separately, its visibility, because it can exist before
    // the page has found out about the clash.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (note = page->findChild<QLabel*>(QStringLiteral("show-name-clash"))) != nullptr; }, 5000));
    // Visibility is asked relative to the page, so the answer does not depend on whether the page
    // itself is on screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->isVisibleTo(page); }, 5000));
    EXPECT_EQ(note->text(), QStringLiteral("This name now matches another show, so the service's name is used. "
                                           "Choose another with Name…"));
    page->state().openShow(QStringLiteral("Quiet Marsh"));
    // The same label is asked again after the switch. Quiet Marsh has no chosen name, so a note
    // left over from the previous show would be wrong.
    EXPECT_FALSE(note->isVisibleTo(page));
}

TEST_F(TvShowsPageTest, OpenFolderOfAShowWhoseFolderWentSaysSo) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    // The folder goes but the row stays, so the page still lists the show and meets the loss only
    // when asked to open it.
    ASSERT_TRUE(QDir(library() + QStringLiteral("/Harbour Lights")).removeRecursively());
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    menu->actions().first()->trigger();
    EXPECT_TRUE(waitForNotice(QStringLiteral("Folder no longer exists")));
    EXPECT_TRUE(fileManager->shown.isEmpty());
    // The failed attempt leaves the library alone: the show remains listed.
    EXPECT_EQ(counts(), QStringLiteral("Showing 1 of 1 shows"));
}

TEST_F(TvShowsPageTest, RemovingASeriesTakesEveryEpisodeOutOfTheLibraryAndKeepsTheFiles) {
    LibraryEpisode first = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    // Only the season 1 episode gets a resolution, which lets the filter tell the two seasons of
    // the same show apart.
    first.resolution = QStringLiteral("720p");
    ASSERT_TRUE(saveLibraryEpisode(*database, first));
    addEpisode(QStringLiteral("Harbour Lights"), 2, 1);
    addEpisode(QStringLiteral("Night Ferry"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    // The filter hides the second season; the series leaves the library whole all the same.
    page->state().chooseFilter(QStringLiteral("resolution"), QStringLiteral("720p"));
    // Night Ferry has no 720p episode and drops out; Harbour Lights stays because one of its two
    // episodes fits.
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 2 shows")));
    auto* remover = page->findChild<LibraryEntryRemover*>();
    ASSERT_NE(remover, nullptr);
    // Connected before the entry is triggered, since the answer has to be in place when the
    // question appears. It presses the button that removes from the library, not the one that
    // deletes files.
    QObject::connect(remover, &LibraryEntryRemover::questionShown, remover,
                     [](RemoveOrDeleteDialog* question) { question->removeButton()->click(); });
    QMenu* menu = cardMenu(0);
    ASSERT_NE(menu, nullptr);
    QAction* remove = menu->actions().last();
    EXPECT_EQ(remove->text(), QStringLiteral("Remove or delete series…"));
    remove->trigger();
    // One show is left in the library, but the 720p filter still hides it, hence 0 of 1.
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 0 of 1 shows")));
    // The rows are counted in the database itself, because the page's filter would hide a
    // forgotten season 2 episode.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Harbour Lights'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 1);
    EXPECT_TRUE(QFileInfo::exists(first.filePath));
}

TEST_F(TvShowsPageTest, ACardClickOpensTheShowAndEscapeComesBack) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    CardGrid* grid = page->findChild<CardGrid*>(QStringLiteral("tv-shows-cards"));
    const QModelIndex card = grid->model()->index(0, 0);
    // The delegate works out its regions from the rectangle and widget of a style option, so one
    // is filled in as for painting the card. This gives the place of the title, whatever the
    // card's size.
    QStyleOptionViewItem option;
    option.rect = grid->visualRect(card);
    option.widget = grid;
    const ShowCardRegions regions = static_cast<ShowCardDelegate*>(grid->gridDelegate())->regions(option, card);
    // The title is aimed at because other parts of a card can have a meaning of their own when
    // clicked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, regions.title.center().toPoint());
    EXPECT_EQ(page->state().currentView(), TvPageView::showPage);
    EXPECT_NE(buttonNamed(page, QStringLiteral("Back to shows")), nullptr);
    // Puts the keyboard on the page, so Escape is handled there and not by a child.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(page->state().currentView(), TvPageView::list);
    EXPECT_EQ(shownContent(), view("tv-shows-cards"));
}

TEST_F(TvShowsPageTest, ANewListOfShowsKeepsTheShowTheKeyboardIsOnSoReturnStillOpensIt) {
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    addEpisode(QStringLiteral("Night Ferry"), 1, 1);
    open();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    QListView* grid = view("tv-shows-cards");
    // Row 1 is chosen on purpose: a list that fell back to its first row after the reset would end
    // on Harbour Lights and fail.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    ASSERT_EQ(page->shows().keyAt(grid->currentIndex().row()), QStringLiteral("Night Ferry"));

    // Another episode of the show changes its facts: the list is made anew.
    QSignalSpy resets(&page->shows(), &QAbstractItemModel::modelReset);
    addEpisode(QStringLiteral("Night Ferry"), 1, 2);
    // The counts stay at "2 of 2" when a show gains an episode, so the model's reset is the thing
    // to wait for. Such a reset makes a view lose its current index, which the page therefore has
    // to set again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resets.count() > 0; }, 10000));
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(page->shows().keyAt(grid->currentIndex().row()), QStringLiteral("Night Ferry"));
    // Emits the signal a list view sends when an item is activated, as with Return; the restored
    // index must lead to the show page.
    Q_EMIT grid->activated(grid->currentIndex());
    EXPECT_EQ(page->state().currentView(), TvPageView::showPage);
}

TEST_F(TvShowsPageTest, ScanWithoutATvRootSaysWhereToAddOne) {
    open();
    QAbstractButton* scan = buttonNamed(page, QStringLiteral("Scan"));
    ASSERT_NE(scan, nullptr);
    scan->click();
    EXPECT_TRUE(waitForNotice(QStringLiteral("No TV or Mixed library root to scan")));
    // After the refusal the button has to be there for another try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scan->isVisible(); }, 5000));
}

TEST_F(TvShowsPageTest, ScanAddsTheShowsOfTheTvRoots) {
    // Only the file is put in place, with no row for it, so the show can enter the list through
    // the scan alone.
    put(QStringLiteral("tv/Harbour Lights/Season 1/Harbour Lights S01E01.mkv"));
    LibraryRoot root;
    root.path = library() + QStringLiteral("/tv");
    // The root has to be of a type that holds TV shows, or the scan would have nothing to go
    // through, as in the test before.
    root.type = StoredRootKind::fromText(QStringLiteral("TV"));
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    open();
    // The file and its root are there already, but the list stays empty until Scan is pressed.
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 0 of 0 shows")));
    buttonNamed(page, QStringLiteral("Scan"))->click();
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Scan complete: 1 new item found")));
}

TEST_F(TvShowsPageTest, FooterLinkOpensTheMetadataSiteAndPostersNeedOnlineMode) {
    // Set before the page opens, so the banner and the buttons start out in the offline state.
    settings->setBool(QStringLiteral("use_online_mode"), false);
    open();
    // The signal is sent straight from the label, because without matched shows the footer is
    // hidden and cannot be clicked. It carries a name and not an address; the page's opener
    // records the address that results.
    Q_EMIT page->findChild<QLabel*>(QStringLiteral("tv-footer"))->linkActivated(QStringLiteral("TheTVDB"));
    EXPECT_EQ(openedUrls, (QList<QUrl>{QUrl(QStringLiteral("https://thetvdb.com"))}));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("tv-footer"))
                    ->text()
                    .startsWith(QStringLiteral("Metadata provided by ")));

    // The banner says look-ups are off; pressing the poster control warns
    // what it needs, and nothing starts.
    const QList<LookUpStatusBanner*> banners = page->findChildren<LookUpStatusBanner*>();
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.front()->isVisible());
    EXPECT_TRUE(banners.front()->textLabel()->text().contains(QStringLiteral("Online mode is off")));
    QAbstractButton* posters = buttonNamed(page, QStringLiteral("Find posters"));
    ASSERT_NE(posters, nullptr);
    EXPECT_EQ(posters->toolTip(),
              QStringLiteral("Match un-postered shows to metadata and fetch posters (needs online mode)."));
    QTest::mouseClick(posters, Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Turn on online mode to fetch posters.")));
    // The latest notice is the one just awaited; it has to be a warning, since the press was
    // refused and not carried out.
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Warning);
    EXPECT_FALSE(identify->isRunning());
    auto* fetch = page->findChild<QPushButton*>(QStringLiteral("fetch-missing-button"));
    ASSERT_NE(fetch, nullptr);
    EXPECT_FALSE(fetch->isEnabled());
}

TEST_F(TvShowsPageTest, FindPostersStartsTheRunAndWhileItRunsStopsIt) {
    settings->setBool(QStringLiteral("use_online_mode"), true);
    settings->setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("https://metadata.example"));
    // A run whose look-ups go on until it is asked to stop (at most 10 s).
    LibraryIdentifyPhases phases;
    // Stands in for the look-ups so the run lasts until it is told to stop. It polls every 5 ms,
    // and the limit of 10 s ends the run even if the stop never arrives, so a failing test does
    // not hang.
    phases.shows = [](IdentifyRun& run) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!run.stopRequested() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // Replaces the fixture's run before open, which passes it to the page by reference; a later
    // swap would leave the page with a destroyed object.
    identify = std::make_unique<LibraryIdentify>(LibraryIdentifyServices{*settings, gate, *database, {}, nullptr},
                                                 std::move(phases));
    open();
    QAbstractButton* posters = buttonNamed(page, QStringLiteral("Find posters"));
    ASSERT_NE(posters, nullptr);
    posters->click();
    // The changed caption is the sign that the run has started; a second click before that might
    // not be taken as a stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return posters->text() == QStringLiteral("Stop finding posters"); }, 10000));
    EXPECT_EQ(posters->toolTip(), QStringLiteral("Identifying is running. Click to stop."));
    posters->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posters->text() == QStringLiteral("Find posters"); }, 10000));
    // Waited for separately, as the caption alone does not prove that the run has ended. Nothing
    // may be left running when the fixture takes the services down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !identify->isRunning(); }, 10000));
}

TEST_F(TvShowsPageTest, AnEpisodeListGroupedLateNeverReplacesANewerOne) {
    // The page's background work waits here until the test runs it, in the order it chooses.
    std::vector<std::function<void(std::stop_token)>> queued;
    // The page is built here and not through open, because the background runner is replaced by
    // one that only stores the work. It is kept in the fixture's member, so TearDown still deletes
    // it.
    page = new TvShowsPage(
        TvShowsPageServices{{database,
                             scanner->scanner(),
                             *identify,
                             *settings,
                             [&](std::function<void(std::stop_token)> work) { queued.push_back(std::move(work)); },
                             nullptr,
                             &gate},
                            nullptr,
                            fileManager,
                            {},
                            removal});
    show(page);
    const auto waitForQueued = [&](size_t count) {
        return QTest::qWaitFor([&] { return queued.size() >= count; }, 10000);
    };
    // One piece of work comes from opening the page and one from each added episode. Waiting after
    // every step keeps them apart, so that index 0 is the oldest request and index 2 the newest.
    ASSERT_TRUE(waitForQueued(1));
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    ASSERT_TRUE(waitForQueued(2));
    addEpisode(QStringLiteral("Night Ferry"), 1, 1);
    ASSERT_TRUE(waitForQueued(3));

    // The newest list is grouped first; the two older ones come back after it.
    queued[2](std::stop_token());
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 2 of 2 shows")));
    // A default stop token never reports a stop, so the two late pieces run to their end. The page
    // itself has to recognise their results as outdated.
    queued[1](std::stop_token());
    queued[0](std::stop_token());
    // Created after the newest result was shown and before the posted ones are flushed, so it
    // would count deliveries of the late lists alone.
    QSignalSpy delivered(page, &TvShowsPage::groupingDelivered);
    // The results of the late ones are posted like any other; after them the list still holds both shows.
    ASSERT_TRUE(flushDeferredWork());
    // No delivery and an unchanged count together show that the late results were dropped, not
    // shown briefly and then corrected.
    EXPECT_EQ(delivered.size(), 0);
    EXPECT_EQ(counts(), QStringLiteral("Showing 2 of 2 shows"));
}

}  // namespace
}  // namespace vlx::test
