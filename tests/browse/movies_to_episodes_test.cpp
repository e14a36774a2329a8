// Films the user says are TV episodes (the film menu's two commands): their
// rows move to the episodes of a real encrypted library in one transaction,
// the files stay where they are, and the films of a show folder are found by a
// bound, separator-aware test.
#include "app/browse/movies/films_to_episodes.h"
#include "app/browse/fix_match/fix_match_service.h"

#include "app/db/queries/library_finders.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each test gets its own temporary folder, with the encrypted database under "appdata" and the
// film files under "library", so a test can check rows and files apart from each other. The
// helpers wrap each query or move in one database job, and the moves take the fixed `now` instead
// of reading a clock.
class MoviesToEpisodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        library = dir.filePath(u"library"_s);
    }
    // The database is closed here, while the folder still exists: the QTemporaryDir member removes
    // it only when the fixture is destroyed, after TearDown.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A film row for a real file at `relative` under the library folder.
    LibraryMovie addFilm(const QString& relative) {
        // The film is returned after the save rather than rebuilt, because the tests hand its id
        // to move() and compare its path with the episode's.
        LibraryMovie film;
        film.filePath = test::writeFile(library, relative, "frames");
        film.fileName = relative.section(u'/', -1);
        film.extension = u"mkv"_s;
        EXPECT_TRUE(saveLibraryMovie(*database, film));
        return film;
    }
    std::vector<LibraryMovie> films() {
        return *database->run([](DbSession& session) { return allLibraryMovies(session); });
    }
    std::vector<LibraryEpisode> episodes() {
        return *database->run([](DbSession& session) { return allLibraryEpisodes(session); });
    }
    std::vector<AuditLogEntry> audit() {
        return *database->run([](DbSession& session) { return selectWhere<AuditLogEntries>(session); });
    }
    // The film menu's "This is a TV episode" and "Reclassify whole show as TV".
    DbResult<FixOutcome> move(qint64 id) {
        return database->run([&](DbSession& session) { return reclassifyToEpisode(session, id, now); });
    }
    DbResult<FixOutcome> moveShowOf(qint64 id) {
        // The id may be that of any film of the show, even one inside a season folder; the show
        // folder is worked out from that film's path.
        return database->run([&](DbSession& session) { return reclassifyShowFolderToEpisodes(session, id, now); });
    }
    std::vector<QString> pathsInFolder(const QString& folder) {
        // A failed query is reported once and then read as an empty list, so the caller's
        // comparison still runs. The paths keep the order of the query, and the tests compare that
        // order too.
        auto found = database->run([&](DbSession& session) { return filmsInFolder(session, folder); });
        EXPECT_TRUE(found.has_value());
        std::vector<QString> paths;
        for (const LibraryMovie& film : found.value_or(std::vector<LibraryMovie>{})) paths.push_back(film.filePath);
        return paths;
    }

    QTemporaryDir dir;
    QString library;
    std::shared_ptr<LibraryDatabase> database;
    const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());
};

TEST_F(MoviesToEpisodesTest, AFilmBecomesAnEpisodeOfItsShowWhileItsFileStays) {
    LibraryMovie film = addFilm(u"Films/The.Office.S02E03.The.Dundies.1080p.mkv"_s);
    // These fields are set after addFilm and saved again. The second save updates the same row,
    // which is why a single move later leaves no film behind.
    film.title = u"The Office"_s;
    film.tmdbId = 2316;
    film.matchStatus = u"Matched"_s;
    film.matchConfidence = 71;
    film.fileSize = 6;
    film.videoCodec = u"hevc"_s;
    film.isHdr = true;
    ASSERT_TRUE(saveLibraryMovie(*database, film));

    const auto moved = move(film.id);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(moved->changed, 1);

    EXPECT_TRUE(films().empty());
    const std::vector<LibraryEpisode> rows = episodes();
    ASSERT_EQ(rows.size(), 1u);
    const LibraryEpisode& episode = rows.front();
    EXPECT_EQ(episode.filePath, film.filePath);
    EXPECT_EQ(episode.fileName, film.fileName);
    // Season 2 and episode 3 can only come from "S02E03" in the file name, as the film row has no
    // such values set. The file facts below (size, codec, HDR) are carried over from the row.
    EXPECT_EQ(episode.showName, u"The Office"_s);
    EXPECT_EQ(episode.season, 2);
    EXPECT_EQ(episode.episode, 3);
    EXPECT_EQ(episode.fileSize, 6);
    EXPECT_EQ(episode.videoCodec, u"hevc"_s);
    EXPECT_TRUE(episode.isHdr);
    // A film's TMDB id names a film: it is no series id.
    EXPECT_EQ(episode.seriesTmdbId, std::nullopt);
    EXPECT_EQ(episode.matchSource, u"user"_s);
    // The same path still opens and holds the same bytes, so the move changed rows and left the
    // file alone.
    EXPECT_EQ(test::readFile(film.filePath), QByteArray("frames"));

    const std::vector<AuditLogEntry> entries = audit();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().operation, u"reclassify_to_episode"_s);
    EXPECT_EQ(entries.front().targetPath, film.filePath);
}

