/*
 * Drives the Movies page as a user would, with clicks, keys and its filter menu, and reads the
 * outcome back from widgets, item models and the status text. A test prepares its films, settings
 * or services through the fixture, opens the page, and usually waits for the "Showing x of y
 * movies" line before it touches a row. Rows saved or deleted in the database while the page is
 * open have to reach it without any call on the page itself. Such results arrive through the event
 * loop, so they are polled with a deadline, and row pointers or indexes are looked up again after
 * a new listing.
 */
#include "app/browse/ui/movies/movies_page.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/fetch_missing/fetch_missing_button.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/genre_header.h"
#include "app/browse/ui/movies/genre_sections.h"
#include "app/core/maintenance_scheduler.h"
#include "app/identify/library_identify.h"
#include "app/identify/ui/identify_status_line.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/filter_menu.h"
#include "app/ui_kit/page_scaffolding.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/browse_ui/movies_page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

// The Movies page over the real scanner, database and identification run.
class MoviesPageTest : public MoviesPageFixture {
protected:
    // The parts can carry factories a test builds, such as details or fetchMissing, so they are
    // taken by value and moved on. Called with nothing, it opens the page with default parts.
    MoviesPage* open(MoviesPageParts parts = {}) { return openWith(std::move(parts)); }
    FilterMenuButton* filterButton() const {
        return page->findChild<FilterMenuButton*>(QStringLiteral("movies-filter-menu"));
    }
    // Opens the filter menu; it stays open until closed.
    FilterFlyout* openFilterMenu() const {
        // Null means the button was not found or the click opened no flyout. flyout() is read
        // straight after the click without a wait, so the menu has to open within the click
        // itself.
        FilterMenuButton* button = filterButton();
        if (button == nullptr) return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return button->flyout();
    }
    // Needs an open menu, since the flyout is used without a check. Waiting until flyout() is null
    // matters to the next openFilterMenu(), whose click must meet a closed menu.
    void closeFilterMenu() const {
        QTest::keyClick(filterButton()->flyout(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return filterButton()->flyout() == nullptr; }, 5000));
    }
    // The filters the page offers, as its filter menu lists them.
    QStringList offeredFilters() const {
        // The texts are copied while the menu is open, because the flyout is gone once
        // closeFilterMenu() returns. A menu that fails to open gives an empty list, so a caller's
        // comparison fails instead of the test crashing.
        FilterFlyout* flyout = openFilterMenu();
        if (flyout == nullptr) return {};
        QStringList labels;
        for (const QLabel* label : flyout->labels()) labels << label->text();
        closeFilterMenu();
        return labels;
    }
    // The key is the view's object name, "movies-cards" or "movies-list"; an unknown name gives
    // null.
    QListView* view(const char* key) const { return page->findChild<QListView*>(QString::fromLatin1(key)); }
};

