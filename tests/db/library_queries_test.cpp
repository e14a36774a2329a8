// The shared finders, counts and queries on library rows, on a real file with
// more rows than one statement may bind, case-variant and non-BMP paths.
#include "app/db/queries/folder_scope.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/queries/library_finders.h"
#include "app/db/queries/library_group_writes.h"
#include "tests/db/feature_db_fixture.h"

#include <QSet>

namespace {

using namespace vlx;
using namespace vlx::test;

// A path whose file name starts outside the Basic Multilingual Plane.
const QString kClef = QString::fromUcs4(U"\U0001D11E", 1);

// Base of the tests below. Rows go in through plain SQL, so a test can set just the columns it
// needs and leave the others at their table defaults.
class LibraryQueries : public FeatureDb {
protected:
    void episode(const QString& path, const QByteArray& extraColumns = {}, const SqlParams& extra = {}) {
        insertFile("library_episodes", path, extraColumns, extra);
    }
    void movie(const QString& path, const QByteArray& extraColumns = {}, const SqlParams& extra = {}) {
        insertFile("library_movies", path, extraColumns, extra);
    }
    // Table and column names become part of the SQL text, while values are bound. The extra values
    // must stand in the same order as the extra columns.
    void insertFile(const QByteArray& table, const QString& path, const QByteArray& extraColumns,
                    const SqlParams& extra) {
        // Splits on forward slashes only, so a Windows path such as D:\TV\d.mkv is stored whole as
        // its own file name. The folder tests compare paths, so this does not affect them.
        SqlParams params{path, path.section(QLatin1Char('/'), -1), QStringLiteral(".mkv")};
        params.insert(params.end(), extra.begin(), extra.end());
        QByteArray columns = "file_path, file_name, extension";
        if (!extraColumns.isEmpty()) columns += ", " + extraColumns;
        // One placeholder per value: three fixed values and one extra make four, written as three
        // times "?, " and a closing "?".
        exec(*connection,
             "INSERT INTO " + table + " (" + columns + ") VALUES (" +
                 QByteArray("?, ").repeated(static_cast<int>(params.size()) - 1) + "?)",
             params);
    }
    // Sorting makes the comparison independent of the order a query returns, but the expected
    // lists must then be written in QStringList's sort order.
    template <class Rows>
    static QStringList pathsOf(const Rows& rows) {
        QStringList paths;
        for (const auto& row : rows) paths << row.filePath;
        paths.sort();
        return paths;
    }
    // The column text is placed in the statement as it is, so a caller may also pass an
    // expression. ORDER BY 1 sorts by that first result column, whatever it is.
    QStringList remaining(const QByteArray& table, const QByteArray& column = "file_path") {
        QStringList paths;
        EXPECT_TRUE(session
                        ->query("SELECT " + column + " FROM " + table + " ORDER BY 1", {},
                                [&](const ResultRow& row) {
                                    paths << row.text(0);
                                    return true;
                                })
                        .has_value());
        return paths;
    }
};

TEST_F(LibraryQueries, FindersCompareThePathExactlyAndLookUpMoreThanOneStatementHolds) {
    // One transaction around all the inserts spares a commit for each of the 1200 rows. The empty
    // result returned at the end means success.
    ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
        for (int i = 0; i < 1200; ++i) episode(QStringLiteral("/tv/Show/e%1.mkv").arg(i));
        return {};
    }));
    // The same path is stored as an episode and as a film, so the finders for the two tables can
    // be told apart and the shared lookup meets it twice.
    movie(QStringLiteral("/tv/Show/e7.mkv"));
    movie(QStringLiteral("/films/") + kClef + QStringLiteral(".mkv"));

    QStringList wanted;
    for (int i = 0; i < 1200; ++i) wanted << QStringLiteral("/tv/Show/e%1.mkv").arg(i);
    wanted << QStringLiteral("/tv/show/e1.mkv") << QStringLiteral("/tv/Show/e3.mkv")
           << QStringLiteral("/films/") + kClef + QStringLiteral(".mkv");
    auto names = valueOf(findRowsByPaths(*session, wanted));
    // 1203 paths are asked for. The one with the lower-case folder matches nothing, e3 is asked
    // for twice, and e7 exists in two tables but has one key, which leaves 1200 episode paths and
    // the clef film.
    EXPECT_EQ(names.size(), 1201);
    EXPECT_EQ(names.value(QStringLiteral("/tv/Show/e1199.mkv")), QStringLiteral("e1199.mkv"));
    EXPECT_FALSE(names.contains(QStringLiteral("/tv/show/e1.mkv")));
    EXPECT_EQ(names.value(QStringLiteral("/films/") + kClef + QStringLiteral(".mkv")), kClef + QStringLiteral(".mkv"));

    // Differs from the stored path only in the case of one folder, so an exact comparison finds
    // nothing.
    EXPECT_FALSE(valueOf(libraryMovieByPath(*session, QStringLiteral("/TV/Show/e7.mkv"))).has_value());
    const auto found = valueOf(libraryMovieByPath(*session, QStringLiteral("/tv/Show/e7.mkv")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->fileName, QStringLiteral("e7.mkv"));
    EXPECT_TRUE(valueOf(libraryEpisodeByPath(*session, QStringLiteral("/tv/Show/e7.mkv"))).has_value());

    EXPECT_EQ(valueOf(countRows(*session, LibraryEpisodes::definition())), 1200);
    EXPECT_EQ(valueOf(countRows(*session, IgnoredFiles::definition())), 0);
    const auto counts = valueOf(libraryRowCounts(*session));
    EXPECT_EQ(counts.episodes, 1200);
    EXPECT_EQ(counts.movies, 2);
    EXPECT_EQ(valueOf(countBySql(*session, "SELECT COUNT(*) AS n FROM library_episodes WHERE file_name = ?",
                                 {QStringLiteral("e5.mkv")})),
              1);
    // A plain COUNT returns one row holding 0 when nothing matches. With GROUP BY there is no
    // group and so no row, and the missing row must come back as an error, not as a count of 0.
    EXPECT_FALSE(countBySql(*session, "SELECT COUNT(*) AS n FROM library_movies WHERE title = 'none' GROUP BY title")
                     .has_value());
}

