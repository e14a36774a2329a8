// The Movies page with the parts this build draws, over a real library shown
// offscreen: cards painted by the card delegate, the check box and the
// selection bar, adding the selection to a real playlist, removing films from
// the library, the film's menu, the details page with its action bar, and the
// status line in the log.
#include "app/browse/ui/movies/movies_page_parts.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/file_action_bar.h"
#include "app/browse/ui/movies/film_card_delegate.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/film_details_page.h"
#include "app/browse/ui/movies/film_row_delegate.h"
#include "app/browse/ui/movies/genre_sections.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/remove_or_delete_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/db/queries/feature_queries.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/playlists.h"
#include "app/identify/library_identify.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "tests/browse/show_rows.h"
#include "tests/browse_ui/film_views_fixture.h"
#include "tests/browse_ui/movies_page_fixture.h"
#include "tests/catalog_ui/app_lock_answer.h"

#include "app/ui_kit/basic_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace vlx::test {
namespace {

// Messages may come from any thread.
std::mutex loggedLock;
// Guarded by loggedLock while keepLoggedLine is installed. Tests clear it before they install the
// handler, when nothing else writes to it.
QStringList loggedLines;

// Qt calls this on the thread that logs, hence the lock. It passes nothing on, so messages stay
// out of the normal log until the test puts the previous handler back.
void keepLoggedLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    const std::lock_guard lock(loggedLock);
    loggedLines << message;
}

// Opens the page with its real parts and replaces only the ways out to the rest of the application
// with callbacks a test can record. The geometry helpers ask the card delegate where it draws
// things, so tests click real positions instead of calling slots.
class MoviesPagePartsTest : public MoviesPageFixture {
protected:
    // An action whose callback is left empty is drawn but switched off, which the selection bar
    // test relies on. The order here differs from that of the services struct: fixMatch comes last
    // here but before chooseFilmName there, so keep the two apart when adding one.
    void open(std::function<void(QWidget*, QStringList)> sendToSwitchingYard = {},
              std::function<void(QWidget*, std::vector<LibraryMovie>)> organiseFilms = {},
              std::function<void(QWidget*, const LibraryMovie&)> chooseFilmName = {},
              std::function<void(QWidget*, const LibraryMovie&)> fixMatch = {}) {
        // Kept as a member because the removal service gets a reference to it. TearDown deletes
        // the page before the fixture's members are destroyed, so the reference outlives its user.
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        MoviesPartsServices services{database,
                                     background.runner(),
                                     clock,
                                     FileActionEnvironment{background.runner(), nullptr,
                                                           [](const QString&) { return false; }, {}},
                                     std::make_shared<LibraryRemoval>(database, *exclusions, clock),
                                     std::move(sendToSwitchingYard),
                                     std::move(fixMatch),
                                     std::move(chooseFilmName),
                                     std::move(organiseFilms),
                                     appLockAnswering(),
                                     fixInTurn};
        // Copied at this moment, as fixInTurn is above: a test must set both members before it
        // calls open(), or the page gets the empty functions.
        services.sendOneFileToYard = sendOneFileToYard;
        openWith(moviesPageParts(std::move(services)));
    }
    // Reads the table itself, not the page's model, so it proves what was stored. The paths are
    // sorted to make comparisons independent of row order; a failed read is reported and gives an
    // empty list.
    QStringList storedFilmPaths() const {
        const auto movies = database->run([](DbSession& session) { return allLibraryMovies(session); });
        EXPECT_TRUE(movies.has_value());
        QStringList paths;
        for (const LibraryMovie& movie : movies.value_or(std::vector<LibraryMovie>{})) paths << movie.filePath;
        paths.sort();
        return paths;
    }
    // Starts with an empty item list, "[]". The tests look the playlist up again by the id of the
    // returned object, so it is returned after the save.
    Playlist savedPlaylist(const QString& name) {
        Playlist playlist;
        playlist.name = name;
        playlist.itemsJson = QStringLiteral("[]");
        EXPECT_TRUE(savePlaylist(*database, playlist).has_value());
        return playlist;
    }
    // Two things can be missing: the outer value when the database run fails and the inner one
    // when no playlist has this id. Both give an empty string, which differs from the "[]" of a
    // playlist without items.
    QString storedItems(qint64 id) const {
        auto row = database->run([&](DbSession& session) { return playlistById(session, id); });
        return row && *row ? (**row).itemsJson : QString();
    }
    FilmCardGrid* cards() const { return page->findChild<FilmCardGrid*>(QStringLiteral("movies-cards")); }
    // Builds by hand what the view would pass to its delegate. The rectangle comes from
    // visualRect(), which is in viewport coordinates, so every region computed from it can be used
    // directly as a click position in the viewport.
    QStyleOptionViewItem cardOption(int row) const {
        QStyleOptionViewItem option;
        option.rect = cards()->visualRect(cards()->model()->index(row, 0));
        option.widget = cards();
        option.font = cards()->font();
        return option;
    }
    // Asks the same delegate that paints the card, so a changed card layout moves the click points
    // along with it.
    FilmCardRegions cardRegions(int row) const {
        return cards()->cardDelegate()->regions(cardOption(row), cards()->model()->index(row, 0));
    }
    SelectionBar* selectionBar() const { return page->findChild<SelectionBar*>(); }
    // Opens the menu of the card in `row` and chooses the entry with this text.
    void chooseFromCardMenu(int row, const QString& entry) {
        // A right click is sent as a context menu event, with the position in the viewport and the
        // same point on the screen. A failed check in here ends only this helper, not the calling
        // test, so callers still verify the outcome themselves.
        const QPoint at = cardRegions(row).poster.center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(cards()->viewport(), &event);
        QMenu* menu = nullptr;
        // The assignment inside the condition keeps the menu that was found, so it need not be
        // searched for again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = shownMenu()) != nullptr; }, 5000));
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                // Triggering a disabled action does nothing, so this reports the real cause
                // instead of a later timeout.
                ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }
    // Waits up to 5 seconds for the dialog to be visible, not merely created. After a timeout the
    // result may be null, so callers check it before they use the dialog.
    RemoveOrDeleteDialog* waitForRemoval() const {
        RemoveOrDeleteDialog* question = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (question = page->findChild<RemoveOrDeleteDialog*>()) && question->isVisible(); }, 5000));
        return question;
    }
    std::vector<LibraryEpisode> episodes() const {
        return *database->run([](DbSession& session) { return allLibraryEpisodes(session); });
    }
    // A film at a path below the library folder.
    LibraryMovie addFilmAt(const QString& relativePath) {
        LibraryMovie movie;
        movie.filePath = put(relativePath);
        // Takes the part after the last slash: "Show/Season 2/Show.S02E01.mkv" gives
        // "Show.S02E01.mkv". The title is that name with its extension, which decides the row
        // order in tests that pick a card by number.
        movie.fileName = relativePath.section(u'/', -1);
        movie.title = movie.fileName;
        movie.extension = QStringLiteral("mkv");
        EXPECT_TRUE(saveLibraryMovie(*database, movie));
        return movie;
    }
    // A popup menu is a window of its own, so it is looked for among the application's top-level
    // widgets and not under the page. Hidden menus can stay alive there, hence the visibility
    // check.
    static QMenu* shownMenu() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
        }
        return nullptr;
    }

    std::unique_ptr<ScanExclusions> exclusions;
    // Receives the file's path and then the name shown for the film. Set it before open().
    std::function<void(QWidget*, const QString&, const QString&)> sendOneFileToYard;
    // Fix match in turn as the shell gives it; empty: "Fix match…" is off.
    std::function<void(QWidget*, std::vector<FixMatchRequest>, RefreshFixRequest,
                       std::function<void(std::vector<FixMatchRequest>)>)>
        fixInTurn;
};