TEST_F(MoviesToEpisodesTest, AnEpisodeRowAlreadyAtThePathIsKeptAndAGoneFilmWritesNothing) {
    const LibraryMovie film = addFilm(u"Shows/Lost/Lost.S01E01.mkv"_s);
    // An episode row with a series match already sits at the film's path. Moving the film must not
    // replace it with a fresh unmatched row, or the match would be lost.
    LibraryEpisode matched;
    matched.filePath = film.filePath;
    matched.fileName = film.fileName;
    matched.extension = u"mkv"_s;
    matched.showName = u"Lost"_s;
    matched.seriesTvdbId = 73739;
    matched.matchStatus = u"Matched"_s;
    ASSERT_TRUE(saveLibraryEpisode(*database, matched));

    const auto moved = move(film.id);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    // The film leaving the film list counts as one change even though no new episode row appears.
    EXPECT_EQ(moved->changed, 1);
    EXPECT_TRUE(films().empty());
    const std::vector<LibraryEpisode> rows = episodes();
    ASSERT_EQ(rows.size(), 1u);
    // The same id and the same series id show that the earlier row was kept and not deleted and
    // written anew.
    EXPECT_EQ(rows.front().id, matched.id);
    EXPECT_EQ(rows.front().seriesTvdbId, 73739);

    // The film row is gone by now, so the same id finds nothing. That is a success with a count of
    // 0, not an error, and the one audit entry is still that of the first move.
    const auto nothing = move(film.id);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_EQ(nothing->changed, 0);
    EXPECT_EQ(audit().size(), 1u);
}

TEST_F(MoviesToEpisodesTest, AWholeShowMovesAsOneAuditedChangeAndAFailingStepLeavesEveryRowAsItWas) {
    // Two films belong to "Show", one directly and one in a season folder. "Show 2" merely begins
    // with the same letters and must stay out of the move.
    addFilm(u"Show/Show.S01E01.mkv"_s);
    const LibraryMovie second = addFilm(u"Show/Season 1/Show.S01E02.mkv"_s);
    addFilm(u"Show 2/Other.mkv"_s);
    // The trigger aborts inserts into track_record_entries, which makes the move fail partway. A
    // TEMP trigger belongs to the connection that created it, so this works because later jobs use
    // that same connection.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER refuse_record BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'record refused'); END");
    }));
    EXPECT_FALSE(moveShowOf(second.id).has_value());
    // All three films are still there, with no episode and no audit entry: the failed step rolled
    // back whatever the transaction had already done.
    EXPECT_EQ(films().size(), 3u);
    EXPECT_TRUE(episodes().empty());
    EXPECT_TRUE(audit().empty());

    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TRIGGER refuse_record"); }));
    // The film passed in lies in "Show/Season 1", yet the film directly in "Show" moves as well,
    // so the count is 2.
    const auto moved = moveShowOf(second.id);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(moved->changed, 2);
    EXPECT_EQ(films().size(), 1u) << "the film in \"Show 2\" stays";
    EXPECT_EQ(episodes().size(), 2u);
    const std::vector<AuditLogEntry> entries = audit();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().operation, u"reclassify_show_to_episodes"_s);
    // A whole-show entry names no single file. The folder and the count go into the details, which
    // are compared as parsed JSON so that key order and spacing don't matter.
    EXPECT_EQ(entries.front().targetPath, std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(entries.front().details.value_or(QString()).toStdString()),
              (nlohmann::json{{"showFolder", QString(library + u"/Show"_s).toStdString()}, {"count", 2}}));
}