// No folder list and an empty folder list are different cases: the first sets no limit, the second
// lets no file through.
struct FolderCase {
    const char* name;
    std::optional<QStringList> folders;
    QStringList expected;
};
class EnrichmentFolders : public LibraryQueries, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(EnrichmentFolders, TakeOnlyFilesUnderTheFoldersByTheirPathRules) {
    for (const QString& path :
         QStringList{QStringLiteral("/media/TV/a.mkv"), QStringLiteral("/media/TV/") + kClef + QStringLiteral(".mkv"),
                     QStringLiteral("/media/tv/b.mkv"), QStringLiteral("/media/TV2/c.mkv"),
                     QStringLiteral("D:\\TV\\d.mkv"), QStringLiteral("D:\\TV2\\e.mkv")}) {
        movie(path);
    }
    // Lies under a folder that some cases ask for, yet appears in no expected list, because
    // missing files are left out even when no folders are given.
    movie(QStringLiteral("/media/TV/missing.mkv"), "is_missing", {qint64{1}});
    auto page = valueOf(filesNeedingEnrichmentPage<LibraryMovies>(*session, 0, GetParam().folders, false));
    EXPECT_EQ(pathsOf(page), GetParam().expected);
}

// The expected lists follow pathsOf's order, by character code: "TV2" sorts before "TV\" since '2'
// is lower than the backslash. A folder is tidied before comparing, so "/media/./TV//" stands for
// "/media/TV" but takes in neither "/media/tv" nor "/media/TV2". Paths with a drive letter ignore
// ASCII case and slash direction, so "d:/tv" finds "D:\TV\d.mkv".
INSTANTIATE_TEST_SUITE_P(
    Cases, EnrichmentFolders,
    ::testing::Values(
        FolderCase{"no_list",
                   std::nullopt,
                   {QStringLiteral("/media/TV/a.mkv"), QStringLiteral("/media/TV/") + kClef + QStringLiteral(".mkv"),
                    QStringLiteral("/media/TV2/c.mkv"), QStringLiteral("/media/tv/b.mkv"),
                    QStringLiteral("D:\\TV2\\e.mkv"), QStringLiteral("D:\\TV\\d.mkv")}},
        FolderCase{"empty_list", QStringList{}, {}},
        FolderCase{"posix_case_and_sibling",
                   QStringList{QStringLiteral("/media/./TV//")},
                   {QStringLiteral("/media/TV/a.mkv"), QStringLiteral("/media/TV/") + kClef + QStringLiteral(".mkv")}},
        FolderCase{"windows_sibling", QStringList{QStringLiteral("D:\\TV")}, {QStringLiteral("D:\\TV\\d.mkv")}},
        FolderCase{
            "windows_ignores_ascii_case", QStringList{QStringLiteral("d:/tv")}, {QStringLiteral("D:\\TV\\d.mkv")}},
        FolderCase{"two_folders",
                   QStringList{QStringLiteral("/media/tv"), QStringLiteral("D:/TV2")},
                   {QStringLiteral("/media/tv/b.mkv"), QStringLiteral("D:\\TV2\\e.mkv")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryQueries, KeysetPagesWalkTheWholeTableAndTheCheckedFlagNarrowsThem) {
    ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
        for (int i = 0; i < 450; ++i) episode(QStringLiteral("/tv/e%1.mkv").arg(i));
        return {};
    }));
    std::vector<std::size_t> sizes;
    // Each page starts after the last id of the page before, which works only if pages come in
    // ascending id order. Starting at 0 takes in the first row, and an empty page ends the walk.
    qint64 after = 0;
    for (;;) {
        auto page = valueOf(filesNeedingEnrichmentPage<LibraryEpisodes>(*session, after, std::nullopt, false));
        if (page.empty()) break;
        sizes.push_back(page.size());
        after = page.back().id;
    }
    // 450 rows in pages of at most 200 leave a last page of 50.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{200, 200, 50}));

    // Completes every row above id 10, so ten still need data. Row 1 is then stamped as checked,
    // and asking for unchecked files only leaves ids 2 to 10, nine rows.
    exec(*connection,
         "UPDATE library_episodes SET video_codec = 'h264', bitrate_kbps = 1, frame_rate = 24, tracks_json = '[]', "
         "hdr_format = 'SDR' WHERE id > 10");
    exec(*connection, "UPDATE library_episodes SET file_data_checked_at = 1 WHERE id = 1");
    auto unchecked = valueOf(filesNeedingEnrichmentPage<LibraryEpisodes>(*session, 0, std::nullopt, true));
    EXPECT_EQ(unchecked.size(), 9u);
}