TEST_F(MoviesPageTest, OptionalFiltersAndStatusFollowTheFilmsOfTheLibrary) {
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 0 of 0 movies")));
    // With no films, "Match status" and "Genre" are missing from the menu, while these four are
    // offered even for an empty library.
    EXPECT_EQ(offeredFilters(), (QStringList{QStringLiteral("Resolution"), QStringLiteral("Codec"),
                                             QStringLiteral("HDR"), QStringLiteral("Group by")}));
    EXPECT_FALSE(view("movies-cards")->isVisible());

    // Added while the page is already open, so the page has to notice the new rows by itself.
    // Together the two films bring a genre and an Unmatched status, and with them the two optional
    // filters appear.
    addFilm(QStringLiteral("Heat"), QStringLiteral("[\"Crime\"]"));
    addFilm(QStringLiteral("Alien"), QStringLiteral("[]"), QStringLiteral("Unmatched"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 2 movies")));
    EXPECT_EQ(offeredFilters(),
              (QStringList{QStringLiteral("Match status"), QStringLiteral("Resolution"), QStringLiteral("Codec"),
                           QStringLiteral("HDR"), QStringLiteral("Genre"), QStringLiteral("Group by")}));
    EXPECT_TRUE(view("movies-cards")->isVisible());
    // Alien was stored second but has to come first, so row 0 shows that the listing does not
    // simply follow insertion order.
    EXPECT_EQ(view("movies-cards")->model()->index(0, 0).data().toString(), QStringLiteral("Alien"));

    auto* search = page->findChild<QLineEdit*>();
    ASSERT_EQ(search->placeholderText(), QStringLiteral("Search movies..."));
    // Lower-case "hea" has to find "Heat". Only the first number of the status drops, 2 of 2
    // becoming 1 of 2, since the second counts the whole library.
    QTest::keyClicks(search, QStringLiteral("hea"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 1 of 2 movies")));
    EXPECT_EQ(view("movies-cards")->model()->rowCount(), 1);
}

TEST_F(MoviesPageTest, ALongIdentifyFailureIsCutAtFourLinesWithAnEllipsis) {
    // 32 characters plus 30 times 18 make 572, long enough that the line has to cut the message.
    const QString failure = QStringLiteral("The thumbnail renderer stopped: ") + QStringLiteral("frame unreadable; ").repeated(30);
    LibraryIdentifyPhases phases;
    // The failure text is captured by value because the phases move into identify, a fixture
    // member that outlives this test body.
    phases.videoThumbnails = [failure](IdentifyRun&) { throw std::runtime_error(failure.toStdString()); };
    // Replaced before the page is opened, so that no page is left referring to the earlier object.
    identify = std::make_unique<LibraryIdentify>(LibraryIdentifyServices{*settings, gate, *database, {}, nullptr},
                                                 std::move(phases));
    settings->setBool(QStringLiteral("use_online_mode"), true);
    open();
    identify->identifyLibrary().waitForFinished();
    auto* line = page->findChild<IdentifyStatusLine*>(QStringLiteral("identify-status-line"));
    ASSERT_TRUE(line);
    // The run has ended by now, but the line may take up its message only as events are handled,
    // hence the polling. text() holds the whole failure; shownText() holds what is laid out, one
    // line per newline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->text() == failure; }, 5000));
    const QStringList shown = line->shownText().split(u'\n');
    EXPECT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown.last().endsWith(QStringLiteral("…")));
    // Together with the ellipsis on the last line this shows that the message is cut at its end
    // and still begins at its start.
    EXPECT_TRUE(failure.startsWith(shown.first()));
}

TEST_F(MoviesPageTest, CtrlATwiceSelectsThenDeselectsEveryVisibleFilm) {
    addFilm(QStringLiteral("Heat"));
    addFilm(QStringLiteral("Alien"));
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 2 movies")));
    QListView* cards = view("movies-cards");
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(page->state().selection().size(), 2);
    // The selection is checked twice: in the page's state, and through the role of the second row,
    // so the model has to report what the state holds.
    EXPECT_TRUE(cards->model()->index(1, 0).data(movie_roles::Selected).toBool());
    QTest::keyClick(cards, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(page->state().selection().isEmpty());

    // The cards still hold the keyboard from setFocus() above, so the shortcut has to work from
    // there and move the focus into the search field.
    QTest::keyClick(cards, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->findChild<QLineEdit*>()->hasFocus(); }, 5000));
}

TEST_F(MoviesPageTest, GroupedCardsShowOneFoldableSectionPerGenre) {
    addFilm(QStringLiteral("Heat"), QStringLiteral("[\"Crime\"]"));
    addFilm(QStringLiteral("Alien"), QStringLiteral("[\"Horror\"]"));
    addFilm(QStringLiteral("Ronin"), QStringLiteral("[\"Crime\"]"));
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 3 of 3 movies")));
    // The grouping is set on the page's state instead of through the menu. The key is lower case,
    // "group by", while the menu's label reads "Group by".
    page->state().chooseFilter(QStringLiteral("group by"), QStringLiteral("Genre"));
    auto* sections = page->findChild<FilmGenreSections*>(QStringLiteral("movies-cards-by-genre"));
    ASSERT_NE(sections, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections->isVisible(); }, 5000));
    // Reads the headers afresh on every call, so no poll or comparison relies on a header pointer
    // kept from an earlier layout.
    const auto headers = [&] {
        std::vector<GenreHeaderContent> shown;
        for (GenreHeaderButton* header : sections->headers()) shown.push_back(header->content());
        return shown;
    };
    // The sections follow the rows once the page has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return headers().size() == 2; }, 5000));
    EXPECT_EQ(headers(), (std::vector<GenreHeaderContent>{{QStringLiteral("Crime"), 2, false},
                                                          {QStringLiteral("Horror"), 1, false}}));
    // Each unfolded section has a list view of its own, so counting them counts the open sections:
    // two now, and one after Crime is folded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections->findChildren<QListView*>().size() == 2; }, 5000));
    EXPECT_EQ(sections->gridOf(QStringLiteral("Crime"))->model()->rowCount(), 2);

    // The first header is Crime. Folding it removes its grid and turns the last field of its
    // content to true, but its count stays at 2.
    sections->headers().front()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections->findChildren<QListView*>().size() == 1; }, 5000));
    EXPECT_EQ(headers(), (std::vector<GenreHeaderContent>{{QStringLiteral("Crime"), 2, true},
                                                          {QStringLiteral("Horror"), 1, false}}));
}