TEST_F(MoviesPagePartsTest, CardsArePaintedByTheCardDelegateAndTheirCheckBoxSelects) {
    addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    open();
    ASSERT_TRUE(waitForFilms(2));
    ASSERT_NE(cards(), nullptr);
    // A paint device that keeps the strings drawn on it, so the test can check the text of a card
    // without comparing pixels.
    PaintedTexts device;
    {
        QPainter painter(&device);
        // Row 0 is "Alien" although "Heat" was saved first: the cards stand in title order.
        cards()->itemDelegate()->paint(&painter, cardOption(0), cards()->model()->index(0, 0));
    }
    EXPECT_TRUE(device.texts().contains(QStringLiteral("Alien"))) << device.texts().join(u'|').toStdString();
    EXPECT_FALSE(selectionBar()->showsSelection());

    // The click goes to the viewport, because that is the widget that receives an item view's
    // mouse events and whose coordinates the regions use.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cardRegions(0).checkBox.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().isSelected(alien.filePath); }, 5000));
    EXPECT_EQ(page->state().selection().size(), 1);
    EXPECT_EQ(selectionBar()->countLabel()->text(), QStringLiteral("1 selected"));
    // One film of the two shown is selected, so the box is neither empty nor checked.
    EXPECT_EQ(selectionBar()->selectAllBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(selectionBar()->selectAllBox()->toolTip(),
              QStringLiteral("Select every movie the filters show (Ctrl+A)"));
    // The check box selects; it does not open the film.
    EXPECT_EQ(page->findChild<FilmDetailsPage*>(), nullptr);
}

TEST_F(MoviesPagePartsTest, TheMatchBadgeOfACardOpensFixMatchForItsFilm) {
    // addFilm() stores "Unknown", which is a film without a decision. Saving the same object again
    // updates its row, so the page still counts two films. The genres are there for the grouped
    // view further down.
    LibraryMovie unmatched = addFilm(QStringLiteral("Alien"), QStringLiteral("[\"Horror\"]"));
    unmatched.matchStatus = QStringLiteral("Unmatched");
    ASSERT_TRUE(saveLibraryMovie(*database, unmatched));
    addFilm(QStringLiteral("Heat"), QStringLiteral("[\"Crime\"]"));
    QList<qint64> fixing;
    open({}, {}, {}, [&](QWidget*, const LibraryMovie& movie) { fixing << movie.id; });
    ASSERT_TRUE(waitForFilms(2));
    // An empty rectangle is how the delegate says that a card has no badge. Without this check the
    // click below could land on the poster or outside the card.
    ASSERT_FALSE(cardRegions(0).badge.isEmpty());
    ASSERT_TRUE(cardRegions(1).badge.isEmpty()) << "a film without a decision has no badge";

    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cardRegions(0).badge.center().toPoint());
    // Checked without waiting, since the simulated click is handled before mouseClick() returns.
    EXPECT_EQ(fixing, QList<qint64>{unmatched.id});
    EXPECT_EQ(page->findChild<FilmDetailsPage*>(), nullptr) << "the badge does not open the film";

    // The cards grouped by genre do the same.
    page->state().chooseFilter(QStringLiteral("group by"), QStringLiteral("Genre"));
    auto* sections = page->findChild<FilmGenreSections*>(QStringLiteral("movies-cards-by-genre"));
    ASSERT_NE(sections, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections->isVisible(); }, 5000));
    // The signal is emitted directly instead of clicking a badge in a section, so this part checks
    // only that the page connects it. Index 0 of the film model is "Alien", which is why the same
    // id is expected twice.
    Q_EMIT sections->decisionRequested(page->films().index(0));
    EXPECT_EQ(fixing, (QList<qint64>{unmatched.id, unmatched.id}));
}