TEST_F(LibraryQueries, WorkListsPickTheirRows) {
    // Checked at 200, after its change at 100, and with codec and tracks filled in, so neither the
    // codec list nor the integrity backlog picks it.
    movie(QStringLiteral("/f/complete.mkv"),
          "video_codec, tracks_json, frame_rate, integrity_status, integrity_checked_at, file_modified_at, "
          "subtitle_path",
          {QStringLiteral("h264"), QStringLiteral("[]"), 24.0, QStringLiteral("OK"), qint64{200}, qint64{100},
           QStringLiteral("/f/complete.srt")});
    // Its codec is an empty string, which counts as missing just like NULL. It changed at 200,
    // after the check at 100, so it is also due for another integrity check.
    movie(QStringLiteral("/f/changed.mkv"), "video_codec, integrity_status, integrity_checked_at, file_modified_at",
          {QString(), QStringLiteral("Unknown"), qint64{100}, qint64{200}});
    // The codec is left NULL here. The empty subtitle path must not count as a subtitle, and a
    // file already found corrupt does not return to the backlog.
    movie(QStringLiteral("/f/broken.mkv"), "integrity_status, integrity_checked_at, subtitle_path",
          {QStringLiteral("Corrupt"), qint64{100}, QString()});
    // A missing file is kept out of the codec list although it has no codec, but the unreadable
    // list still shows it, since that one goes by the corrupt status.
    movie(QStringLiteral("/f/gone.mkv"), "is_missing, integrity_status", {qint64{1}, QStringLiteral("Corrupt")});

    EXPECT_EQ(pathsOf(valueOf(filesNeedingCodecData<LibraryMovies>(*session, 10))),
              QStringList({QStringLiteral("/f/broken.mkv"), QStringLiteral("/f/changed.mkv")}));
    EXPECT_EQ(pathsOf(valueOf(integrityBacklog<LibraryMovies>(*session, 10))),
              QStringList({QStringLiteral("/f/changed.mkv")}));
    EXPECT_EQ(pathsOf(valueOf(unreadableFiles<LibraryMovies>(*session))),
              QStringList({QStringLiteral("/f/broken.mkv"), QStringLiteral("/f/gone.mkv")}));
    EXPECT_EQ(pathsOf(valueOf(filesWithSubtitles<LibraryMovies>(*session))),
              QStringList({QStringLiteral("/f/complete.mkv")}));
    EXPECT_EQ(pathsOf(valueOf(missingFiles<LibraryMovies>(*session))), QStringList({QStringLiteral("/f/gone.mkv")}));
    EXPECT_EQ(valueOf(filesWithoutIdentityPage<LibraryMovies>(*session, 2)).size(), 2u);
}