TEST_F(MoviesPageTest, DetailsOpenOnAClickAndCloseWhenTheFilmIsDeleted) {
    addFilm(QStringLiteral("Heat"));
    const LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 2 movies")));
    QListView* cards = view("movies-cards");
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. Row 0 is Alien, the film deleted further down.
    const QRect first = cards->visualRect(cards->model()->index(0, 0));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->findChild<QWidget*>(QStringLiteral("movies-details")) != nullptr; }, 5000));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("movies-details"))->isVisible());
    // The details take the place of the cards, which is why the cards becoming visible again can
    // later serve as the sign that the details have closed.
    EXPECT_FALSE(cards->isVisible());

    // The row is deleted with plain SQL, and the statement itself names the table it changes.
    // Nothing is called on the page, which has to learn of the loss from the database.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return session.execute("DELETE FROM library_movies WHERE id = ?", {alien.id},
                               {TableChange{QStringLiteral("library_movies")}});
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->isVisible(); }, 10000));
    EXPECT_EQ(status(), QStringLiteral("Showing 1 of 1 movies"));
}

TEST_F(MoviesPageTest, ANewListingKeepsTheFilmTheKeyboardWasOnSoReturnStillOpensIt) {
    LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    const LibraryMovie heat = addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 2 movies")));
    // Films are identified by id, because a row number means a different film once the order
    // changes.
    const auto filmIdAt = [](QListView* view, int row) {
        return view->model()->index(row, 0).data(movie_roles::Movie).value<LibraryMovie>().id;
    };
    // Both views get a current film, the one not on show too, since each has to keep its own
    // place. Heat's row is looked up, and the assertion confirms the guess of row 1 when row 0 is
    // another film.
    for (const char* key : {"movies-cards", "movies-list"}) {
        QListView* films = view(key);
        const int heatRow = filmIdAt(films, 0) == heat.id ? 0 : 1;
        ASSERT_EQ(filmIdAt(films, heatRow), heat.id) << key;
        films->setCurrentIndex(films->model()->index(heatRow, 0));
    }

    // A background job changes the other film's facts; the films are listed again in a new order.
    alien.title = QStringLiteral("Zulu");
    // Renaming Alien to Zulu moves it behind Heat, so Heat goes from row 1 to row 0. A place
    // remembered by row number would now point at Zulu.
    ASSERT_TRUE(saveLibraryMovie(*database, alien));
    QListView* cards = view("movies-cards");
    // The status reads "2 of 2" before and after the change, so it cannot tell that the new
    // listing has arrived. Alien's id in row 1 can.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filmIdAt(cards, 1) == alien.id; }, 10000));

    for (const char* key : {"movies-cards", "movies-list"}) {
        // Resetting a model leaves a Qt view without a current index, so validity is checked first
        // and the film's identity second.
        const QModelIndex current = view(key)->currentIndex();
        ASSERT_TRUE(current.isValid()) << key;
        EXPECT_EQ(current.data(movie_roles::Movie).value<LibraryMovie>().id, heat.id) << key;
    }
    // No click or arrow key comes before Return, so it can open details only if the current film
    // survived the new listing.
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return page->findChild<QWidget*>(QStringLiteral("movies-details")) != nullptr; }, 5000));
}