TEST_F(MoviesPagePartsTest, SelectionBarAddsTheSelectionToAPlaylistAndClearsIt) {
    const Playlist sunday = savedPlaylist(QStringLiteral("Sunday"));
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    open();
    ASSERT_TRUE(waitForFilms(2));
    // Selection is kept by file path in the page's state and not in the view, so a film stays
    // selected when a search hides its card.
    page->state().toggleSelected(heat.filePath);
    // "Alien" is selected but hidden by the search: it is not added, and the
    // selection is cleared all the same.
    page->state().toggleSelected(alien.filePath);
    page->state().setSearchText(QStringLiteral("heat"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 1 of 2 movies")));

    QStringList labels;
    // open() was called without callbacks, so only the two actions that work on the page's own
    // services are enabled; the other three need a callback to hand the films to.
    for (QAbstractButton* button : selectionBar()->actionButtons()) {
        labels << button->text();
        EXPECT_EQ(button->isEnabled(), button->text() == QStringLiteral("Add to playlist") ||
                                           button->text() == QStringLiteral("Remove or delete…"))
            << button->text().toStdString();
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Send to Switching Yard"), QStringLiteral("Add to playlist"),
                                   QStringLiteral("Organize…"), QStringLiteral("Fix match…"),
                                   QStringLiteral("Remove or delete…")}));
    buttonNamed(selectionBar(), QStringLiteral("Add to playlist"))->click();
    PlaylistPickerDialog* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (picker = page->findChild<PlaylistPickerDialog*>()) != nullptr; }, 10000));
    // The picker lists the one stored playlist, so item 0 is "Sunday". A single click on it is the
    // whole choice; no button is pressed afterwards.
    QListWidget* list = picker->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());

    // The playlist is written in the background and the selection is cleared after it. Waiting for
    // the empty selection first means the stored items can then be read without another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().selection().isEmpty(); }, 10000));
    EXPECT_EQ(storedItems(sunday.id), QStringLiteral(R"([{"type":"movie","id":%1,"title":"Heat"}])").arg(heat.id));
}

TEST_F(MoviesPagePartsTest, ListRowsAddTheirFilmToAPlaylistAndAskBeforeRemovingIt) {
    const Playlist sunday = savedPlaylist(QStringLiteral("Sunday"));
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    page->state().setViewMode(MovieViewMode::list);
    auto* list = page->findChild<QListView*>(QStringLiteral("movies-list"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    auto* rows = qobject_cast<FilmRowDelegate*>(list->itemDelegate());
    ASSERT_NE(rows, nullptr);
    // The list view has its own row delegate, so cardOption() does not fit here and the option is
    // filled for the list instead.
    QStyleOptionViewItem option;
    option.rect = list->visualRect(list->model()->index(0, 0));
    option.widget = list;
    option.font = list->font();
    const FilmRowRegions regions = rows->regions(option, list->model()->index(0, 0));
    // Gives the centre of a button in the row. A button that is not drawn gives a point outside
    // the viewport, so the click reaches no other button and the wait for its dialog fails.
    const auto button = [&](FilmRowButton kind) {
        for (const auto& [which, rect] : regions.buttons) {
            if (which == kind) return rect.center().toPoint();
        }
        return QPoint(-1, -1);
    };

    // Removing asks first; a cancel keeps the film.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button(FilmRowButton::RemoveOrDelete));
    RemoveOrDeleteDialog* question = waitForRemoval();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->removeButton()->text(), QStringLiteral("Remove from library"));
    question->cancelButton()->click();
    // The wait is for the dialog to be gone from the page, not just hidden, so that the next click
    // meets the list alone and a later search cannot find the old dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<RemoveOrDeleteDialog*>() == nullptr; }, 5000));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button(FilmRowButton::AddToPlaylist));
    PlaylistPickerDialog* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (picker = page->findChild<PlaylistPickerDialog*>()) != nullptr; }, 10000));
    QListWidget* choices = picker->list();
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->visualItemRect(choices->item(0)).center());
    // The playlist starts as "[]", so text without "[]" shows that the write has arrived. An empty
    // string from a failed read would also end the wait, but the exact comparison below then
    // fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedItems(sunday.id).contains(QStringLiteral("[]")); }, 10000));
    EXPECT_EQ(storedItems(sunday.id), QStringLiteral(R"([{"type":"movie","id":%1,"title":"Heat"}])").arg(heat.id));
    // The cancelled question has left the film's row in the database.
    EXPECT_EQ(storedFilmPaths(), QStringList{heat.filePath});
    // Neither button opened the film.
    EXPECT_EQ(page->findChild<FilmDetailsPage*>(), nullptr);
}

