// A film's right-click menu, built offscreen for films in different states:
// its entries, which can be chosen, the "Copy" values and adding the film to
// a playlist of a real library from the menu.
#include "app/browse/ui/movies/film_context_menu.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/db/queries/feature_queries.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/selectable_text.h"
#include "tests/browse_ui/menu_entries.h"

#include <QApplication>
#include <QLabel>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;



// Holds one matched film and a menu context that the tests adjust before they call
// filmContextMenu. A test that changes either one builds a new menu to see the effect.
class FilmContextMenuTest : public ScreenPiecesTest {
protected:
    // The base setup runs first, since the page is shown and the background runner is taken
    // through the base class.
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        show(page);
        FileActionEnvironment environment;
        environment.runInBackground = background.runner();
        context.dispatcher = new FileActionDispatcher(page, environment);
        context.displayTitle = QStringLiteral("Heat");
        movie.id = 5;
        movie.filePath = QStringLiteral("/films/Heat (1995)/Heat.mkv");
        movie.fileName = QStringLiteral("Heat.mkv");
        movie.title = QStringLiteral("Heat");
        // The "Name…" entry depends on this status; a test below changes it and the entry
        // disappears.
        movie.matchStatus = QStringLiteral("Matched");
        movie.tmdbId = 949;
    }

    QWidget* page = nullptr;
    FilmMenuContext context;
    LibraryMovie movie;
};

TEST_F(FilmContextMenuTest, MissingFilmListsEveryActionWithItsReason) {
    movie.isMissing = true;
    QMenu* menu = filmContextMenu(page, movie, context);
    // Compares the whole menu in order, with "—" standing for a separator, so an added, moved or
    // reworded entry fails here. The context has no callbacks yet, which is why entries such as
    // "Name…" and "Add to playlist" carry the "Not part of this build yet" reason.
    EXPECT_EQ(
        menuLabels(menu, QStringLiteral("—")),
        (QStringList{u"Play — the file is missing"_s, u"Open folder — the file is missing"_s,
                     u"Rename — Not part of this build yet"_s, u"Subtitles — the file is missing"_s,
                     u"Shrink & Convert — the file is missing"_s, u"Tracks — no track list has been read yet"_s,
                     u"Fix match — Not part of this build yet"_s, u"Add to playlist — Not part of this build yet"_s,
                     u"Remove or delete… — Not part of this build yet"_s, u"—"_s,
                     u"Name… — Not part of this build yet"_s, u"Organize… — Not part of this build yet"_s, u"Copy"_s,
                     u"This is a TV episode — Not part of this build yet"_s,
                     u"Reclassify whole show as TV — Not part of this build yet"_s}));
    // The lookup text includes the reason, because the reason is part of the entry's visible
    // label.
    EXPECT_FALSE(entryNamed(menu, u"Play — the file is missing"_s)->isEnabled());
    EXPECT_FALSE(entryNamed(menu, u"Open folder — the file is missing"_s)->isEnabled());
    // The subtitles submenu still opens, its own entries saying what they can do.
    QMenu* subtitles = entryNamed(menu, u"Subtitles — the file is missing"_s)->menu();
    // The submenu's labels are read below, so a missing submenu has to end the test.
    ASSERT_NE(subtitles, nullptr);
    EXPECT_TRUE(entryNamed(menu, u"Subtitles — the file is missing"_s)->isEnabled());
    EXPECT_EQ(menuLabels(subtitles, QStringLiteral("—")),
              (QStringList{u"Generate with AI… — Not part of this build yet"_s, u"View & align — no subtitle file"_s,
                           u"Open Subtitle Manager — Not part of this build yet"_s}));
}

TEST_F(FilmContextMenuTest, SelectedTextOnTheScreenComesFirstAndIsCopiedFromTheMenu) {
    auto* label = new QLabel(QStringLiteral("Lieutenant Hanna"));
    auto* area = new SelectableTextArea(label);
    window->layout()->addWidget(area);
    // The double click is aimed by the label's geometry, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    // A double click selects the word under it. Three pixels in from the left edge at mid height
    // falls on the first word, so "Lieutenant" is selected and "Hanna" is not.
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier,
                       QPoint(label->contentsRect().left() + 3, label->contentsRect().center().y()));
    QCoreApplication::processEvents();
    // The extra menu entry depends on this selection, so there is no point in going on without it.
    ASSERT_EQ(label->selectedText(), QStringLiteral("Lieutenant"));

    QMenu* menu = filmContextMenu(page, movie, context);
    // Guards the access to entries 0 to 2 that follows.
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Copy selected text"_s);
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    // The usual first entry moves to third place, behind the copy entry and its separator.
    EXPECT_TRUE(menu->actions().at(2)->text().startsWith(u"Play"_s));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Lieutenant"_s);
}