TEST_F(MoviesPageTest, ANewListingUnderOpenDetailsLeavesTheKeyboardWhereTheUserTookIt) {
    LibraryMovie alien = addFilm(QStringLiteral("Alien"));
    addFilm(QStringLiteral("Heat"));
    auto* navigation = new QLineEdit(window.get());  // the shell's navigation beside the page
    MoviesPageParts parts;
    // Details that take the keyboard as they are first shown, as the film details page does.
    parts.details = [](QWidget* parent, const LibraryMovie&, std::function<void()> back) {
        // Called again whenever details are built, each time with a new way back, so the page
        // after the new listing is a different widget from the one opened by the click.
        return new ShortcutPage(std::move(back), new QPushButton(QStringLiteral("Shrink & Convert")), {}, parent);
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 2 of 2 movies")));
    QListView* cards = view("movies-cards");
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(cards->model()->index(0, 0)).center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->findChild<QWidget*>(QStringLiteral("movies-details")) != nullptr; }, 5000));
    // A QPointer becomes null when its widget is destroyed, which is how the test sees that the
    // old details have gone. A plain pointer would dangle there.
    QPointer<QWidget> details = page->findChild<QWidget*>(QStringLiteral("movies-details"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->hasFocus(); }, 5000)) << "opened details take the keyboard";
    auto* action = details->findChild<QAbstractButton*>();
    ASSERT_NE(action, nullptr);
    // From a button of the details back along the focus chain onto the navigation.
    action->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(action->hasFocus());
    navigation->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(navigation->hasFocus());

    // A conversion finishing in the background lists the films again; the details are built anew.
    alien.title = QStringLiteral("Zulu");
    // The film saved is the one whose details are open, so the new listing affects the very page
    // the user has just left with the keyboard.
    ASSERT_TRUE(saveLibraryMovie(*database, alien));
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.isNull(); }, 10000));
    QWidget* again = page->findChild<QWidget*>(QStringLiteral("movies-details"));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->isVisible(); }, 5000));
    // Lets queued work run before the focus is checked. Without this turn the test could pass
    // before the new details had their chance to take the keyboard.
    QCoreApplication::processEvents();  // the page's first-show turn
    EXPECT_TRUE(navigation->hasFocus()) << "the keyboard went to "
                                        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(MoviesPageTest, PosterOfADrawnCardArrivesFromThePictureBesideTheFilm) {
    addFilmWithPosterBeside(QStringLiteral("Heat"));

    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 1 of 1 movies")));
    const QModelIndex card = view("movies-cards")->model()->index(0, 0);
    // The film is listed before its poster is loaded, so the first read has to give a null image.
    // The wait then reads the same index until the picture is there.
    EXPECT_TRUE(card.data(movie_roles::Poster).value<QImage>().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.data(movie_roles::Poster).value<QImage>().isNull(); }, 10000));
    EXPECT_EQ(card.data(movie_roles::Poster).value<QImage>().size(), QSize(200, 300));
}