TEST_F(MoviesPagePartsTest, TheMoreButtonOfARowListsTheFilmsActionsAlone) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    page->state().setViewMode(MovieViewMode::list);
    auto* list = page->findChild<QListView*>(QStringLiteral("movies-list"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    auto* rows = qobject_cast<FilmRowDelegate*>(list->itemDelegate());
    ASSERT_NE(rows, nullptr);
    QStyleOptionViewItem option;
    option.rect = list->visualRect(list->model()->index(0, 0));
    option.widget = list;
    option.font = list->font();
    // Stays outside the row if the delegate reports no such button, in which case no menu appears
    // and the wait below fails.
    QPoint more(-1, -1);
    for (const auto& [which, rect] : rows->regions(option, list->model()->index(0, 0)).buttons) {
        if (which == FilmRowButton::MoreActions) more = rect.center().toPoint();
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, more);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = shownMenu()) != nullptr; }, 5000));
    QStringList entries;
    // An entry may carry an addition after " — "; only the part before it is compared, and an
    // entry without one is kept whole.
    for (QAction* action : menu->actions()) entries << shownText(action->text()).section(QStringLiteral(" — "), 0, 0);
    menu->close();
    // The whole list is compared in order, separators included, since one would add an empty text.
    // It therefore also proves that the entries a right click offers besides, such as "Copy", are
    // absent here.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Play"), QStringLiteral("Open folder"), QStringLiteral("Rename"),
                                    QStringLiteral("Subtitles"), QStringLiteral("Shrink & Convert"),
                                    QStringLiteral("Tracks"), QStringLiteral("Fix match"),
                                    QStringLiteral("Add to playlist"), QStringLiteral("Remove or delete…")}));
}

TEST_F(MoviesPagePartsTest, RightClickOpensTheFilmsMenu) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    const QPoint at = cardRegions(0).poster.center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cards()->viewport(), &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = shownMenu()) != nullptr; }, 5000));
    QStringList entries;
    QAction* add = nullptr;
    for (QAction* action : menu->actions()) {
        // Separators are actions too and have no text to compare.
        if (action->isSeparator()) continue;
        entries << action->text();
        if (action->text() == QStringLiteral("Add to playlist")) add = action;
    }
    // Only some entries are checked here, so new ones can join the right-click menu without
    // breaking this test.
    EXPECT_TRUE(entries.contains(QStringLiteral("Open folder"))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Copy")));
    ASSERT_NE(add, nullptr) << entries.join(u'|').toStdString();
    EXPECT_TRUE(add->isEnabled());
    menu->close();
}

TEST_F(MoviesPagePartsTest, RenameInTheFilmsMenuSendsThatFileAloneToTheSwitchingYard) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    // One list per call, so the test can tell a single send of one path from several sends.
    std::vector<QStringList> sent;
    open([&](QWidget*, QStringList paths) { sent.push_back(paths); });
    ASSERT_TRUE(waitForFilms(1));
    const QPoint at = cardRegions(0).poster.center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cards()->viewport(), &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = shownMenu()) != nullptr; }, 5000));
    QAction* rename = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Rename")) rename = action;
    }
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    // Triggering an action from code does not close its menu as a click would, so it is closed by
    // hand.
    menu->close();
    // An ASSERT, because sent[0] below is only valid when a call was made.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QStringList{heat.filePath});
}

TEST_F(MoviesPagePartsTest, OrganizeHandsOverTheSelectedFilmsAndTheFilmOfTheMenu) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    QStringList handed;
    open({}, [&](QWidget*, std::vector<LibraryMovie> movies) {
        // Cleared on each call, so the list holds the films of the latest call alone.
        handed.clear();
        for (const LibraryMovie& movie : movies) handed << movie.filePath;
    });
    ASSERT_TRUE(waitForFilms(2));
    page->state().toggleSelected(heat.filePath);
    QAbstractButton* organise = buttonNamed(selectionBar(), QStringLiteral("Organize…"));
    ASSERT_NE(organise, nullptr);
    ASSERT_TRUE(organise->isEnabled());
    organise->click();
    EXPECT_EQ(handed, QStringList{heat.filePath});
    // Organizing leaves the selection as it was, unlike sending to the Switching Yard, which
    // clears it.
    EXPECT_EQ(page->state().selection(), QSet<QString>{heat.filePath});

    handed.clear();
    // The row is found by the film's id, so this test does not depend on the sort order.
    const int alienRow =
        cards()->model()->index(0, 0).data(movie_roles::Movie).value<LibraryMovie>().id == alien.id ? 0 : 1;
    // "Heat" is still selected while the menu opens on "Alien". The menu must act on the film
    // under the pointer and ignore the selection, so "Alien" alone is expected.
    const QPoint at = cardRegions(alienRow).poster.center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cards()->viewport(), &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = shownMenu()) != nullptr; }, 5000));
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Organize…")) action->trigger();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed == QStringList{alien.filePath}; }, 5000));
}

