/*
 * Puts a real Movies page over the database, scanner and settings of the roots fixture, and gives
 * tests helpers to store films and read back what the page shows. A test stores its films, opens
 * the page through openWith() and then waits for the status line, which tells that the film list
 * has arrived. The page is a raw pointer that borrows the services beside it, so teardown runs
 * from the page downwards.
 */
#pragma once

#include "app/browse/ui/movies/movies_page.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/library_identify.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

namespace vlx::test {

// The Movies page over the real scanner, database and identification run,
// shown offscreen; the films are rows of the real library table.
class MoviesPageFixture : public RootsScreenTest {
protected:
    void SetUp() override {
        RootsScreenTest::SetUp();
        // The base SetUp must have run: settings and database are dereferenced here.
        identify = std::make_unique<LibraryIdentify>(LibraryIdentifyServices{*settings, gate, *database, {}, nullptr},
                                                     LibraryIdentifyPhases{});
    }
    void TearDown() override {
        // The page holds a reference to `identify`, so it goes first. Deleting null is harmless
        // when a test never opened it.
        delete page;
        identify.reset();
        RootsScreenTest::TearDown();
    }

    // Call it once per test: TearDown deletes only the page stored last.
    MoviesPage* openWith(MoviesPageParts parts) {
        page = new MoviesPage(
            MoviesPageServices{database, scanner->scanner(), *identify, *settings, background.runner(), nullptr, &gate},
            std::move(parts));
        show(page);
        return page;
    }
    // A film whose file lies in the library folder.
    LibraryMovie addFilm(const QString& title, const QString& genres = QStringLiteral("[]"),
                         const QString& status = QStringLiteral("Unknown")) {
        LibraryMovie movie;
        movie.title = title;
        movie.fileName = title + QStringLiteral(".mkv");
        movie.extension = QStringLiteral("mkv");
        movie.filePath = put(movie.fileName);
        movie.genresJson = genres;
        movie.matchStatus = status;
        // Tests use the id of the returned film, so the row is saved before the copy is handed
        // back.
        EXPECT_TRUE(saveLibraryMovie(*database, movie));
        return movie;
    }
    // A film in a Movies root whose poster (200 × 300) is a picture beside it.
    LibraryMovie addFilmWithPosterBeside(const QString& title) {
        const QString folder = library() + QStringLiteral("/films");
        QDir().mkpath(folder + QLatin1Char('/') + title);
        QImage picture(200, 300, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString poster = folder + QLatin1Char('/') + title + QStringLiteral("/poster.png");
        EXPECT_TRUE(picture.save(poster));
        LibraryRoot root;
        root.path = folder;
        root.type = StoredRootKind::fromText(QStringLiteral("Movie"));
        EXPECT_TRUE(saveLibraryRoot(*database, root));
        LibraryMovie movie = addFilm(title);
        movie.posterUrl = QStringLiteral("file://") + poster;
        EXPECT_TRUE(saveLibraryMovie(*database, movie));
        return movie;
    }
    // The status line ("Showing n of m movies").
    QString status() const {
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Showing "))) return label->text();
        }
        // Empty when no label starts that way, so a wait simply polls again.
        return {};
    }
    bool waitForStatus(const QString& text) const {
        return QTest::qWaitFor([&] { return status() == text; }, 10000);
    }
    // arg() fills both places: 2 gives "Showing 2 of 2 movies". With a search that hides films,
    // use waitForStatus().
    bool waitForFilms(int count) const { return waitForStatus(QStringLiteral("Showing %1 of %1 movies").arg(count)); }
    static QAbstractButton* buttonNamed(QWidget* parent, const QString& text) {
        for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }

    std::unique_ptr<LibraryIdentify> identify;
    MoviesPage* page = nullptr;
};

}  // namespace vlx::test