TEST_F(MoviesPageTest, ScanWithoutAFilmRootSaysWhereToAddOne) {
    open();
    QAbstractButton* scan = buttonNamed(page, QStringLiteral("Scan for new movies"));
    ASSERT_NE(scan, nullptr);
    scan->click();
    EXPECT_TRUE(waitForNotice(QStringLiteral("No Movies or Mixed library root to scan")));
    // The button goes out of sight during a scan, as the next test checks, so after a refused scan
    // it has to be on view for another try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scan->isVisible(); }, 5000));
}

TEST_F(MoviesPageTest, ScanAddsTheNewFilmsWithoutARestart) {
    // The film exists only on disk at first. The page has to show 0 of 0 before the click, which
    // proves that the later film came from the scan and not from opening the page.
    put(QStringLiteral("films/Heat (1995)/Heat (1995).mkv"));
    const QString root = library() + QStringLiteral("/films");
    LibraryRoot movies;
    movies.path = root;
    movies.type = StoredRootKind::fromText(QStringLiteral("Movie"));
    ASSERT_TRUE(saveLibraryRoot(*database, movies));
    open();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 0 of 0 movies")));
    buttonNamed(page, QStringLiteral("Scan for new movies"))->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !buttonNamed(page, QStringLiteral("Scan for new movies"))->isVisible(); }, 5000));
    // The scan button was seen to disappear first, so this wait begins with the scan under way.
    // The row then has to appear in the page that is already open.
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 1 of 1 movies")));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Scan complete: 1 new item found")));
}

TEST_F(MoviesPageTest, ActionsOfMissingSubsystemsAreDisabledWithTheirReason) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    open();
    auto* apply = page->findChild<QPushButton*>(QStringLiteral("apply-metadata-button"));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(apply->isVisible());
    // Only the end of the tooltip is compared, because the reason is appended to the button's
    // usual text.
    EXPECT_TRUE(apply->toolTip().endsWith(QStringLiteral(" — Not part of this build yet")));

    // Without online mode "Find posters" warns what it needs and starts nothing.
    QAbstractButton* posters = buttonNamed(page, QStringLiteral("Find posters"));
    ASSERT_NE(posters, nullptr);
    EXPECT_EQ(posters->toolTip(),
              QStringLiteral("Match un-postered movies to metadata and fetch posters (needs online mode)."));
    // The button can be clicked although online mode is off; the refusal comes as a warning. Only
    // after that notice has arrived is it checked that no identification run is going.
    QTest::mouseClick(posters, Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Turn on online mode to fetch posters.")));
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Warning);
    EXPECT_FALSE(identify->isRunning());
}

TEST_F(MoviesPageTest, ViewButtonsSwitchTheModeAndTheActiveOneWearsTheAccent) {
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(waitForFilms(1));
    QToolButton* list = nullptr;
    QToolButton* cards = nullptr;
    // The two buttons are told apart by their tooltips. If a text changes, the pointer stays null
    // and the assertions below stop the test before it is used.
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        if (button->toolTip() == QStringLiteral("View as list (detailed rows)")) list = button;
        if (button->toolTip() == QStringLiteral("View as cards (compact)")) cards = button;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(cards, nullptr);
    const QColor accent = paletteOf(page).accentColor();
    // Cards are the mode the page opens in here, so the accent starts on that button.
    EXPECT_EQ(cards->palette().color(QPalette::ButtonText), accent);
    EXPECT_NE(list->palette().color(QPalette::ButtonText), accent);

    list->click();
    // There is no wait, since click() runs directly connected slots before it returns. The mode
    // and both colours have to change within the call.
    EXPECT_EQ(page->state().viewMode(), MovieViewMode::list);
    EXPECT_EQ(list->palette().color(QPalette::ButtonText), accent);
    EXPECT_NE(cards->palette().color(QPalette::ButtonText), accent);
}

