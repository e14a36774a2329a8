// The Movies page's way to the duplicates: films of the last duplicate scan
// carry the badge, and its press opens the Duplicates page on the film.
#include "app/browse/duplicate_paths.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/movies_page.h"
#include "tests/browse_ui/movies_page_fixture.h"

#include <QListView>

namespace vlx::test {
namespace {

using MoviesDuplicateLinksTest = MoviesPageFixture;

TEST_F(MoviesDuplicateLinksTest, FilmsInAGroupAreBadgedAndOpenTheDuplicatesOfTheirFile) {
    const LibraryMovie film = addFilm(QStringLiteral("Heat"));
    DuplicatePaths paths;
    paths.setIndex({{film.filePath, 3}});
    QStringList opened;
    page = new MoviesPage(MoviesPageServices{
        database, scanner->scanner(), *identify, *settings, background.runner(), nullptr, &gate,
        DuplicateLinks{&paths, [&](const QString& label, const QStringList& files) { opened << label << files; }}});
    show(page);
    ASSERT_TRUE(waitForFilms(1));
    page->state().setViewMode(MovieViewMode::cards);
    auto* cards = page->findChild<FilmCardGrid*>(QStringLiteral("movies-cards"));
    ASSERT_NE(cards, nullptr);
    const QModelIndex heat = cards->model()->index(0, 0);
    EXPECT_EQ(heat.data(movie_roles::DuplicateCopies).toInt(), 3);

    Q_EMIT cards->cardDelegate()->duplicatesRequested(heat);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Heat"), film.filePath}));

    // A new scan that no longer groups the film takes the badge away.
    paths.setIndex({});
    EXPECT_EQ(cards->model()->index(0, 0).data(movie_roles::DuplicateCopies).toInt(), 0);
}

}  // namespace
}  // namespace vlx::test
