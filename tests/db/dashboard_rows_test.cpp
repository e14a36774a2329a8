// The statistics dashboard's reads of the episode and film tables on a real
// library file, and the small page cache such whole-table reads work in.
#include "app/db/queries/dashboard_rows.h"
#include "app/db/queries/bulk_reads.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "tests/db/library_table_fixture.h"

#include <limits>

namespace {

using namespace vlx;
using namespace vlx::test;

class DashboardRowsTest : public LibraryFileTest {};

// The dashboard's record of a stored row: each of its fields takes the
// stored row's field of the same name.
template <class Stored>
DashboardFileFacts factsOf(const Stored& row) {
    DashboardFileFacts facts;
    facts.id = row.id;
    facts.fileName = row.fileName;
    // Set after the file name, the order in which a path ending in that name need not hold the
    // name a second time. The other order costs memory but still compares equal.
    facts.setFilePath(row.filePath);
    facts.extension = row.extension;
    facts.matchStatus = row.matchStatus;
    facts.integrityStatus = row.integrityStatus;
    facts.qualityVerdict = row.qualityVerdict;
    facts.resolution = row.resolution;
    facts.matchSource = row.matchSource;
    facts.videoCodec = row.videoCodec;
    facts.audioCodec = row.audioCodec;
    facts.hdrFormat = row.hdrFormat;
    facts.fileSize = row.fileSize;
    facts.matchConfidence = row.matchConfidence;
    facts.audioChannels = row.audioChannels;
    facts.bitrateKbps = row.bitrateKbps;
    facts.addedAt = row.addedAt;
    facts.fileCreatedAt = row.fileCreatedAt;
    facts.fileModifiedAt = row.fileModifiedAt;
    facts.removalDueAt = row.removalDueAt;
    facts.hasSubtitle = row.hasSubtitle;
    facts.isHdr = row.isHdr;
    facts.isMissing = row.isMissing;
    return facts;
}

TEST_F(DashboardRowsTest, RowsComeWithTheColumnsTheDashboardDrawsFromAndShareRepeatedTexts) {
    // Every column holds a value of its own, so a column read into the wrong field shows.
    LibraryEpisode episode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
    // Differs from the first episode only in its path, so all other texts can be shared between
    // the two rows.
    LibraryEpisode sameShow = episode;
    sameShow.filePath = QStringLiteral("/tv/another.mkv");
    ASSERT_TRUE(saveLibraryEpisode(db(), episode).has_value());
    ASSERT_TRUE(saveLibraryEpisode(db(), sameShow).has_value());
    LibraryMovie film = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    ASSERT_TRUE(saveLibraryMovie(db(), film).has_value());

    const auto episodes = dashboardEpisodeRows(db());
    const auto films = dashboardFilmRows(db());
    ASSERT_TRUE(episodes.has_value()) << episodes.error().message.toStdString();
    ASSERT_TRUE(films.has_value()) << films.error().message.toStdString();
    ASSERT_EQ(episodes->size(), 2u);
    ASSERT_EQ(films->size(), 1u);

    const DashboardEpisode& read = episodes->front();
    // Compares the part that episodes and films have in common; the fields only an episode has
    // follow one by one.
    EXPECT_TRUE(static_cast<const DashboardFileFacts&>(read) == factsOf(episode));
    EXPECT_EQ(read.filePath(), episode.filePath);
    EXPECT_EQ(read.showName, episode.showName);
    EXPECT_EQ(read.season, episode.season);
    EXPECT_EQ(read.episode, episode.episode);
    const DashboardFilm& readFilm = films->front();
    EXPECT_TRUE(static_cast<const DashboardFileFacts&>(readFilm) == factsOf(film));
    EXPECT_EQ(readFilm.title, film.title);
    EXPECT_EQ(readFilm.year, film.year);

    // The two episodes hold one copy of the texts they have in common.
    const DashboardEpisode& first = episodes->at(0);
    const DashboardEpisode& second = episodes->at(1);
    // Equal data pointers mean one shared buffer. Comparing the texts would also pass with two
    // separate copies.
    EXPECT_EQ(first.showName->constData(), second.showName->constData());
    EXPECT_EQ(first.videoCodec->constData(), second.videoCodec->constData());
    EXPECT_EQ(first.integrityStatus->constData(), second.integrityStatus->constData());
    EXPECT_NE(first.filePath(), second.filePath());
}

// A path is held as a folder and a last part, and joining them must give back the exact text,
// whichever separator it uses and whether or not it has a folder.
TEST_F(DashboardRowsTest, PathsComeBackWholeWithTheFolderHeldOnceForItsFiles) {
    struct Case {
        const char* path;
        const char* fileName;
    };
    // The third row's file name is not the end of its path, so the path can't be put together from
    // the name there. The fourth is a folder alone, and the last two have no folder at all.
    const std::vector<Case> cases = {
        {"/tv/Show/Season 1/a.mkv", "a.mkv"},
        {"/tv/Show/Season 1/b.mkv", "b.mkv"},
        {"/tv/Show/Season 1/renamed.mkv", "not the path's name.mkv"},
        {"/tv/Show/Season 1/", ""},
        {"D:\\TV\\Show\\c.mkv", "c.mkv"},
        {"/d.mkv", "d.mkv"},
        {"bare.mkv", "bare.mkv"},
        {"", ""},
    };
    for (const Case& c : cases) {
        LibraryEpisode row;
        row.filePath = QString::fromUtf8(c.path);
        row.fileName = QString::fromUtf8(c.fileName);
        ASSERT_TRUE(saveLibraryEpisode(db(), row).has_value()) << c.path;
    }
    const auto episodes = dashboardEpisodeRows(db());
    ASSERT_TRUE(episodes.has_value()) << episodes.error().message.toStdString();
    ASSERT_EQ(episodes->size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(episodes->at(i).filePath(), QString::fromUtf8(cases[i].path));
        EXPECT_EQ(episodes->at(i).fileName, QString::fromUtf8(cases[i].fileName));
        // A record given its path before its name holds the path's last part
        // itself, and still equals the one read, but not one with another path.
        const DashboardFileFacts& read = episodes->at(i);
        // Clearing the name first means setFilePath() finds nothing to match the path's end
        // against. Equality has to go by the whole path, not by how it is held.
        DashboardFileFacts pathFirst = read;
        pathFirst.fileName.clear();
        pathFirst.setFilePath(read.filePath());
        pathFirst.fileName = read.fileName;
        EXPECT_TRUE(pathFirst == read);
        DashboardFileFacts elsewhere = read;
        // Keeps the name and changes only the folder, which must be enough to make the records
        // differ.
        elsewhere.setFilePath(QStringLiteral("/elsewhere/") + read.fileName);
        EXPECT_FALSE(elsewhere == read);
    }
    // The folder keeps its closing separator, slash or backslash, so adding the last part needs
    // nothing in between.
    EXPECT_EQ(episodes->at(0).folder(), QStringLiteral("/tv/Show/Season 1/"));
    EXPECT_EQ(episodes->at(4).folder(), QStringLiteral("D:\\TV\\Show\\"));
    EXPECT_EQ(episodes->at(6).folder(), QString());
    // Rows 1 to 3 lie in the folder of row 0 and must point at its buffer, not at equal copies.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(episodes->at(i).folder().constData(), episodes->at(0).folder().constData()) << i;
}

TEST_F(DashboardRowsTest, NullColumnsReadAsNoneAndATimeTooFarOutAsAnInvalidOne) {
    LibraryEpisode episode;
    episode.filePath = QStringLiteral("/tv/a.mkv");
    episode.fileName = QStringLiteral("a.mkv");
    // Zero bytes and one second before 1970 are real values and must not be read as none.
    episode.fileSize = 0;
    episode.fileModifiedAt = QDateTime::fromSecsSinceEpoch(-1);
    ASSERT_TRUE(saveLibraryEpisode(db(), episode).has_value());
    // Written by SQL to get the extremes straight into the columns: a time no QDateTime can hold,
    // and the number the compact optional sets aside for none.
    ASSERT_TRUE(db().execute("UPDATE library_episodes SET added_at = 9223372036854775807, "
                             "bitrate_kbps = -9223372036854775808")
                    .has_value());

    const auto episodes = dashboardEpisodeRows(db());
    ASSERT_TRUE(episodes.has_value()) << episodes.error().message.toStdString();
    ASSERT_EQ(episodes->size(), 1u);
    const DashboardEpisode& read = episodes->front();
    EXPECT_EQ(read.fileSize, qint64{0});
    EXPECT_EQ(read.fileModifiedAt, QDateTime::fromSecsSinceEpoch(-1));
    // These columns were never given a value, so they are NULL in the file.
    for (const auto* none : {&read.matchConfidence, &read.audioChannels, &read.season, &read.episode})
        EXPECT_FALSE(none->has_value());
    for (const auto* none : {&read.fileCreatedAt, &read.removalDueAt}) EXPECT_FALSE(none->has_value());
    // The time is present but unusable, which is different from a column without one.
    ASSERT_TRUE(read.addedAt.has_value());
    EXPECT_FALSE(read.addedAt->isValid());
    // The least number comes back one higher, so that it still counts as a value.
    EXPECT_EQ(read.bitrateKbps, std::numeric_limits<qint64>::min() + 1);
}

TEST_F(DashboardRowsTest, AWholeTableReadWorksInASmallPageCacheThatGetsItsSizeBack) {
    // A negative cache_size is a size in KiB. Setting an unusual one first shows that the old size
    // is put back, not SQLite's default.
    ASSERT_TRUE(db().execute("PRAGMA cache_size=-12345").has_value());
    std::optional<SqlValue> inside;
    // The callback's result is passed through, so a read can return its rows from inside the small
    // cache.
    const int done = withSmallPageCache(db(), [&](DbSession& session) {
        inside = *session.queryValue("PRAGMA cache_size");
        return 7;
    });
    EXPECT_EQ(done, 7);
    EXPECT_EQ(inside, std::optional<SqlValue>(qint64{-kBulkReadPageCacheKiB}));
    // Checked on the same session after the call, since cache_size is a setting of the connection
    // and would otherwise stay small for later queries.
    EXPECT_EQ(*db().queryValue("PRAGMA cache_size"), std::optional<SqlValue>(qint64{-12345}));
}

}  // namespace
