// An episode's right-click menu, built offscreen: its file actions, the
// entries this build cannot carry out with their reason, and the Copy
// submenu putting each value on the clipboard with its confirmation.
#include "app/browse/ui/tvshows/episode_context_menu.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/tvshows/show_card_menu.h"
#include "tests/browse_ui/show_page_fixture.h"

#include "app/ui_kit/basic_controls.h"
#include "tests/browse_ui/menu_entries.h"
#include "tests/support/selected_text_on_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;



// Builds the right-click menus of an episode and of a show, then drives them by triggering entries
// and clicking a row. The first two tests call the menu builders directly and delete the returned
// menu themselves; the last goes the whole way, from a stored episode through the opened show page
// to the popup. What the copy entries did is read from the application's clipboard, which holds
// one text at a time, so each check comes after its own trigger and before the next.
class EpisodeContextMenuTest : public ShowPageStateTest {};

TEST_F(EpisodeContextMenuTest, TheMenuOffersTheFileActionsAndSaysWhatThisBuildCannotDo) {
    auto* page = new QWidget;
    show(page);
    FileActionDispatcher dispatcher(page, {background.runner(), nullptr, {}, {}});
    LibraryEpisode episode = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    episode.displayPath = u"//nas/tv/Lost/Season 1/Lost.S01E01.mkv"_s;
    episode.seriesTvdbId = 81189;
    EpisodeMenuContext context;
    // Differs from the episode's show name, "Lost", so the clipboard check at the end can tell
    // which of the two was copied.
    context.showKey = u"Lost (2004)"_s;
    context.dispatcher = &dispatcher;
    // The function only has to be set: the test checks that the entry is enabled and never
    // triggers it.
    context.callbacks.onAddToPlaylist = [] {};
    QMenu* menu = episodeContextMenu(page, episode, context);

    const QStringList labels = menuLabels(menu, u"---"_s);
    const qsizetype separator = labels.indexOf(u"---"_s);
    // indexOf gives -1 when there is no separator, and the slice below would then not start at
    // one.
    ASSERT_GE(separator, 0);
    // Comparing everything from the first separator on also proves that nothing follows Copy.
    EXPECT_EQ(labels.mid(separator),
              (QStringList{u"---"_s, u"Move to another show… — Not part of this build yet"_s, u"Copy"_s}));
    EXPECT_FALSE(entryNamed(menu, u"Move to another show… — Not part of this build yet"_s)->isEnabled());
    EXPECT_TRUE(entryNamed(menu, u"Add to playlist"_s)->isEnabled());
    EXPECT_FALSE(entryNamed(menu, u"Fix match — Not part of this build yet"_s)->isEnabled());
    EXPECT_FALSE(labels.contains(u"Show in Duplicates"_s)) << "only for a file in the duplicate set";

    QMenu* copy = entryNamed(menu, u"Copy"_s)->menu();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(menuLabels(copy, u"---"_s),
              (QStringList{u"Show name"_s, u"Episode title"_s, u"Filename"_s, u"Full path"_s, u"TVDB ID (81189)"_s}));
    entryNamed(copy, u"Full path"_s)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), episode.displayPath);
    EXPECT_NE(waitForNotice(u"Copied full path"_s), nullptr);
    entryNamed(copy, u"Show name"_s)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Lost (2004)"_s) << "the show key, not the name shown";
    delete menu;
}

// A show's card menu, like the episode rows', starts with text the user
// selected elsewhere on the screen.
TEST_F(EpisodeContextMenuTest, TheShowCardMenuOffersTextSelectedOnTheScreenFirst) {
    auto* page = new QWidget;
    show(page);
    // The widget holding the selection must outlive the building of the menu, so it is kept in a
    // variable and not dropped at once.
    const std::unique_ptr<QWidget> other = selectFirstWordOnScreen(u"Lieutenant Hanna"_s);
    ASSERT_NE(other, nullptr);
    ShowCardMenuContext context;
    context.onOpenFolder = [] {};
    QMenu* menu = showCardMenu(page, context);
    // The checks below read positions 0 to 2, which must exist.
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Copy selected text"_s);
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(menu->actions().at(2)->text(), u"Open folder"_s);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Lieutenant"_s);
    delete menu;
}

TEST_F(EpisodeContextMenuTest, ARightClickOnAnEpisodeRowOpensItsMenu) {
    putEpisode(u"Lost"_s, 1, 1);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QListView* list = parts.showPage->episodeList();
    // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QMenu* menu = nullptr;
    // The cast gives null both for no popup and for one that is not a menu, so either keeps the
    // wait going; on success the lambda has already stored the menu.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000));
    EXPECT_NE(entryNamed(menu, u"Copy"_s), nullptr);
    menu->close();
}

}  // namespace
}  // namespace vlx::test