TEST_F(MoviesPagePartsTest, DetailsPageShowsTheFilmWithItsActionBarAndGoesBack) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    // A click on the poster opens the film, where one on the check box or the badge does not.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cardRegions(0).poster.center().toPoint());
    FilmDetailsPage* details = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible(); }, 5000));
    // The film has no year, so the title stands alone. With the year 2011 it would end in
    // "(2011)", as in the test of the held-back name.
    EXPECT_EQ(details->titleText(), QStringLiteral("Heat"));
    auto* bar = details->findChild<FileActionBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_NE(bar->buttonFor(FileAction::openFolder), nullptr);
    EXPECT_TRUE(bar->buttonFor(FileAction::openFolder)->isEnabled());

    // The grid must be visible again, since findChild() would find it behind the details as well.
    details->backButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards()->isVisible(); }, 5000));
}

// The details' Rename sends that one file, to hear whether it came in; the
// menus keep the send of many.
TEST_F(MoviesPagePartsTest, RenameOnTheDetailsSendsTheOneFileUnderItsShownName) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    std::vector<QStringList> sentMany;
    QStringList sentOne;
    // Must be set before open(), which copies it. Both ways of sending are recorded, because the
    // test has to show that this one ran and the other did not.
    sendOneFileToYard = [&](QWidget*, const QString& path, const QString& shownName) { sentOne << path << shownName; };
    open([&](QWidget*, QStringList paths) { sentMany.push_back(paths); });
    ASSERT_TRUE(waitForFilms(1));
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cardRegions(0).poster.center().toPoint());
    FilmDetailsPage* details = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible(); }, 5000));
    auto* bar = details->findChild<FileActionBar*>();
    ASSERT_NE(bar, nullptr);
    QAbstractButton* rename = bar->buttonFor(FileAction::rename);
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    rename->click();
    // The second text is the film's title, "Heat", and not the file name "Heat.mkv".
    EXPECT_EQ(sentOne, (QStringList{heat.filePath, QStringLiteral("Heat")}));
    EXPECT_TRUE(sentMany.empty());
}

TEST_F(MoviesPagePartsTest, DetailsOfAMatchedFilmOfferNameAndHandTheFilmToTheChooser) {
    LibraryMovie matched = addFilm(QStringLiteral("Heat"));
    // A film counts as matched here through its status together with the id of the service's
    // entry, so both are set before the page opens.
    matched.matchStatus = QStringLiteral("Matched");
    matched.tmdbId = 949;
    ASSERT_TRUE(saveLibraryMovie(*database, matched));
    const LibraryMovie unmatched = addFilm(QStringLiteral("Alien"));
    QList<qint64> chosen;
    open({}, {}, [&](QWidget*, const LibraryMovie& movie) { chosen << movie.id; });
    ASSERT_TRUE(waitForFilms(2));
    // Opens a film's details and returns their Name button, or null when there is none. Waiting
    // for filmId() matters on the second call: details are visible already, but they may still be
    // those of the film opened before.
    const auto nameButtonOf = [&](qint64 film) {
        page->state().openMovie(film);
        FilmDetailsPage* details = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible() &&
                       details->filmId() == film;
            },
            5000));
        return details != nullptr ? details->findChild<QPushButton*>(QStringLiteral("movie-name-button")) : nullptr;
    };

    // Also checked because the next call goes straight from these details to the matched film, so
    // the button has to appear on that change.
    EXPECT_EQ(nameButtonOf(unmatched.id), nullptr) << "a film without a match cannot be named";
    QPushButton* name = nameButtonOf(matched.id);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Name…"));
    EXPECT_EQ(name->toolTip(),
              QStringLiteral("Choose the name VLX uses for this film: another of its titles, or one you type."));
    ASSERT_TRUE(name->isEnabled());
    name->click();
    EXPECT_EQ(chosen, QList<qint64>{matched.id});
}