// The kept paths are a part of the stored ones, and the expected number of deletions is worked out
// from the difference.
struct RemovalCase {
    const char* name;
    QString folder;
    QStringList stored;
    QStringList kept;
};
class FolderRemoval : public LibraryQueries, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(FolderRemoval, DeletesRowsUnderTheFolderAcrossTheTables) {
    const RemovalCase& c = GetParam();
    for (const QString& path : c.stored) {
        episode(path);
        exec(*connection, "INSERT INTO ignored_files (file_path) VALUES (?)", {path});
        // The row's file_path lies outside every folder used here, so only local_file_path can
        // bring it under the removed one.
        exec(*connection,
             "INSERT INTO server_match_issues (file_path, server_type, server_name, issue_type, local_file_path) "
             "VALUES ('/elsewhere', 'Plex', 'Home', 'title', ?)",
             {path});
        exec(*connection,
             "INSERT INTO subtitle_review_items (video_path, video_file_name, subtitle_content, format, language) "
             "VALUES (?, 'v', '', 'srt', 'en')",
             {path});
    }
    // Only the episodes are counted, not the rows of the other three tables. In the first case
    // five paths are stored and two kept, so the result is 3 although 12 rows go.
    const int expectedDeleted = static_cast<int>(c.stored.size() - c.kept.size());
    EXPECT_EQ(valueOf(removeRowsUnderFolder(*session, c.folder)), expectedDeleted);
    QStringList kept = c.kept;
    kept.sort();
    EXPECT_EQ(remaining("library_episodes"), kept);
    EXPECT_EQ(remaining("ignored_files"), kept);
    EXPECT_EQ(remaining("server_match_issues", "local_file_path"), kept);
    EXPECT_EQ(remaining("subtitle_review_items", "video_path"), kept);
}