TEST_F(MoviesPageTest, TheFilterMenuNarrowsTheListCountsItsFiltersAndClearsThem) {
    addFilm(QStringLiteral("Heat"), QStringLiteral("[\"Crime\"]"), QStringLiteral("Matched"));
    addFilm(QStringLiteral("Alien"), QStringLiteral("[]"), QStringLiteral("Unmatched"));
    open();
    ASSERT_TRUE(waitForFilms(2));
    EXPECT_EQ(filterButton()->textLabel()->text(), QStringLiteral("Filters"));
    EXPECT_EQ(filterButton()->toolTip(), QStringLiteral("Narrow what the list shows"));

    FilterFlyout* flyout = openFilterMenu();
    ASSERT_NE(flyout, nullptr);
    ASSERT_FALSE(flyout->dropDowns().isEmpty());
    // The first drop-down is taken to belong to the first label, and the next line checks that
    // label.
    AppComboBox* status = flyout->dropDowns().front();
    ASSERT_EQ(flyout->labels().front()->text(), QStringLiteral("Match status"));
    // Down moves by one entry, so the wanted one has to come right after the current one. If it is
    // missing, findText() gives -1, which currentIndex() + 1 can never equal. The (1) counts
    // Alien, the only unmatched film.
    ASSERT_EQ(status->currentIndex() + 1, status->findText(QStringLiteral("Needs a match decision (1)")));
    QTest::keyClick(status, Qt::Key_Down);
    ASSERT_TRUE(waitForStatus(QStringLiteral("Showing 1 of 2 movies")));
    EXPECT_EQ(view("movies-cards")->model()->index(0, 0).data().toString(), QStringLiteral("Alien"));
    // The number on the button counts the filters in force, not the films left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filterButton()->textLabel()->text() == u"Filters (1)"; }, 5000));
    EXPECT_EQ(filterButton()->toolTip(), QStringLiteral("Filtering by match status"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return flyout->clearButton()->isEnabled(); }, 5000));
    // This is the flyout opened at the start, so the menu has to stay open while the list narrows.
    // Clearing brings back both films and the plain label.
    flyout->clearButton()->click();
    ASSERT_TRUE(waitForFilms(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filterButton()->textLabel()->text() == u"Filters"; }, 5000));
    closeFilterMenu();
}

TEST_F(MoviesPageTest, FetchMissingOnTheToolbarCountsWhatTheLibraryLacksAndAsks) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    addFilm(QStringLiteral("Heat"));
    // A local of the test body, so it is destroyed before the fixture's members. The button made
    // by the factory below refers to it.
    BackgroundMaintenanceScheduler scheduler(*settings, gate, clock);
    MoviesPageParts parts;
    parts.fetchMissing = [&](QWidget* parent) -> QWidget* {
        return createFetchMissingButton(database, *settings,
                                        FetchMissingServices{*identify, scheduler, nullptr, background.runner()}, parent);
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForFilms(1));
    auto* fetch = page->findChild<FetchMissingButton*>(QStringLiteral("fetch-missing-button"));
    ASSERT_NE(fetch, nullptr);
    EXPECT_TRUE(fetch->isVisible());
    EXPECT_TRUE(fetch->isEnabled());

    fetch->click();
    FetchMissingDialog* dialog = nullptr;
    // The pointer is assigned anew on each poll, and the wait ends only when the dialog both
    // exists and is visible. The search starts from the window, not the page.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = page->window()->findChild<FetchMissingDialog*>()) && dialog->isVisible(); }, 10000));
    auto* identifyBox = dialog->findChild<QCheckBox*>(QStringLiteral("fetch-missing-identify"));
    ASSERT_NE(identifyBox, nullptr);
    // The 1 stands for Heat, the only film stored. Online mode was turned off at the start, so the
    // label also has to say what identification needs.
    EXPECT_TRUE(identifyBox->text().endsWith(QStringLiteral(": 1 (needs online mode)")))
        << identifyBox->text().toStdString();
    // Dismissing the dialog has to leave the toolbar button usable again.
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch->isEnabled(); }, 5000));
    // The page goes before the scheduler its button was given.
    delete page;
    // page belongs to the fixture and outlives this body, so it must not keep the address of the
    // deleted page.
    page = nullptr;
}

}  // namespace
}  // namespace vlx::test
