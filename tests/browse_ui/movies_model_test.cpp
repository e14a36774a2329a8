#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/movies_list_model.h"
#include "app/browse/ui/movies/movies_proxy_model.h"
#include "app/browse/ui/movies/movies_rows_model.h"
#include "app/db/streams/library_providers.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace vlx::test {
namespace {

LibraryMovie film(const QString& title, const QString& genres = QStringLiteral("[]")) {
    LibraryMovie movie;
    movie.title = title;
    movie.fileName = title + QStringLiteral(".mkv");
    movie.extension = QStringLiteral("mkv");
    movie.filePath = QStringLiteral("/films/") + movie.fileName;
    movie.genresJson = genres;
    movie.posterUrl = QStringLiteral("https://art.example/") + title + QStringLiteral(".jpg");
    return movie;
}

QStringList titles(const QAbstractItemModel& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) shown << model.index(row, 0).data().toString();
    return shown;
}

QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) list << QString::fromUtf8(item);
    return list;
}

// The films model over the live film list of a real encrypted database.
class MoviesModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = openTestDatabase(dir.path());
        for (const char* title : {"Heat", "alien", "Brazil"}) {
            LibraryMovie movie = film(QString::fromLatin1(title));
            ASSERT_TRUE(saveLibraryMovie(*database, movie));
        }
    }
    void TearDown() override {
        owner.reset();
        if (database) (void)closeLibraryDatabase(database);
    }

    // Follows the table as the page does.
    void follow(MoviePosterLoader loader = {}) {
        films = new MoviesListModel(state, std::move(loader), owner.get());
        proxy = new MoviesProxyModel(state, *films, owner.get());
        rows = new MoviesRowsModel(state, *films, MoviesRowsModel::listRows(state), owner.get());
        LibraryStreamContext context;
        context.database = database;
        libraryMoviesStream(owner.get(), context, [this](const DbResult<std::vector<LibraryMovie>>& movies) {
            if (movies) state.setEntries(shapeMovieEntries(*movies, {}));
        });
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    MoviesPageState state;
    MoviesListModel* films = nullptr;
    MoviesProxyModel* proxy = nullptr;
    MoviesRowsModel* rows = nullptr;
};

TEST_F(MoviesModelTest, FollowsFilmsThatAnotherClientAddsAndRemoves) {
    follow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount() == 3; }, 10000));
    EXPECT_EQ(titles(*proxy), texts({"alien", "Brazil", "Heat"}));

    const std::shared_ptr<LibraryDatabase> other = connectToDatabaseWorker(database->client()->worker());
    LibraryMovie added = film(QStringLiteral("Casablanca"));
    ASSERT_TRUE(saveLibraryMovie(*other, added));
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount() == 4; }, 10000));
    EXPECT_EQ(titles(*proxy), texts({"alien", "Brazil", "Casablanca", "Heat"}));
    EXPECT_EQ(titles(*rows), titles(*proxy));

    ASSERT_TRUE(other->run([](DbSession& session) {
        return session.execute("DELETE FROM library_movies WHERE title = ?", {QStringLiteral("Heat")},
                               {TableChange{QStringLiteral("library_movies")}});
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount() == 3; }, 10000));
    EXPECT_EQ(titles(*proxy), texts({"alien", "Brazil", "Casablanca"}));
    other->close();
}

TEST_F(MoviesModelTest, ProxyAndRowsFollowSearchGroupingAndSelection) {
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute("UPDATE library_movies SET genres_json = ? WHERE title <> ?",
                               {QStringLiteral("[\"Drama\"]"), QStringLiteral("Heat")},
                               {TableChange{QStringLiteral("library_movies")}});
    }));
    follow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount() == 3; }, 10000));

    state.setSearchText(QStringLiteral("A"));
    EXPECT_EQ(titles(*proxy), texts({"alien", "Brazil", "Heat"}));
    state.setSearchText(QStringLiteral("ra"));
    EXPECT_EQ(titles(*proxy), texts({"Brazil"}));
    state.setSearchText(QString());

    state.chooseFilter(QStringLiteral("group by"), QStringLiteral("Genre"));
    EXPECT_EQ(titles(*rows), texts({"Drama (2)", "alien", "Brazil", "Unknown (1)", "Heat"}));
    EXPECT_TRUE(rows->index(3, 0).data(movie_roles::IsGenreHeader).toBool());
    EXPECT_EQ(rows->index(3, 0).data(movie_roles::GenreName).toString(), QStringLiteral("Unknown"));
    state.toggleGenreCollapsed(QStringLiteral("Drama"));
    EXPECT_EQ(titles(*rows), texts({"Drama (2)", "Unknown (1)", "Heat"}));
    EXPECT_TRUE(rows->index(0, 0).data(movie_roles::GenreCollapsed).toBool());

    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    state.toggleSelected(QStringLiteral("/films/Heat.mkv"));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(rows->index(2, 0).data(movie_roles::Selected).toBool());
    EXPECT_EQ(rows->index(2, 0).data(movie_roles::Movie).value<LibraryMovie>().title, QStringLiteral("Heat"));
}

TEST_F(MoviesModelTest, PostersAreAskedForOnlyForRowsReadAndArriveWithDataChanged) {
    std::mutex mutex;
    QStringList asked;
    std::vector<std::thread> loaders;
    follow([&](const QString& url) {
        {
            std::lock_guard lock(mutex);
            asked << url;
        }
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        QFuture<QImage> future = promise->future();
        loaders.emplace_back([promise] {
            QImage picture(4, 6, QImage::Format_RGB32);
            picture.fill(Qt::red);
            promise->addResult(picture);
            promise->finish();
        });
        return future;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount() == 3; }, 10000));
    EXPECT_TRUE(asked.isEmpty());

    QSignalSpy changed(proxy, &QAbstractItemModel::dataChanged);
    const QModelIndex brazil = proxy->index(1, 0);
    EXPECT_TRUE(brazil.data(movie_roles::Poster).value<QImage>().isNull());
    EXPECT_TRUE(brazil.data(movie_roles::Poster).value<QImage>().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 10000));
    EXPECT_EQ(changed.first().at(0).toModelIndex(), brazil);
    EXPECT_EQ(brazil.data(movie_roles::Poster).value<QImage>().size(), QSize(4, 6));
    EXPECT_EQ(asked, texts({"https://art.example/Brazil.jpg"}));
    for (std::thread& loader : loaders) loader.join();
}

}  // namespace
}  // namespace vlx::test
