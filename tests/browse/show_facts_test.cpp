/*
 * Builds small lists of episode records by hand and checks what is derived from them: the series a
 * show is matched to, the doubts about that match, the episodes needing attention, and the season
 * labels. Most cases pass pointers to local rows straight to the functions and touch no storage.
 * Long id lists are exercised twice, first as generated SQL conditions and then by saving rows to
 * a library, querying their ids and reading the rows back by id.
 */
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include "tests/browse/show_rows.h"

#include <gtest/gtest.h>

namespace vlx {

// gtest finds printers of the library's records by argument lookup in their namespace.
void PrintTo(const MatchedShow& show, std::ostream* os) {
    *os << show.name.toStdString() << " tvdb " << show.seriesTvdbId << " tmdb "
        << (show.seriesTmdbId ? std::to_string(*show.seriesTmdbId) : "none") << " in " << show.showFolder.toStdString();
}

namespace {

using namespace Qt::StringLiterals;

using test::pointers;

// Both ids are optional so that a case can tell an absent id from a stored 0. Confidence and match
// source keep the record's defaults until a test sets them.
LibraryEpisode matched(const QString& path, std::optional<qint64> tvdb, std::optional<qint64> tmdb,
                       const QString& status = u"Matched"_s) {
    LibraryEpisode e;
    e.filePath = path;
    e.seriesTvdbId = tvdb;
    e.seriesTmdbId = tmdb;
    e.matchStatus = status;
    return e;
}

TEST(ShowFacts, MatchWarningsWeighOnlyTheMatchedSeriesAndGoQuietOnceTheUserConfirmedIt) {
    std::vector<LibraryEpisode> episodes{
        matched(u"/tv/Wrong/Season 1/a.mkv"_s, 5, 50),
        matched(u"/tv/Harbour Lights (2004)/Season 1/b.mkv"_s, 81189, 700),
        matched(u"/tv/Harbour Lights (2004)/Season 2/c.mkv"_s, 81189, std::nullopt),
        matched(u"/tv/Harbour Lights (2004)/Season 2/d.mkv"_s, 81189, 700, u"Unknown"_s),
    };
    episodes[0].matchConfidence = 10;  // another series: its doubt is not this one's
    episodes[1].matchConfidence = 72;
    episodes[2].matchConfidence = 55;
    episodes[3].matchConfidence = 5;  // not matched
    const auto show = matchedShowOf(pointers(episodes), u"Harbour Lights"_s);
    ASSERT_TRUE(show.has_value());
    // The lowest confidence among the matched rows of 81189 is quoted, so 55 rather than 72, while
    // the lower 10 and 5 are left out. The 2004 comes from the folder name and is set against the
    // year of the date passed in.
    EXPECT_EQ(showMatchWarnings(pointers(episodes), *show, u"2019-01-01"_s),
              (QStringList{u"the file says 2004, the match is 2019"_s, u"VLX is 55% sure of this match"_s}));
    EXPECT_EQ(showMatchWarnings(pointers(episodes), *show, u"2004-03-01"_s),
              QStringList{u"VLX is 55% sure of this match"_s});
    // One episode of the series the user matched confirms the whole series.
    episodes[2].matchSource = u"user"_s;
    EXPECT_EQ(showMatchWarnings(pointers(episodes), *show, u"2019-01-01"_s), QStringList());
}

TEST(ShowFacts, MostCommonIdSkipsNoneAndZeroAndKeepsTheFirstOnATie) {
    // {5, 7, 7, 5} holds two of each and gives 5, the one met first; {7, 5, 5} gives 5 by count.
    // Zero and absent values are skipped, but -1 is counted like an ordinary id.
    const std::pair<std::vector<std::optional<qint64>>, std::optional<qint64>> cases[] = {
        {{5, 7, 7, 5}, 5}, {{0, std::nullopt}, std::nullopt}, {{}, std::nullopt}, {{0, 0, 3}, 3}, {{7, 5, 5}, 5},
        {{-1, 2, -1}, -1},
    };
    for (const auto& [values, id] : cases) EXPECT_EQ(mostCommonId(values), id);
}

TEST(ShowFacts, MatchedShowNeedsAMatchedEpisodeWithATvdbId) {
    // Each row fails for its own reason: no TheTVDB id, a 0 in its place, and an id of 9 under a
    // status other than Matched. The TMDB id they share cannot stand in.
    const std::vector<LibraryEpisode> tmdbOnly{matched(u"/tv/A/1.mkv"_s, std::nullopt, 50),
                                               matched(u"/tv/A/2.mkv"_s, 0, 50),
                                               matched(u"/tv/A/3.mkv"_s, 9, 50, u"Mismatch"_s)};
    EXPECT_EQ(matchedShowOf(pointers(tmdbOnly), u"A"_s), std::nullopt);
    EXPECT_EQ(matchedShowOf({}, u"A"_s), std::nullopt);
}

TEST(ShowFacts, MatchedShowTakesTheSeriesWithMoreMatchedEpisodesAndOnlyItsTmdbIds) {
    // Among the matched rows 200 appears four times and 100 twice. The TMDB ids of those four are
    // 800, 700, 700 and 0, so 700 wins. Counted over both series, 900 would tie with 700 and be
    // met first, which is why the series is settled before its TMDB id.
    const std::vector<LibraryEpisode> episodes{
        matched(u"/tv/Show/Season 1/1.mkv"_s, 100, 900),
        matched(u"/tv/Other/Season 2/2.mkv"_s, 200, 800),
        matched(u"/tv/Other/Season 2/3.mkv"_s, 200, 700),
        matched(u"/tv/Other/Season 2/4.mkv"_s, 200, 700),
        matched(u"/tv/Show/Season 1/5.mkv"_s, 100, 900),
        matched(u"/tv/Show/Season 1/6.mkv"_s, 200, 900, u"Unmatched"_s),
        matched(u"/tv/Show/Season 1/7.mkv"_s, 200, 0),
    };
    MatchedShow expected;
    expected.name = u"The Key"_s;
    expected.seriesTvdbId = 200;
    expected.seriesTmdbId = 700;
    expected.showFolder = u"/tv/Other"_s;
    EXPECT_EQ(matchedShowOf(pointers(episodes), u"The Key"_s), expected);
    EXPECT_EQ(expected.kind, u"show"_s);

    // With one episode each, the earlier row wins and not the smaller id: 7 before 3.
    const std::vector<LibraryEpisode> tie{matched(u"/tv/B/1.mkv"_s, 7, std::nullopt),
                                          matched(u"/tv/C/2.mkv"_s, 3, std::nullopt)};
    const auto first = matchedShowOf(pointers(tie), u"B"_s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->seriesTvdbId, 7);
    EXPECT_EQ(first->seriesTmdbId, std::nullopt);
    EXPECT_EQ(first->showFolder, u"/tv/B"_s);
}

// The first two flags cover the lacking subtitle and the failed integrity check, both set for a
// and clear for b. The third follows the audio set and the fourth the compress set, each looked up
// by file path.
TEST(ShowFacts, AttentionFlagsOfEpisodesAddUp) {
    LibraryEpisode a = matched(u"/tv/a.mkv"_s, 1, std::nullopt);
    a.integrityStatus = u"hashMismatch"_s;
    LibraryEpisode b = matched(u"/tv/b.mkv"_s, 1, std::nullopt);
    b.hasSubtitle = true;
    b.integrityStatus = u"ok"_s;
    const QSet<QString> audio{u"/tv/b.mkv"_s};
    const QSet<QString> compress{u"/tv/a.mkv"_s, u"/tv/b.mkv"_s};
    EXPECT_EQ(attentionFlagsOfEpisode(a, audio, compress), (AttentionFlags{1, 1, 0, 1}));
    EXPECT_EQ(attentionFlagsOfEpisode(b, audio, compress), (AttentionFlags{0, 0, 1, 1}));
    EXPECT_EQ(
        sumAttentionFlags({attentionFlagsOfEpisode(a, audio, compress), attentionFlagsOfEpisode(b, audio, compress)}),
        (AttentionFlags{1, 1, 1, 2}));
    EXPECT_EQ(sumAttentionFlags({}), AttentionFlags{});
}

TEST(ShowFacts, SeasonLabelsAndFilterOptions) {
    EXPECT_EQ(seasonLabel(0), u"Specials"_s);
    EXPECT_EQ(seasonLabel(12), u"Season 12"_s);
    // Seasons are sorted by number, whatever order they arrive in, and 0 goes to the end as
    // Specials.
    EXPECT_EQ(seasonFilterOptions({0, 2, 1}), (QStringList{u"All"_s, u"Season 1"_s, u"Season 2"_s, u"Specials"_s}));
    EXPECT_EQ(seasonFilterOptions({10, 9}), (QStringList{u"All"_s, u"Season 9"_s, u"Season 10"_s}));
    // A single season leaves nothing to choose between, so it gets no entry of its own.
    EXPECT_EQ(seasonFilterOptions({3}), (QStringList{u"All"_s}));
    EXPECT_EQ(seasonFilterOptions({}), (QStringList{u"All"_s}));
}

TEST(ShowFacts, DuplicatedPathsCountRepeats) {
    const QHash<QString, int> duplicates{{u"/a.mkv"_s, 2}, {u"/b.mkv"_s, 3}};
    // Two for /a.mkv, which is listed twice, plus one for /b.mkv. The numbers stored in the hash
    // are not summed.
    EXPECT_EQ(countDuplicatedPaths(duplicates, {u"/a.mkv"_s, u"/a.mkv"_s, u"/c.mkv"_s, u"/b.mkv"_s}), 3);
    EXPECT_EQ(countDuplicatedPaths({}, {u"/a.mkv"_s}), 0);
}

TEST(ShowFacts, EpisodeIdConditionsBindEveryIdWithinTheParameterLimit) {
    std::vector<qint64> ids;
    for (qint64 id = 1; id <= 2500; ++id) ids.push_back(id);
    const std::vector<SqlCondition> conditions = episodesWithIdsCondition(ids);
    // Joining the parameters of all conditions in order shows an id lost, repeated or moved where
    // one batch ends and the next begins; 2500 ids need at least three batches.
    std::vector<qint64> bound;
    for (const SqlCondition& condition : conditions) {
        EXPECT_LE(condition.params.size(), 999u);
        EXPECT_EQ(condition.sql.count('?'), static_cast<qsizetype>(condition.params.size()));
        for (const SqlValue& value : condition.params) bound.push_back(std::get<qint64>(value));
    }
    EXPECT_EQ(bound, ids);
    EXPECT_TRUE(episodesWithIdsCondition({}).empty());
}

TEST(ShowFacts, EpisodesOfASeriesWithMoreThan999IdsAreReadFromARealLibrary) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    std::vector<LibraryEpisode> rows;
    for (int i = 1; i <= 1200; ++i) {
        // Integer division starts a new season at every hundred: episode 99 falls in season 1, 100
        // in season 2 and 1200 in season 13.
        LibraryEpisode e = matched(u"/tv/Long Show/Season %1/e%2.mkv"_s.arg(i / 100 + 1).arg(i), 42, std::nullopt);
        e.fileName = u"e%1.mkv"_s.arg(i);
        e.extension = u".mkv"_s;
        e.season = i / 100 + 1;
        e.episode = i;
        rows.push_back(e);
    }
    // A row of another series, which must not turn up among the names read back.
    rows.push_back(matched(u"/tv/Other/x.mkv"_s, 7, std::nullopt));
    rows.back().fileName = u"x.mkv"_s;
    rows.back().extension = u".mkv"_s;
    ASSERT_TRUE(saveLibraryEpisodes(*database, rows).has_value());

    auto ids = database->run([](DbSession& session) -> DbResult<std::vector<qint64>> {
        std::vector<qint64> found;
        auto read =
            session.query("SELECT id FROM library_episodes WHERE series_tvdb_id = 42", {}, [&](const ResultRow& row) {
                found.push_back(row.integer(0));
                return true;
            });
        if (!read) return tl::make_unexpected(read.error());
        return found;
    });
    ASSERT_TRUE(ids.has_value());

    auto episodes = database->run([&](DbSession& session) { return rowsWithIds<LibraryEpisodes>(session, *ids); });
    ASSERT_TRUE(episodes.has_value()) << episodes.error().message.toStdString();
    QStringList names;
    for (const LibraryEpisode& e : *episodes) names << e.fileName;
    QStringList expected;
    for (int i = 1; i <= 1200; ++i) expected << u"e%1.mkv"_s.arg(i);
    EXPECT_EQ(names, expected);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