TEST_F(FilmContextMenuTest, DuplicatesAndNamingEntriesFollowTheFilm) {
    QMenu* plain = filmContextMenu(page, movie, context);
    // Without duplicate copies the entry is left out altogether, not listed with a reason as other
    // unavailable entries are.
    EXPECT_EQ(entryNamed(plain, u"Show in Duplicates — Not part of this build yet"_s), nullptr);
    // Nine entries, from "Play" to "Remove or delete…", fill indexes 0 to 8, so the separator is
    // at 9. With duplicates the new entry takes index 9 and the separator moves to 10.
    EXPECT_EQ(menuLabels(plain, QStringLiteral("—"))[9], u"—"_s);

    context.duplicateCopies = 2;
    bool shown = false;
    // This callback and the one below capture locals by reference, so their menu entries may be
    // triggered only while the test is running.
    context.onShowInDuplicates = [&] { shown = true; };
    // An optional tells a callback that never ran from one that ran with an empty name.
    std::optional<MovieNamingTarget> named;
    context.onName = [&](const MovieNamingTarget& target) { named = target; };
    QMenu* duplicate = filmContextMenu(page, movie, context);
    EXPECT_EQ(menuLabels(duplicate, QStringLiteral("—"))[9], u"Show in Duplicates"_s);
    EXPECT_EQ(menuLabels(duplicate, QStringLiteral("—"))[10], u"—"_s);
    entryNamed(duplicate, u"Show in Duplicates"_s)->trigger();
    entryNamed(duplicate, u"Name…"_s)->trigger();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->name, u"Heat"_s);

    movie.matchStatus = QStringLiteral("Unmatched");
    QMenu* unmatched = filmContextMenu(page, movie, context);
    // onName is still set here, so the entry is gone because of the match status and not for want
    // of a callback.
    EXPECT_EQ(entryNamed(unmatched, u"Name…"_s), nullptr);
}

TEST_F(FilmContextMenuTest, CopyPutsTheValueOnTheClipboardAndSaysWhatWasCopied) {
    QMenu* copy = entryNamed(filmContextMenu(page, movie, context), u"Copy"_s)->menu();
    ASSERT_NE(copy, nullptr);
    // The id is part of the label, but triggering that entry copies the bare number 949.
    EXPECT_EQ(menuLabels(copy, QStringLiteral("—")), (QStringList{u"Title"_s, u"Filename"_s, u"Full path"_s, u"TMDB ID (949)"_s}));
    entryNamed(copy, u"Full path"_s)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"/films/Heat (1995)/Heat.mkv"_s);
    // Each copy is confirmed by a notice naming the kind of value, not the value itself.
    EXPECT_NE(waitForNotice(QStringLiteral("Copied full path")), nullptr);
    entryNamed(copy, u"TMDB ID (949)"_s)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"949"_s);
    EXPECT_NE(waitForNotice(QStringLiteral("Copied TMDB ID")), nullptr);
}

TEST_F(FilmContextMenuTest, AddToPlaylistFromTheMenuAppendsTheFilmToThePickedPlaylist) {
    Playlist sunday;
    sunday.name = QStringLiteral("Sunday");
    // The test sets only the name; sunday.id is used at the end to read the stored playlist back.
    ASSERT_TRUE(savePlaylist(*database(), sunday).has_value());
    auto* playlists = new PlaylistAdder(page, database(), background.runner(), clock);
    // Connected before the menu entry is triggered, so that the picker's signal cannot be missed.
    QSignalSpy pickers(playlists, &PlaylistAdder::pickerShown);
    // The callbacks are built from this film and title, which is where the id 5 and "Heat" in the
    // stored item come from.
    context.callbacks = filmFileActionCallbacks(movie, context.displayTitle, playlists, nullptr);

    entryNamed(filmContextMenu(page, movie, context), u"Add to playlist"_s)->trigger();
    // The picker does not have to be there as soon as trigger() returns, so the test keeps the
    // event loop running for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers.isEmpty(); }, 10000));
    auto* picker = pickers[0][0].value<PlaylistPickerDialog*>();
    QListWidget* list = picker->list();
    ASSERT_EQ(list->count(), 1);
    // One list item holds both lines: the playlist's name and its item count, which is 0 before
    // the click.
    EXPECT_EQ(list->item(0)->text(), u"Sunday\n0 items"_s);
    // visualItemRect is in viewport coordinates, so the click goes to the list's viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());

    // Awaited before the library is read, because the notice reports that the film has been added.
    NoticeBar* added = waitForNotice(QStringLiteral("Added to \"Sunday\""));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->severity(), NoticeSeverity::Success);
    auto stored = database()->run([&](DbSession& session) { return playlistById(session, sunday.id); });
    // There are two layers to check: whether the query succeeded and whether it found a playlist
    // with that id.
    ASSERT_TRUE(stored && *stored);
    // Compared as exact text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ((*stored)->itemsJson, uR"([{"type":"movie","id":5,"title":"Heat"}])"_s);
    EXPECT_EQ((*stored)->itemCount, 1);
}

}  // namespace
}  // namespace vlx::test