TEST_F(MoviesPagePartsTest, DetailsTellAHeldBackNameAndFollowTheAudioAndConversionFindings) {
    // Both films are from 2011 and matched. The name stored for the second equals the title of the
    // first, and the shared year is what makes the two clash.
    LibraryMovie signal = addFilm(QStringLiteral("Northern Signal"));
    signal.year = QStringLiteral("2011");
    signal.matchStatus = QStringLiteral("Matched");
    signal.tmdbId = 5001;
    ASSERT_TRUE(saveLibraryMovie(*database, signal));
    LibraryMovie harbour = addFilm(QStringLiteral("Cold Harbour"));
    harbour.year = QStringLiteral("2011");
    harbour.matchStatus = QStringLiteral("Matched");
    harbour.tmdbId = 5002;
    ASSERT_TRUE(saveLibraryMovie(*database, harbour));
    // The chosen name is the other film's of the same year: it is held back.
    ASSERT_TRUE(addChosenNameRow(*database, QStringLiteral("movie"), std::nullopt, 5002,
                                 QStringLiteral("Northern Signal"), clock.now()));
    // Opened after the chosen name is stored, so the page's first read already finds it.
    open();
    ASSERT_TRUE(waitForFilms(2));
    // The chosen names are read beside the film list, and the details opened
    // before they come are drawn again when they do.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // There is no entry until the film list has come in, so null means "not yet" and the
            // wait goes on.
            const MovieListEntry* entry = page->state().entryOf(harbour.id);
            return entry != nullptr && entry->nameConflict;
        },
        5000));
    // Opens a film and waits until the visible details are the ones of that film, not of the film
    // shown before.
    const auto detailsOf = [&](qint64 film) {
        page->state().openMovie(film);
        FilmDetailsPage* details = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible() &&
                       details->filmId() == film;
            },
            5000));
        return details;
    };

    FilmDetailsPage* held = detailsOf(harbour.id);
    ASSERT_NE(held, nullptr);
    // The film keeps its own title and does not take the clashing "Northern Signal".
    EXPECT_EQ(held->titleText(), QStringLiteral("Cold Harbour (2011)"));
    EXPECT_EQ(held->notice(), QStringLiteral("This name now matches another film, so the service's name is used. "
                                             "Choose another with Name…"));
    // Only `free` is used from here on: the details of the first film may have been reused or
    // replaced by opening the second.
    FilmDetailsPage* free = detailsOf(signal.id);
    ASSERT_NE(free, nullptr);
    // The film that already bore the name is not affected by the clash, so it gets no notice at
    // all.
    EXPECT_EQ(free->notice(), std::nullopt);

    // The starting value, so that the 1 below is known to come from the finding.
    EXPECT_EQ(free->attentionFlags().audio, 0);
    // Findings are given as the set of file paths concerned and reach the open details at once, so
    // no wait is needed before the checks.
    page->films().setAudioFlagged({signal.filePath});
    page->films().setShrinkCandidates({signal.filePath, harbour.filePath});
    EXPECT_EQ(free->attentionFlags().audio, 1);
    // Two films are candidates, yet the value is 1: the flags count for the film shown, not for
    // the whole list.
    EXPECT_EQ(free->attentionFlags().compress, 1);
    // Each call replaces the earlier set, so an empty one takes the mark away again.
    page->films().setAudioFlagged({});
    EXPECT_EQ(free->attentionFlags().audio, 0);
}

TEST_F(MoviesPagePartsTest, ReturnOnAFilmCardOpensItsDetails) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    // Return acts on the current card, and a freshly opened grid need not have one. Both the focus
    // and the current index are therefore set before the key is sent.
    cards()->setFocus();
    cards()->setCurrentIndex(cards()->model()->index(0, 0));
    QTest::keyClick(cards(), Qt::Key_Return);
    FilmDetailsPage* details = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible(); }, 5000));
    EXPECT_EQ(details->titleText(), QStringLiteral("Heat"));
}

TEST_F(MoviesPagePartsTest, RemovingTheOpenFilmClosesItsDetailsAndKeepsItsFile) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    open();
    ASSERT_TRUE(waitForFilms(2));
    // Opens the film through the page's state, so this test does not depend on where the card
    // lies.
    page->state().openMovie(heat.id);
    FilmDetailsPage* details = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (details = page->findChild<FilmDetailsPage*>()) && details->isVisible(); }, 5000));
    auto* bar = details->findChild<FileActionBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* remove = nullptr;
    // The actions can be read and triggered without showing the menu, so no popup has to be waited
    // for or closed.
    for (QAction* entry : bar->moreMenu()->actions()) {
        if (entry->text() == QStringLiteral("Remove or delete…")) remove = entry;
    }
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    RemoveOrDeleteDialog* question = waitForRemoval();
    ASSERT_NE(question, nullptr);
    question->removeButton()->click();

    // Falls from 2 to 1 once the row is deleted and the list has been read again, so the checks
    // below see the finished removal.
    ASSERT_TRUE(waitForFilms(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards()->isVisible(); }, 5000));
    // The state must forget the film too; otherwise it would name a film that is no longer in the
    // library.
    EXPECT_EQ(page->state().openMovieEntry(), std::nullopt);
    EXPECT_EQ(storedFilmPaths(), QStringList{alien.filePath});
    // Removing from the library deletes the row and leaves the video on disk.
    EXPECT_TRUE(QFile::exists(heat.filePath));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Film removed from the library")));
}

TEST_F(MoviesPagePartsTest, FixMatchWalksTheSelectionInTitleOrderAndKeepsTheFilmsNotReachedSelected) {
    // Saved in an order that differs from the title order, so the walk cannot pass by following
    // the ids.
    const LibraryMovie beta = addFilm(QStringLiteral("beta"));
    const LibraryMovie alpha = addFilm(QStringLiteral("Alpha"));
    const LibraryMovie gamma = addFilm(QStringLiteral("gamma"));
    const LibraryMovie other = addFilm(QStringLiteral("Delta"));
    QStringList walked;
    // The user fixes the first film and stops: the others come back unanswered.
    fixInTurn = [&](QWidget*, std::vector<FixMatchRequest> requests, RefreshFixRequest,
                    std::function<void(std::vector<FixMatchRequest>)> done) {
        for (const FixMatchRequest& request : requests) walked << request.movie->filePath;
        // Drops the request that was answered. This needs at least one request, which the
        // selection of three films ensures.
        requests.erase(requests.begin());
        // Calling `done` before returning keeps everything within the click, so the result is
        // checked below without a wait. The page keeps exactly the films handed back selected.
        done(std::move(requests));
    };
    open();
    ASSERT_TRUE(waitForFilms(4));
    for (const LibraryMovie& film : {beta, alpha, gamma}) page->state().toggleSelected(film.filePath);
    // Alpha and gamma are selected but hidden by the search; Fix match takes them too.
    page->state().setSearchText(QStringLiteral("et"));
    // Of the four titles only "beta" contains "et", so one film is visible while three are walked.
    QAbstractButton* fix = buttonNamed(selectionBar(), QStringLiteral("Fix match…"));
    ASSERT_NE(fix, nullptr);
    ASSERT_TRUE(fix->isEnabled());
    fix->click();

    EXPECT_EQ(walked, (QStringList{alpha.filePath, beta.filePath, gamma.filePath}));
    // Three were selected and one was answered: "Alpha" leaves the selection and the two that came
    // back stay.
    EXPECT_EQ(page->state().selection(), (QSet<QString>{beta.filePath, gamma.filePath}));
    EXPECT_FALSE(page->state().isSelected(other.filePath));
}

