/*
 * Checks how a picture lying beside a film becomes its poster. The parameterised tests call
 * pickLocalPoster on plain lists of names, without touching the disk. The fixture tests put rows
 * in the database and files in the library folder, run LocalArtworkSweep directly or through its
 * job body, and read back the poster addresses. The progress setting is state shared between runs:
 * it says where the next one goes on, and 0 means that the end of the library was reached.
 */
#include "app/core/maintenance_scheduler.h"
#include "app/identify/metadata/local_artwork_sweep.h"
#include "tests/catalog/scan_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vlx {
namespace {

struct PickCase {
    const char* video;
    std::vector<const char*> folder;
    const char* expected;  // nullptr: none
};

class PickLocalPoster : public ::testing::TestWithParam<PickCase> {};

// The expected name is compared exactly as it is written in the folder, so a match that ignores
// letter case must still return the original spelling.
TEST_P(PickLocalPoster, ChoosesByNameThenGenericNameThenStem) {
    QStringList names;
    for (const char* name : GetParam().folder) names << QString::fromUtf8(name);
    const auto picked = pickLocalPoster(QString::fromUtf8(GetParam().video), names);
    if (GetParam().expected) {
        EXPECT_EQ(picked, QString::fromUtf8(GetParam().expected));
    } else {
        // The streamed text is evaluated when the check fails, that is when picked has a value, so
        // the dereference is not reached on an empty optional.
        EXPECT_FALSE(picked.has_value()) << picked->toStdString();
    }
}

// A name made of the video's stem and "-poster" beats folder.jpg, poster beats a cover listed
// before it, and a picture with the bare stem is taken when no other name fits. Fanart is not a
// poster, and the gif and bmp files are passed over even though their names match.
INSTANTIATE_TEST_SUITE_P(
    Folders, PickLocalPoster,
    ::testing::Values(
        PickCase{"Movie.Title.2010.mkv",
                 {"Movie.Title.2010.mkv", "folder.jpg", "movie.title.2010-poster.JPG"},
                 "movie.title.2010-poster.JPG"},
        PickCase{"Film.mkv", {"cover.png", "poster.webp"}, "poster.webp"},
        PickCase{"Film.mkv", {"Folder.PNG", "folder.jpeg"}, "folder.jpeg"},
        PickCase{"Movie.Title.2010.mkv", {"Movie.Title.2010.mkv", "Movie.Title.2010.jpg"}, "Movie.Title.2010.jpg"},
        PickCase{"Movie.Title.2010.mkv", {"fanart.jpg", "Movie.Title.2010.nfo"}, nullptr},
        PickCase{"Film.mkv", {"POSTER.jpg", "poster.jpg"}, "poster.jpg"},
        PickCase{"Film.mkv", {"film-poster.gif", "film.bmp"}, nullptr}));

class LocalArtworkSweepTest : public test::ScanTest {
protected:
    // Saves a library row and, with withVideo, the file it points to. Returns the id that
    // saveLibraryMovie writes back into the row. Pictures are left to the caller.
    qint64 film(const QString& relativePath, bool withVideo = true, const QString& poster = {}, bool missing = false) {
        const QString path = library() + u'/' + relativePath;
        if (withVideo) put(relativePath);
        LibraryMovie movie;
        movie.filePath = path;
        movie.fileName = QFileInfo(path).fileName();
        movie.extension = QStringLiteral(".mkv");
        // Tests for null, not for empty: a null poster leaves the column unset, while an empty
        // string is stored as such. The sweep has to treat both as no poster.
        if (!poster.isNull()) movie.posterUrl = poster;
        movie.isMissing = missing;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns an id.
        EXPECT_TRUE(saveLibraryMovie(*database, movie).has_value());
        return movie.id;
    }
    std::optional<QString> posterOf(qint64 id) {
        // An unknown id and a film without a poster both give nullopt.
        for (const LibraryMovie& movie : movies())
            if (movie.id == id) return movie.posterUrl;
        return std::nullopt;
    }
    qint64 progress() const {
        // -1 means nothing was stored, which keeps it apart from the 0 a completed sweep leaves.
        return settings->getInt(QString::fromLatin1(LocalArtworkSweep::kProgressKey)).value_or(-1);
    }
};

TEST_F(LocalArtworkSweepTest, RecordsThePictureBesideAFilmWithoutPoster) {
    const qint64 titled = film(QStringLiteral("Movie Title (2010)/Movie.Title.2010.mkv"));
    put(QStringLiteral("Movie Title (2010)/movie.title.2010-poster.JPG"), "jpeg");
    put(QStringLiteral("Movie Title (2010)/folder.jpg"), "jpeg");
    const qint64 bare = film(QStringLiteral("Bare/Bare.mkv"));
    put(QStringLiteral("Bare/fanart.jpg"), "jpeg");
    // A row with no video and no folder on disk; the sweep has to pass over it without failing.
    const qint64 haunted = film(QStringLiteral("Gone/Gone.mkv"), false);
    // Video and poster.jpg both exist here, so the missing flag alone keeps this film out.
    const qint64 missing = film(QStringLiteral("Missing/Missing.mkv"), true, {}, true);
    put(QStringLiteral("Missing/poster.jpg"), "jpeg");
    const qint64 posted = film(QStringLiteral("Posted/Posted.mkv"), true, QStringLiteral("https://a.example/p.jpg"));
    put(QStringLiteral("Posted/poster.jpg"), "jpeg");
    const qint64 emptyPoster = film(QStringLiteral("Empty/Empty.mkv"), true, QStringLiteral(""));
    put(QStringLiteral("Empty/cover.png"), "png");
    test::LogCapture log;

    const qint64 adopted = LocalArtworkSweep(*database, *settings).runLocalArtworkSweep();

    EXPECT_EQ(adopted, 2);
    EXPECT_EQ(posterOf(titled), QStringLiteral("file://") + library() +
                                    QStringLiteral("/Movie Title (2010)/movie.title.2010-poster.JPG"));
    EXPECT_EQ(posterOf(emptyPoster), QStringLiteral("file://") + library() + QStringLiteral("/Empty/cover.png"));
    EXPECT_EQ(posterOf(bare), std::nullopt);
    EXPECT_EQ(posterOf(haunted), std::nullopt);
    EXPECT_EQ(posterOf(missing), std::nullopt);
    EXPECT_EQ(posterOf(posted), QStringLiteral("https://a.example/p.jpg"));
    EXPECT_EQ(progress(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("[LocalArtworkSweep] adopted 2 local movie poster(s)")));
}

TEST_F(LocalArtworkSweepTest, ALargeLibraryIsCoveredOverSeveralRuns) {
    // One picture serves all 1100 films. Their video files are never created, so a film is adopted
    // on its row and its folder's picture alone.
    put(QStringLiteral("Films/folder.jpg"), "jpeg");
    std::vector<qint64> ids;
    auto added = database->run([&](DbSession& session) {
        // One transaction for all the rows; a failed save returns its error and ends the loop.
        return session.transaction([&]() -> DbResult<void> {
            for (int i = 0; i < 1100; ++i) {
                LibraryMovie movie;
                movie.filePath = library() + QStringLiteral("/Films/Film %1.mkv").arg(i);
                movie.fileName = QStringLiteral("Film %1.mkv").arg(i);
                movie.extension = QStringLiteral(".mkv");
                auto saved = saveLibraryMovie(session, movie);
                if (!saved) return tl::make_unexpected(saved.error());
                ids.push_back(movie.id);
            }
            return {};
        });
    });
    ASSERT_TRUE(added.has_value());
    LocalArtworkSweep sweep(*database, *settings);

    EXPECT_EQ(sweep.runLocalArtworkSweep(), 1000);
    // A run handles at most 1000 films and stores the id of the last one, ids[999]. The film after
    // it is still without a poster.
    EXPECT_EQ(progress(), ids[999]);
    EXPECT_EQ(posterOf(ids[1000]), std::nullopt);

    // Goes on after the stored id: 1100 - 1000 leaves 100, and reaching the end sets the progress
    // back to 0.
    EXPECT_EQ(sweep.runLocalArtworkSweep(), 100);
    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE poster_url LIKE 'file://%'"), 1100);
}

TEST_F(LocalArtworkSweepTest, AFailedDatabaseLeavesTheProgressForTheNextRun) {
    film(QStringLiteral("Film/Film.mkv"));
    put(QStringLiteral("Film/poster.jpg"), "jpeg");
    // Any value other than 0 and -1 would do; it has to survive the failed run unchanged.
    settings->setInt(QString::fromLatin1(LocalArtworkSweep::kProgressKey), 7);
    // Keeps the database object alive after the fixture lets go of it, so the job receives a
    // closed database and not a null pointer.
    std::shared_ptr<LibraryDatabase> closed = database;
    (void)closeLibraryDatabase(database);
    database.reset();

    const auto body = localArtworkSweepJobBody([closed] { return closed; }, *settings);

    // The failure must leave the body as an exception; a normal return would look like a completed
    // run.
    EXPECT_THROW(body(std::stop_token{}), std::runtime_error);
    EXPECT_EQ(progress(), 7);
}

TEST_F(LocalArtworkSweepTest, TheJobRunsTheSweepOverTheDatabaseItIsGiven) {
    const qint64 id = film(QStringLiteral("Film/Film.mkv"));
    put(QStringLiteral("Film/Film.png"), "png");

    const auto body = localArtworkSweepJobBody([this] { return database; }, *settings);

    EXPECT_EQ(body(std::stop_token{}), std::nullopt) << "the run reports no count";
    EXPECT_EQ(posterOf(id), QStringLiteral("file://") + library() + QStringLiteral("/Film/Film.png"));
}

}  // namespace
}  // namespace vlx