// In a LIKE pattern, '_' stands for any one character and '%' for any run of them. Unescaped,
// "My_Shows" would also take "My Shows", and "/media/100%/" would also take "/media/1000/". The
// sibling folders check that the match stops at a whole folder name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderRemoval,
    ::testing::Values(RemovalCase{"posix_keeps_case_variant_and_sibling",
                                  QStringLiteral("/media/TV"),
                                  {QStringLiteral("/media/TV/a.mkv"), QStringLiteral("/media/TV/sub/b.mkv"),
                                   QStringLiteral("/media/TV/") + kClef + QStringLiteral(".mkv"),
                                   QStringLiteral("/media/tv/c.mkv"), QStringLiteral("/media/TV2/d.mkv")},
                                  {QStringLiteral("/media/tv/c.mkv"), QStringLiteral("/media/TV2/d.mkv")}},
                      RemovalCase{"windows_ignores_ascii_case_and_keeps_wildcards_literal",
                                  QStringLiteral("D:\\My_Shows\\"),
                                  {QStringLiteral("D:\\My_Shows\\a.mkv"), QStringLiteral("d:\\my_shows\\b.mkv"),
                                   QStringLiteral("D:\\My Shows\\c.mkv"), QStringLiteral("D:\\My_Shows2\\d.mkv")},
                                  {QStringLiteral("D:\\My Shows\\c.mkv"), QStringLiteral("D:\\My_Shows2\\d.mkv")}},
                      RemovalCase{"percent_is_literal",
                                  QStringLiteral("/media/100%"),
                                  {QStringLiteral("/media/100%/a.mkv"), QStringLiteral("/media/1000/b.mkv")},
                                  {QStringLiteral("/media/1000/b.mkv")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the five films only low and small are reset: low for its bitrate of 10, under the given 16,
// and small for its size, one byte below 16777216. The file named exact sits on both limits and
// stays, an unknown bitrate is no reason for a reset, and a corrupt file keeps its status however
// low its bitrate is.
TEST_F(LibraryQueries, GroupWritesChangeOnlyTheRowsTheyAreFor) {
    movie(QStringLiteral("/f/low.mkv"), "integrity_status, integrity_checked_at, bitrate_kbps, file_size",
          {QStringLiteral("OK"), qint64{5}, qint64{10}, qint64{1} << 30});
    movie(QStringLiteral("/f/small.mkv"), "integrity_status, bitrate_kbps, file_size",
          {QStringLiteral("OK"), qint64{5000}, qint64{16777215}});
    movie(QStringLiteral("/f/exact.mkv"), "integrity_status, bitrate_kbps, file_size",
          {QStringLiteral("OK"), qint64{16}, qint64{16777216}});
    movie(QStringLiteral("/f/nobitrate.mkv"), "integrity_status, file_size", {QStringLiteral("OK"), qint64{1} << 30});
    movie(QStringLiteral("/f/corrupt.mkv"), "integrity_status, bitrate_kbps", {QStringLiteral("Corrupt"), qint64{1}});
    EXPECT_EQ(valueOf(resetReadabilityStamps(*session, 16)), 2);
    // Joins name, status and stamp into one text per row. IFNULL is needed because joining with
    // NULL would make the whole text NULL. The film low began with a stamp of 5, so its dash shows
    // that the stamp was cleared.
    EXPECT_EQ(remaining("library_movies",
                        "file_name || ':' || integrity_status || ':' || "
                        "IFNULL(integrity_checked_at, '-')"),
              QStringList({QStringLiteral("corrupt.mkv:Corrupt:-"), QStringLiteral("exact.mkv:OK:-"),
                           QStringLiteral("low.mkv:Unknown:-"), QStringLiteral("nobitrate.mkv:OK:-"),
                           QStringLiteral("small.mkv:Unknown:-")}));

}

TEST_F(LibraryQueries, AssigningASeriesReachesEveryEpisodeOfALongList) {
    std::vector<qint64> ids;
    ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
        for (int i = 0; i < 1100; ++i) episode(QStringLiteral("/tv/e%1.mkv").arg(i));
        return {};
    }));
    // A row waiting for review must keep that status through the assignment, with no match source
    // or confidence written to it.
    exec(*connection, "UPDATE library_episodes SET match_status = 'Review' WHERE id = 3");
    for (qint64 id = 1; id <= 1100; ++id) ids.push_back(id);
    // 5 is already in the list, and no row has id 0. In a list handled in several parts, the
    // second 5 could fall into another part and be counted twice, but the result must stay at 1100
    // distinct rows.
    ids.push_back(5);
    ids.push_back(0);
    EXPECT_EQ(valueOf(assignSeriesToEpisodes(*session, 81189, ids, 85)), 1100);
    // One less than the returned 1100: the row under review is counted as reached but is not
    // marked as matched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE series_tvdb_id = 81189 AND match_status = 'Matched' "
                    "AND match_source = 'auto' AND match_confidence = 85"),
              1099);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE id = 3 AND match_status = 'Review' AND "
                    "match_source IS NULL AND match_confidence IS NULL"),
              1);
}

}  // namespace