TEST_F(MoviesPagePartsTest, BulkRemovalTakesTheVisibleSelectedFilmsAndClearsTheSelection) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    const LibraryMovie ran = addFilm(QStringLiteral("Ran"));
    open();
    ASSERT_TRUE(waitForFilms(3));
    for (const LibraryMovie& film : {heat, alien, ran}) page->state().toggleSelected(film.filePath);
    // "Ran" is selected but hidden by the search.
    page->state().setSearchText(QStringLiteral("e"));
    // "Heat" and "Alien" contain an "e" and "Ran" does not, hence 2 of 3. Waiting for this text
    // ensures the search is in force before the button is used.
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 3 movies")));

    QAbstractButton* remove = buttonNamed(selectionBar(), QStringLiteral("Remove or delete…"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    RemoveOrDeleteDialog* question = waitForRemoval();
    ASSERT_NE(question, nullptr);
    question->removeButton()->click();

    // Two of the three rows are gone and the search still hides the last one, so none of the
    // remaining 1 is shown. Waiting for 1 of 1 would never succeed here.
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 0 of 1 movies")));
    // The selection is cleared completely, including "Ran", which was selected but not removed.
    EXPECT_TRUE(page->state().selection().isEmpty());
    EXPECT_EQ(storedFilmPaths(), QStringList{ran.filePath});
    for (const LibraryMovie& film : {heat, alien, ran}) {
        EXPECT_TRUE(QFile::exists(film.filePath)) << film.filePath.toStdString();
    }
}

TEST_F(MoviesPagePartsTest, SendToSwitchingYardHandsOverTheVisibleSelectedFilmsAndClearsTheSelection) {
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    const LibraryMovie ran = addFilm(QStringLiteral("Ran"));
    // Also records the widget passed along, which has to be the page itself.
    QWidget* sentFrom = nullptr;
    QStringList sent;
    open([&](QWidget* from, QStringList paths) {
        sentFrom = from;
        sent = paths;
    });
    ASSERT_TRUE(waitForFilms(3));
    for (const LibraryMovie& film : {heat, alien, ran}) page->state().toggleSelected(film.filePath);
    // "Ran" is selected but hidden by the search.
    page->state().setSearchText(QStringLiteral("e"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 3 movies")));

    // Looked up by object name, so this test does not depend on the button's text.
    auto* send = selectionBar()->findChild<QAbstractButton*>(QStringLiteral("movies-send-to-switching-yard"));
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Look these up and rebuild their names in one pass"));
    send->click();

    EXPECT_EQ(sentFrom, page);
    // The films were selected as "Heat", then "Alien", but they are handed over in title order.
    EXPECT_EQ(sent, (QStringList{alien.filePath, heat.filePath}));
    // "Ran" was not sent, and its selection is dropped all the same.
    EXPECT_TRUE(page->state().selection().isEmpty());
}

TEST_F(MoviesPagePartsTest, DetailsShowThePosterBesideTheFilm) {
    const LibraryMovie heat = addFilmWithPosterBeside(QStringLiteral("Heat"));

    open();
    ASSERT_TRUE(waitForFilms(1));
    page->state().openMovie(heat.id);
    FilmDetailsPage* details = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (details = page->findChild<FilmDetailsPage*>()) != nullptr; }, 5000));
    // The picture is loaded in the background, so the details show a placeholder at first. The
    // time limit is longer than the one for the details because the file has to be read and
    // decoded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details->poster()->showsPlaceholder(); }, 10000));
}

TEST_F(MoviesPagePartsTest, StatusTextIsLoggedOnceEachTimeItChanges) {
    loggedLines.clear();
    // Installed before open(), so the text of the still empty page is caught as well.
    const QtMessageHandler previous = qInstallMessageHandler(&keepLoggedLine);
    addFilm(QStringLiteral("Heat"));
    open();
    // Only stored here and asserted after the handler is restored. A failing ASSERT leaves the
    // test at once, and the handler would then stay installed for the tests that follow.
    const bool shown = waitForFilms(1);
    page->state().setSearchText(QStringLiteral("zzz"));
    // Neither search matches "Heat", so the text stays "Showing 0 of 1 movies" and must not be
    // logged a second time.
    page->state().setSearchText(QStringLiteral("zz"));
    qInstallMessageHandler(previous);
    ASSERT_TRUE(shown);
    // Another thread may still be inside the handler when it is replaced, so the lock is needed
    // for reading too.
    const std::lock_guard lock(loggedLock);
    // Three texts are expected: the page before its films arrive, then with the one film, then
    // with the search that hides it.
    EXPECT_EQ(loggedLines.filter(QStringLiteral("MoviesPage: Showing ")),
              (QStringList{QStringLiteral("MoviesPage: Showing 0 of 0 movies"),
                           QStringLiteral("MoviesPage: Showing 1 of 1 movies"),
                           QStringLiteral("MoviesPage: Showing 0 of 1 movies")}));
}

