/*
 * Feeds a flat model, in which a genre's header row is followed by its film rows, to a view that
 * splits it into headers and card grids. The tests fill the model before they create the sections,
 * then change the model and wait for the view to follow. Clicks travel the other way: headers and
 * cards only emit requests, and a card's request carries an index of the original model, not of
 * its grid's model.
 */
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_card_delegate.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/genre_header.h"
#include "app/browse/ui/movies/genre_sections.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>

namespace {

using namespace vlx;

class FilmGenreSectionsTest : public test::FilmViewsTest {
protected:
    // Returns the film's row in the flat model, where header rows count too: the first film under
    // a first header is row 1.
    int addFilmIn(const QString& genre, qint64 id, const QString& title) {
        const int row = addFilm(film(id, title));
        model.setData(model.index(row, 0), genre, movie_roles::GenreName);
        return row;
    }

    // Copies the headers' contents in display order, so a test can compare the whole list at once.
    std::vector<GenreHeaderContent> headerContents() const {
        std::vector<GenreHeaderContent> result;
        for (GenreHeaderButton* header : sections->headers()) result.push_back(header->content());
        return result;
    }

    FilmGenreSections* sections = nullptr;
};

TEST_F(FilmGenreSectionsTest, EachOpenGenreHasAHeaderAndAGridOfItsOwnFilms) {
    addGenreHeader(QStringLiteral("Drama"), 2, false);
    addFilmIn(QStringLiteral("Drama"), 1, QStringLiteral("Heat"));
    addFilmIn(QStringLiteral("Drama"), 2, QStringLiteral("Ran"));
    // The header says one film although no film row follows it, as the genre is folded. The count
    // shown therefore comes from the header row and not from counting cards.
    addGenreHeader(QStringLiteral("Sci-Fi"), 1, true);
    addGenreHeader(QStringLiteral("Unknown"), 1, false);
    addFilmIn(QStringLiteral("Unknown"), 3, QStringLiteral("Blob"));
    sections = new FilmGenreSections(&model, matchReader());
    show(sections);

    EXPECT_EQ(headerContents(), (std::vector<GenreHeaderContent>{{QStringLiteral("Drama"), 2, false},
                                                                 {QStringLiteral("Sci-Fi"), 1, true},
                                                                 {QStringLiteral("Unknown"), 1, false}}));
    ASSERT_NE(sections->gridOf(QStringLiteral("Drama")), nullptr);
    EXPECT_EQ(sections->gridOf(QStringLiteral("Drama"))->model()->rowCount(), 2);
    EXPECT_EQ(sections->gridOf(QStringLiteral("Sci-Fi")), nullptr) << "a folded genre shows no cards";
    EXPECT_EQ(sections->gridOf(QStringLiteral("Unknown"))->model()->rowCount(), 1);

    // A film the scan adds shows up in its genre's grid without a rebuild.
    FilmCardGrid* drama = sections->gridOf(QStringLiteral("Drama"));
    addFilmIn(QStringLiteral("Drama"), 4, QStringLiteral("Ikiru"));
    // The grid need not change within the model call itself, so its row count is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drama->model()->rowCount() == 3; }, 5000));
    // The same pointer as before shows that the grid was kept and not replaced.
    EXPECT_EQ(sections->gridOf(QStringLiteral("Drama")), drama);
}

TEST_F(FilmGenreSectionsTest, HeadersAskToFoldAndCardClicksCarryTheModelsIndex) {
    addGenreHeader(QStringLiteral("Drama"), 1, false);
    const int heat = addFilmIn(QStringLiteral("Drama"), 1, QStringLiteral("Heat"));
    sections = new FilmGenreSections(&model, matchReader());
    show(sections);
    QSignalSpy fold(sections, &FilmGenreSections::genreFoldRequested);
    QSignalSpy opened(sections, &FilmGenreSections::openRequested);

    // The click only asks. The grid is still there a few lines below, because nothing has changed
    // the collapsed value in the model.
    QTest::mouseClick(sections->headers().front(), Qt::LeftButton);
    ASSERT_EQ(fold.size(), 1);
    EXPECT_EQ(fold[0][0].toString(), QStringLiteral("Drama"));

    FilmCardGrid* grid = sections->gridOf(QStringLiteral("Drama"));
    ASSERT_NE(grid, nullptr);
    // Row 0 of the grid's own model is row 1 of the flat model, whose row 0 is the header.
    const QRect card = grid->visualRect(grid->model()->index(0, 0));
    // Aims a quarter of the card's height below its centre, so 75 pixels lower on a card 300 high.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, card.center() + QPoint(0, card.height() / 4));
    ASSERT_EQ(opened.size(), 1);
    const QModelIndex index = opened[0][0].value<QModelIndex>();
    EXPECT_EQ(index.model(), &model);
    EXPECT_EQ(index.row(), heat);

    // The page folds the genre: the section loses its grid.
    model.setData(model.index(0, 0), true, movie_roles::GenreCollapsed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections->gridOf(QStringLiteral("Drama")) == nullptr; }, 5000));
    EXPECT_TRUE(sections->headers().front()->content().collapsed);
}

}  // namespace
