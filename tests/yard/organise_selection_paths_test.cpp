/*
 * Checks how a list of file paths is turned into the items to organise. Each test opens a library
 * database in a temporary folder, saves rows for episodes, films or Home media, and then looks the
 * paths up inside one database session. The answer has to follow the order of the paths and not
 * that of the tables, leave out paths without a row, and give one item per listed path even when
 * two tables hold the same file. The files named do not exist on disk; the stored rows alone
 * decide.
 */
#include "app/db/db_session.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/yard/organise/organise_selection.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// The paths are asked for in a different order from the one the rows were saved in, so a result in
// saving order would not pass.
TEST(OrganiseSelectionForPaths, FindsEachPathsRowInTheOrderOfThePaths) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    auto database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    LibraryEpisode episode;
    episode.filePath = QStringLiteral("/tv/Show/S01E01.mkv");
    episode.fileName = QStringLiteral("S01E01.mkv");
    episode.extension = QStringLiteral(".mkv");
    episode.showName = QStringLiteral("Show");
    ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    LibraryMovie film;
    film.filePath = QStringLiteral("/films/Heat.mkv");
    film.fileName = QStringLiteral("Heat.mkv");
    film.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    LibraryMediaItem video;
    video.filePath = QStringLiteral("/home/v/beach.mp4");
    video.fileName = QStringLiteral("beach.mp4");
    video.extension = QStringLiteral(".mp4");
    video.mediaType = QStringLiteral("HomeVideo");
    ASSERT_TRUE(saveLibraryMediaItem(*database, video).has_value());

    const auto found = database->run([](DbSession& session) {
        return organiseSelectionForPaths(session, {QStringLiteral("/home/v/beach.mp4"), QStringLiteral("/gone.mkv"),
                                                   QStringLiteral("/films/Heat.mkv"),
                                                   QStringLiteral("/tv/Show/S01E01.mkv")});
    });
    ASSERT_TRUE(found.has_value());
    // Four paths are asked for and three come back: /gone.mkv has no row and is dropped without an
    // error or an empty place.
    ASSERT_EQ(found->size(), 3);
    EXPECT_EQ((*found)[0].kind, OrganiseKind::Media);
    EXPECT_EQ((*found)[0].id, video.id);
    EXPECT_EQ((*found)[1].kind, OrganiseKind::Movie);
    EXPECT_EQ((*found)[2].kind, OrganiseKind::Episode);
    EXPECT_EQ((*found)[2].showName, QStringLiteral("Show"));
    (void)closeLibraryDatabase(database);
}

// The list is too long for one statement, so the lookup reads it in shares, and a match in a later
// share must be found like one in the first.
TEST(OrganiseSelectionForPaths, ALaterTableWinsAndLongListsAreReadWhole) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    auto database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    // The same file stored as an episode and as a Home media item: the Home media row is read last.
    LibraryEpisode episode;
    episode.filePath = QStringLiteral("/both/clip.mkv");
    episode.fileName = QStringLiteral("clip.mkv");
    episode.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    LibraryMediaItem clip;
    clip.filePath = episode.filePath;
    clip.fileName = episode.fileName;
    clip.extension = episode.extension;
    clip.mediaType = QStringLiteral("HomeVideo");
    ASSERT_TRUE(saveLibraryMediaItem(*database, clip).has_value());

    QStringList paths;
    for (int i = 0; i < 1000; ++i) paths << QStringLiteral("/unknown/%1.mkv").arg(i);
    paths[850] = episode.filePath;  // in the third statement's share
    // The list now has 1001 entries, 999 of them unknown.
    paths << episode.filePath;      // given twice, listed twice
    const auto found = database->run([&](DbSession& session) { return organiseSelectionForPaths(session, paths); });
    ASSERT_TRUE(found.has_value()) << found.error().message.toStdString();
    // Two items, one for each time the path is listed. The two tables do not add up to four,
    // because the Home media row replaces the episode for that path.
    ASSERT_EQ(found->size(), 2);
    for (const OrganiseSelectionItem& item : *found) {
        EXPECT_EQ(item.kind, OrganiseKind::Media);
        EXPECT_EQ(item.id, clip.id);
    }
    (void)closeLibraryDatabase(database);
}

}  // namespace