TEST_F(MoviesPagePartsTest, QuestionMarkOpensTheKeyboardReferenceAtTheMoviesSection) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    // The key is sent to the grid, so this also shows that the shortcut works while the cards have
    // the focus.
    cards()->setFocus();
    QTest::keyClick(cards(), Qt::Key_Question);
    ShortcutReferenceDialog* reference = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (reference = page->findChild<ShortcutReferenceDialog*>()) != nullptr; }, 5000));
    ASSERT_FALSE(reference->sections().empty());
    // The section of the page that opened the dialog stands first. The check above makes front()
    // valid.
    const KeyboardShortcutSection& first = reference->sections().front();
    EXPECT_EQ(first.title, QStringLiteral("Corvanta — Movies"));
    ASSERT_FALSE(first.shortcuts.empty());
    EXPECT_EQ(first.shortcuts.front().action, QStringLiteral("Focus search box"));
    EXPECT_EQ(first.shortcuts.front().keys, QStringLiteral("Ctrl+F"));
    // The application's one table, not a table of the library pages.
    ASSERT_EQ(reference->sections().size(), applicationShortcutSections().size());
    // The second section belongs to another page, which a table made for the library pages would
    // not have.
    EXPECT_EQ(reference->sections()[1].title, QStringLiteral("Switching Yard"));
}

TEST_F(MoviesPagePartsTest, ThisIsATvEpisodeMovesTheFilmToTheEpisodes) {
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepLoggedLine);
    addFilm(QStringLiteral("Heat"));
    // In title order this comes after "Heat", so it is the card in row 1.
    const LibraryMovie office = addFilm(QStringLiteral("The.Office.S02E03"));
    open();
    ASSERT_TRUE(waitForFilms(2));

    // Undo is in the Track Record, so nothing is asked first.
    chooseFromCardMenu(1, QStringLiteral("This is a TV episode"));
    // Both results are stored and asserted later, because the message handler has to be restored
    // before the test can return early.
    const bool moved = waitForStatus(QStringLiteral("Showing 1 of 1 movies"));
    const bool told = QTest::qWaitFor(
        [&] {
            // Locked anew for each look, so that other threads can add their lines between two
            // looks.
            const std::lock_guard lock(loggedLock);
            return !loggedLines.filter(QStringLiteral("Moved to TV episodes")).isEmpty();
        },
        5000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(told);
    EXPECT_EQ(page->findChild<RootQuestionDialog*>(), nullptr);
    const std::vector<LibraryEpisode> now = episodes();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now.front().filePath, office.filePath);
    // The show's name is taken from the file name: of "The.Office.S02E03" the part before the
    // episode number remains, with spaces for the dots.
    EXPECT_EQ(now.front().showName, QStringLiteral("The Office"));
    // The film moved between tables only; its file stays where it was.
    EXPECT_TRUE(QFile::exists(office.filePath));
}

TEST_F(MoviesPagePartsTest, ReclassifyingAShowMovesEveryFilmInsideItsFolderAndNoOther) {
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepLoggedLine);
    // Two episodes at different depths of the folder "Show", to prove that subfolders are
    // included.
    const LibraryMovie first = addFilmAt(QStringLiteral("Show/Show.S01E01.mkv"));
    const LibraryMovie second = addFilmAt(QStringLiteral("Show/Season 2/Show.S02E01.mkv"));
    // This folder's name begins with "Show" as well. Comparing bare path beginnings without the
    // closing slash would wrongly take this film along.
    addFilmAt(QStringLiteral("Show 2/Show 2.mkv"));
    open();
    ASSERT_TRUE(waitForFilms(3));

    // In title order "Show 2.mkv" comes first.
    chooseFromCardMenu(1, QStringLiteral("Reclassify whole show as TV"));
    // Of three films, the two inside "Show" leave and the one in "Show 2" remains.
    const bool moved = waitForStatus(QStringLiteral("Showing 1 of 1 movies"));
    const bool told = QTest::qWaitFor(
        [&] {
            const std::lock_guard lock(loggedLock);
            return !loggedLines.filter(QStringLiteral("Moved 2 items to TV episodes")).isEmpty();
        },
        5000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(told);
    QStringList paths;
    for (const LibraryEpisode& episode : episodes()) paths << episode.filePath;
    paths.sort();
    // Sorted by path, the second episode comes first: "Show/Season 2/…" stands before
    // "Show/Show.S01E01.mkv", because "Se" sorts before "Sh".
    EXPECT_EQ(paths, (QStringList{second.filePath, first.filePath}));
}

}  // namespace
}  // namespace vlx::test