TEST_F(MoviesToEpisodesTest, AShowFolderHoldsOnlyTheFilmsInsideIt) {
    for (const QString& relative :
         {u"Show/a.S01E01.mkv"_s, u"Show/Season 1/b.S01E02.mkv"_s, u"Show 2/c.mkv"_s, u"show/d.mkv"_s,
          u"Showtime.mkv"_s, u"Sh_w/e.mkv"_s, u"O'Brien%/f.mkv"_s, u"OXBrien%/g.mkv"_s}) {
        addFilm(relative);
    }
    // Expected paths are in plain character order: "Show/Season 1" comes before "Show/a" because
    // an upper-case "S" sorts before a lower-case "a". "show/d.mkv" is absent because paths with
    // forward slashes are matched by exact letter case, and "Showtime.mkv" because no separator
    // follows "Show".
    const std::pair<QString, std::vector<QString>> cases[] = {
        {u"Show"_s, {u"Show/Season 1/b.S01E02.mkv"_s, u"Show/a.S01E01.mkv"_s}},
        {u"Show/"_s, {u"Show/Season 1/b.S01E02.mkv"_s, u"Show/a.S01E01.mkv"_s}},
        // "_" and "%" are no wildcards, and a quote is only a character.
        {u"Sh_w"_s, {u"Sh_w/e.mkv"_s}},
        {u"O'Brien%"_s, {u"O'Brien%/f.mkv"_s}},
        {u"Nothing"_s, {}},
    };
    for (const auto& [folder, expected] : cases) {
        std::vector<QString> wanted;
        for (const QString& relative : expected) wanted.push_back(library + u'/' + relative);
        EXPECT_EQ(pathsInFolder(library + u'/' + folder), wanted) << folder.toStdString();
    }
    // An empty folder name must find no films; read as an empty prefix it would match every path.
    EXPECT_TRUE(pathsInFolder(QString()).empty());
    // All eight rows are stored, so the films left out above were excluded by the query and not
    // lost on saving.
    EXPECT_EQ(films().size(), 8u);
}

TEST_F(MoviesToEpisodesTest, AWindowsShowFolderIgnoresLetterCaseButNotItsSeparator) {
    // Paths a Windows installation recorded; no file is read.
    for (const QString& path : {u"D:\\TV\\Show\\a.mkv"_s, u"D:\\tv\\SHOW\\Season 1\\b.mkv"_s,
                                u"D:\\TV\\Show 2\\c.mkv"_s, u"D:\\TV\\Sh_w\\d.mkv"_s}) {
        LibraryMovie film;
        film.filePath = path;
        film.fileName = path.section(u'\\', -1);
        film.extension = u"mkv"_s;
        ASSERT_TRUE(saveLibraryMovie(*database, film));
    }
    // Both spellings of the folder match, while "Show 2" fails because a backslash must follow the
    // name. The upper-case "TV" path comes first, since the order still depends on letter case.
    EXPECT_EQ(pathsInFolder(u"D:\\TV\\Show"_s),
              (std::vector<QString>{u"D:\\TV\\Show\\a.mkv"_s, u"D:\\tv\\SHOW\\Season 1\\b.mkv"_s}));
    // "_" stands for itself here too; as a wildcard it would also bring in the films under "Show".
    EXPECT_EQ(pathsInFolder(u"D:\\TV\\Sh_w"_s), std::vector<QString>{u"D:\\TV\\Sh_w\\d.mkv"_s});
}

TEST_F(MoviesToEpisodesTest, AnEpisodeWithoutAShowInItsNameTakesItsShowFolderAndWaitsForADecision) {
    LibraryMovie film;
    film.filePath = u"/tv/Planet Earth/Season 1/Mountains.mkv"_s;
    film.fileName = u"Mountains.mkv"_s;
    // The conversion needs only the film's values, so nothing is saved. "Mountains" names neither
    // show nor episode, so the show name is taken from the folder above "Season 1" and the row is
    // left unidentified, though its source is still the user.
    const LibraryEpisode episode = episodeFromFilm(film);
    EXPECT_EQ(episode.showName, u"Planet Earth"_s);
    EXPECT_EQ(episode.matchStatus, u"Unidentified"_s);
    EXPECT_EQ(episode.matchSource, u"user"_s);
}

}  // namespace
}  // namespace vlx
