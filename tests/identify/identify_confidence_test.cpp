// Match confidence: the film and show scorers with their reasons and notes,
// the writers of the library rows, and the backfill that scores the rows
// without a percent from the caches, on a real encrypted library.
#include "app/identify/match_confidence.h"
#include "app/identify/match_confidence_backfill.h"
#include "app/identify/match_confidence_store.h"
#include "tests/identify/metadata_cache_fixture.h"

namespace vlx::test {
namespace {

// Prefix of the notes stored for a doubtful match; the reasons follow it, joined by "; ".
const QString kUnsure = QStringLiteral("Unsure: ");

// Both ends count: (1, 1, 10) gives ten pairs. A last episode below the first gives an empty set.
std::set<EpisodeKey> episodesOf(int season, int first, int last) {
    std::set<EpisodeKey> pairs;
    for (int episode = first; episode <= last; ++episode) pairs.insert({season, episode});
    return pairs;
}

// Takes the first set by value, so the caller's set stays as it was; pairs found in both are kept
// once.
std::set<EpisodeKey> joined(std::set<EpisodeKey> a, const std::set<EpisodeKey>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The percent is points earned out of the points that the known facts could give. In the first two
// cases a running time that agrees gives 70 / 80 = 87.5, rounded to 88, and one that disagrees
// gives 35 / 80 = 43.75, rounded to 44.
TEST(MatchConfidenceScores, FilmsWeighCandidatesNameYearsAndRunningTimes) {
    struct Case {
        const char* what;
        std::optional<double> fileMinutes;
        std::optional<int> fileYear;
        NameAgreement agreement;
        int candidates;
        std::optional<int> matchYear;
        // Zero counts as no record, just like an empty value: the case with 0 expects no check at
        // all.
        std::optional<qint64> filmMinutes;
        // Percent, reasons from the heaviest to the lightest, and the number of checks made. A
        // comparison without a verdict still counts as a check; a missing fact does not.
        MatchConfidenceResult expected;
    };
    // Marks a fact that is not known.
    const auto N = std::nullopt;
    const QString longer = QStringLiteral("the file runs 150 min, the film 95 min");
    const QString years = QStringLiteral("the file says 2010, the match is 2012");
    const QString name = QStringLiteral("the name did not agree");
    // A fact that is missing also leaves the possible total, so it does not pull the percent down
    // as a neutral verdict does. The last case shows the floor: several disagreements stop at 0
    // instead of going negative.
    const std::vector<Case> cases{
        {"running time agrees (70 of 80)", 100.0, N, NameAgreement::Dressed, 1, N, 100, {88, {}, 1}},
        {"running time far off (35 of 80)", 150.0, N, NameAgreement::Dressed, 1, N, 95, {44, {longer}, 1}},
        {"7 minutes off agrees", 52.0, N, NameAgreement::Exact, 1, N, 45, {100, {}, 1}},
        {"15 minutes and 27 % off disagrees",
         70.0,
         N,
         NameAgreement::Exact,
         1,
         N,
         55,
         {56, {QStringLiteral("the file runs 70 min, the film 55 min")}, 1}},
        {"11 minutes and 11 % off: no verdict, but checked", 111.0, N, NameAgreement::Dressed, 1, N, 100, {69, {}, 1}},
        {"a year apart agrees", N, 2010, NameAgreement::Dressed, 1, 2011, N, {88, {}, 1}},
        {"two years apart disagrees", N, 2010, NameAgreement::Dressed, 1, 2012, N, {29, {years}, 1}},
        {"no record running time: not checked", 90.0, N, NameAgreement::Exact, 2, N, 0, {69, {}, 0}},
        {"a lone result, many candidates", N, N, NameAgreement::LoneResult, 5, N, N, {15, {}, 0}},
        {"no agreement is the lightest reason",
         150.0,
         2010,
         NameAgreement::None,
         3,
         2012,
         95,
         {0, {years, longer, name}, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreFilmMatch(c.fileMinutes, c.fileYear, c.agreement, c.candidates, c.matchYear, c.filmMinutes),
                  c.expected)
            << c.what;
    }
}

TEST(MatchConfidenceScores, AFilmRowGivesItsOwnFacts) {
    LibraryMovie row;
    row.year = QStringLiteral("2010");
    // The running time is worked out from size and bit rate: 1,125,000,000 bytes are 9,000,000,000
    // bits, which last 9,000 seconds at 1000 kb/s, or 150 minutes.
    row.fileSize = qint64(150) * 60 * 1000 * 1000 / 8;  // 150 minutes at 1000 kb/s
    row.bitrateKbps = 1000;
    row.runtimeMinutes = 95;
    EXPECT_EQ(fileRuntimeMinutes(row), 150.0);
    const MatchConfidenceResult result = scoreFilmRow(row, NameAgreement::Dressed, 1, 2012);
    EXPECT_EQ(result.reasons, (QStringList{QStringLiteral("the file says 2010, the match is 2012"),
                                           QStringLiteral("the file runs 150 min, the film 95 min")}));
    EXPECT_EQ(result.checkCount, 2);

    // A year that is no number and a bit rate of zero both mean "not known". Neither check can
    // then run, although the film's own 95 minutes and the match year are still there.
    row.year = QStringLiteral("n/a");
    row.bitrateKbps = 0;
    EXPECT_EQ(fileRuntimeMinutes(row), std::nullopt);
    EXPECT_EQ(scoreFilmRow(row, NameAgreement::Dressed, 1, 2012).checkCount, 0);
}

TEST(MatchConfidenceScores, RunningTimesAgreeWithinTenMinutesOrTenPercent) {
    struct Case {
        std::optional<double> file;
        std::optional<qint64> film;
        int verdict;
    };
    // 1 agrees, -1 disagrees and 0 gives no verdict. 200 against 190 is exactly ten minutes off
    // and still agrees; 111 against 100 is just past both limits, too close to be called wrong. A
    // zero or missing time on the file's side, or none on the film's, gives 0.
    const std::vector<Case> cases{{52, 45, 1},  {70, 55, -1}, {111, 100, 0},         {200, 190, 1},
                                  {30, 45, -1}, {0, 45, 0},   {std::nullopt, 45, 0}, {50, std::nullopt, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(runtimeAgreement(c.file, c.film), c.verdict) << c.file.value_or(-1) << " " << c.film.value_or(-1);
    EXPECT_EQ(medianMinutes({}), std::nullopt);
    // The values need not be sorted. An odd count gives the middle one, 30 of 12, 30 and 44; an
    // even count gives the mean of the middle two, (20 + 30) / 2 = 25.
    EXPECT_EQ(medianMinutes({44, 12, 30}), 30.0);
    EXPECT_EQ(medianMinutes({40, 10, 30, 20}), 25.0);
}

TEST(MatchConfidenceScores, OnlyAPercentBelowSixtyWithReasonsWritesNotes) {
    const QStringList three{QStringLiteral("heaviest"), QStringLiteral("middle"), QStringLiteral("lightest")};
    // Sixty itself is not a doubt. Below it at most two reasons are written, so their order
    // decides which are lost, and a low percent without reasons writes nothing.
    EXPECT_EQ(unsureNotes({60, three, 1}), std::nullopt);
    EXPECT_EQ(unsureNotes({59, three, 1}), QStringLiteral("Unsure: heaviest; middle"));
    EXPECT_EQ(unsureNotes({12, {QStringLiteral("only")}, 1}), QStringLiteral("Unsure: only"));
    EXPECT_EQ(unsureNotes({12, {}, 0}), std::nullopt);
}

TEST(MatchConfidenceScores, ShowsWeighSeasonsEpisodeNumbersTitlesAndRunningTimes) {
    struct Case {
        const char* what;
        // Season and episode pairs from the aired list, compared with the pairs that the files
        // carry.
        std::set<EpisodeKey> aired;
        std::set<EpisodeKey> files;
        std::set<int> seasons;
        std::optional<double> fileMinutes;
        NameAgreement agreement;
        int candidates;
        std::optional<qint64> seriesMinutes;
        // Titles that agree, out of the files that have a title at all. With none present the
        // title check is left out, along with its points.
        int titlesMatched;
        int titlesPresent;
        // Empty when no series is cached, which is not the same as a series with zero seasons.
        std::optional<int> airedSeasons;
        MatchConfidenceResult expected;
    };
    const auto twoSeasons = joined(episodesOf(1, 1, 10), episodesOf(2, 1, 10));
    const auto withThird = joined(twoSeasons, episodesOf(3, 1, 10));
    // Season 3 has no aired episode, yet its ten numbers count as outside here because the number
    // of aired seasons is known.
    const QString outside = QStringLiteral("10 of 30 episode numbers are not in the aired list");
    const QString pastOne = QStringLiteral("a season folder past the 2 the series aired");
    // The points work as for films. A neutral running time keeps its 15 points in the total: 75 /
    // 90 gives 83 for the double episodes, where agreement gives 90 / 90 and disagreement 55 / 90,
    // or 61. The one number outside the list costs points but is too little for a reason.
    const std::vector<Case> cases{
        {"everything agrees (105 of 110)",
         twoSeasons,
         twoSeasons,
         {1, 2},
         44.0,
         NameAgreement::Dressed,
         1,
         42,
         12,
         18,
         2,
         {95, {}, 4}},
        {"a third season on disk (10 of 110)",
         twoSeasons,
         withThird,
         {1, 2, 3},
         44.0,
         NameAgreement::Dressed,
         1,
         42,
         12,
         28,
         2,
         {9, {outside, pastOne}, 4}},
        {"two seasons past the aired ones",
         episodesOf(1, 1, 5),
         episodesOf(1, 1, 5),
         {1, 4, 5},
         std::nullopt,
         NameAgreement::Exact,
         2,
         std::nullopt,
         0,
         0,
         1,
         {0, {QStringLiteral("3 season folders, the series aired 1")}, 2}},
        {"short series kept as double episodes: no verdict",
         twoSeasons,
         twoSeasons,
         {1, 2},
         24.0,
         NameAgreement::Exact,
         1,
         12,
         0,
         0,
         2,
         {83, {}, 3}},
        {"the same files against a 30-minute series",
         twoSeasons,
         twoSeasons,
         {1, 2},
         24.0,
         NameAgreement::Exact,
         1,
         30,
         0,
         0,
         2,
         {100, {}, 3}},
        {"files far shorter than the series",
         twoSeasons,
         twoSeasons,
         {1, 2},
         10.0,
         NameAgreement::Exact,
         1,
         45,
         0,
         0,
         2,
         {61, {QStringLiteral("files run 10 min, the series 45 min")}, 3}},
        // Without a cached series the seasons are not checked, and only pairs of
        // seasons with aired episodes are compared (season 3 takes no part).
        {"no cached series",
         twoSeasons,
         joined(episodesOf(1, 1, 10), episodesOf(3, 1, 5)),
         {1, 3},
         std::nullopt,
         NameAgreement::Dressed,
         1,
         std::nullopt,
         0,
         0,
         std::nullopt,
         {91, {}, 1}},
        {"one number in 21 outside the aired list",
         twoSeasons,
         joined(twoSeasons, {{2, 11}}),
         {1, 2},
         std::nullopt,
         NameAgreement::Dressed,
         1,
         std::nullopt,
         0,
         0,
         2,
         {73, {}, 2}},
        {"no agreement, many candidates, few titles",
         twoSeasons,
         twoSeasons,
         {1, 2},
         std::nullopt,
         NameAgreement::None,
         4,
         std::nullopt,
         1,
         10,
         2,
         {42, {QStringLiteral("the name did not agree")}, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreShowMatch(c.aired, c.files, c.seasons, c.fileMinutes, c.agreement, c.candidates, c.seriesMinutes,
                                 c.titlesMatched, c.titlesPresent, c.airedSeasons),
                  c.expected)
            << c.what;
    }
    // The case with a third season again, now up to its notes: 9 is below 60, so both reasons are
    // written, the heavier first.
    const MatchConfidenceResult third =
        scoreShowMatch(twoSeasons, withThird, {1, 2, 3}, 44.0, NameAgreement::Dressed, 1, 42, 12, 28, 2);
    EXPECT_EQ(unsureNotes(third), QString(kUnsure + outside + QStringLiteral("; ") + pastOne));
}

TEST(MatchConfidenceScores, ACloseRivalCapsThePercentAndComesFirst) {
    const QString rival = QString::fromLatin1(kAnotherSeriesFitsReason);
    // The cap is 59, one below the limit for notes, so a close rival is always written down. It
    // goes in front because only the first two reasons reach the notes. The check count stays the
    // same.
    EXPECT_EQ(withCloseRival({80, {QStringLiteral("older")}, 3}),
              (MatchConfidenceResult{59, {rival, QStringLiteral("older")}, 3}));
    // The cap only lowers: 40 stays 40.
    EXPECT_EQ(withCloseRival({40, {}, 2}), (MatchConfidenceResult{40, {rival}, 2}));
    EXPECT_EQ(unsureNotes(withCloseRival({80, {}, 3})), QString(kUnsure + rival));
}

// One minute of file at 1000 kb/s.
constexpr qint64 kBytesPerMinute = qint64(60) * 1000 * 1000 / 8;

// Fills the test database with library rows and cached series, then reads back the three
// confidence columns. Rows are saved as matched, and file sizes are chosen so that the running
// time worked out from them equals the minutes asked for.
class MatchConfidenceStoreTest : public MetadataCacheTest {
protected:
    // The three columns as stored. A null stays apart from a zero or an empty text, because "not
    // scored" and "scored 0" mean different things to the backfill.
    struct Confidence {
        std::optional<qint64> percent;
        std::optional<QString> notes;
        std::optional<QString> source;
        bool operator==(const Confidence&) const = default;
        // GoogleTest finds this by argument lookup and uses it in failure messages.
        friend void PrintTo(const Confidence& c, std::ostream* out) {
            *out << (c.percent ? std::to_string(*c.percent) : "null") << " / "
                 << c.notes.value_or(QStringLiteral("null")).toStdString() << " / "
                 << c.source.value_or(QStringLiteral("null")).toStdString();
        }
    };

    qint64 addEpisode(const QString& show, std::optional<qint64> seriesId, int season, int episode,
                      const QString& title = {}, std::optional<int> minutes = 44, Confidence stored = {}) {
        LibraryEpisode row;
        // Show, season and episode make up the path, so one test must not add the same three
        // twice.
        row.filePath = QStringLiteral("/tv/%1/S%2E%3.mkv").arg(show).arg(season).arg(episode);
        row.fileName = QStringLiteral("S%1E%2.mkv").arg(season).arg(episode);
        row.extension = QStringLiteral("mkv");
        row.showName = show;
        row.seriesTvdbId = seriesId;
        row.season = season;
        row.episode = episode;
        if (!title.isEmpty()) row.episodeTitle = title;
        // Without minutes both size and bit rate stay unset, which is how a test asks for a file
        // of unknown running time.
        if (minutes) {
            row.fileSize = *minutes * kBytesPerMinute;
            row.bitrateKbps = 1000;
        }
        row.matchStatus = QStringLiteral("Matched");
        row.matchConfidence = stored.percent;
        row.matchNotes = stored.notes;
        row.matchSource = stored.source;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        // Read after the save, since the tests look the row up by the id it got there.
        return row.id;
    }

    qint64 addFilm(const QString& name, std::optional<int> fileMinutes, std::optional<qint64> recordMinutes,
                   Confidence stored = {}) {
        LibraryMovie row;
        row.filePath = QStringLiteral("/films/%1.mkv").arg(name);
        row.fileName = name + QStringLiteral(".mkv");
        row.extension = QStringLiteral("mkv");
        // Made from the length of the name, so "Agrees" and "Longer" both get 506. Tests must tell
        // films apart by row id, not by this number.
        row.tvdbId = 500 + qint64(name.size());
        row.runtimeMinutes = recordMinutes;
        if (fileMinutes) {
            row.fileSize = *fileMinutes * kBytesPerMinute;
            row.bitrateKbps = 1000;
        }
        row.matchStatus = QStringLiteral("Matched");
        row.matchConfidence = stored.percent;
        row.matchNotes = stored.notes;
        row.matchSource = stored.source;
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }

    // A table name cannot be bound as a parameter, so it is joined into the SQL; the two wrappers
    // below pass fixed names. The id is bound.
    Confidence confidenceOf(const char* table, qint64 id) {
        Confidence found;
        const QByteArray sql =
            QByteArray("SELECT match_confidence, match_notes, match_source FROM ") + table + " WHERE id = ?";
        const auto read = database->run([&](DbSession& session) {
            return session.query(sql, {id}, [&](const ResultRow& row) {
                if (!row.isNull(0)) found.percent = row.integer(0);
                if (!row.isNull(1)) found.notes = row.text(1);
                if (!row.isNull(2)) found.source = row.text(2);
                return false;
            });
        });
        EXPECT_TRUE(read.has_value());
        return found;
    }
    Confidence episodeConfidence(qint64 id) { return confidenceOf("library_episodes", id); }
    Confidence filmConfidence(qint64 id) { return confidenceOf("library_movies", id); }

    // A cached series of two aired seasons of five 42-minute episodes.
    void cacheTwoSeasons(qint64 seriesId) {
        // The series row carries the season count and the episode rows carry numbers, titles and
        // running times; the show scorer draws on both.
        CachedSeriesTableData series;
        series.tvdbId = seriesId;
        series.name = QStringLiteral("Series %1").arg(seriesId);
        series.totalSeasons = 2;
        storeSeries(series);
        std::vector<CachedEpisode> rows;
        for (int season = 1; season <= 2; ++season) {
            for (int episode = 1; episode <= 5; ++episode) {
                CachedEpisode row;
                row.seriesTvdbId = seriesId;
                row.season = season;
                row.episode = episode;
                row.name = QStringLiteral("Chapter %1-%2").arg(season).arg(episode);
                row.runtime = 42;
                rows.push_back(row);
            }
        }
        const auto stored =
            database->run([&](DbSession& session) { return replaceCachedEpisodes(session, seriesId, rows); });
        ASSERT_TRUE(stored.has_value());
    }

    int backfill(const MatchConfidenceBackfillHooks& hooks = {}) {
        return backfillMatchConfidence(*database, stack.settings, hooks);
    }

    // With both versions stored, a backfill takes up only what has no percent yet. Without this
    // call it rescores rows that already have one.
    void markScorersCurrent() {
        stack.settings.setInt(QString::fromLatin1(kShowScorerVersionKey), kCurrentScorerVersion);
        stack.settings.setInt(QString::fromLatin1(kMovieScorerVersionKey), kCurrentScorerVersion);
    }

    template <class F>
    void inSession(F work) {
        // The work returns a database result, and a failure ends this helper with the error text.
        // It does not end the calling test.
        const auto done = database->run([&](DbSession& session) { return work(session); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
};

TEST_F(MatchConfidenceStoreTest, ShowScoresComeFromTheCachedSeriesAndTheShowsRows) {
    cacheTwoSeasons(7001);
    // The newest of two cached rows of one episode counts; its title is the one known.
    inSession([](DbSession& session) {
        // Without this second row the file title "Landfall" would be compared with "Chapter 1-1"
        // and fail.
        return session.execute(
            "INSERT INTO cached_episodes (series_tvdb_id, season, episode, name, runtime) VALUES (7001, 1, 1, "
            "'Landfall', 42)");
    });
    // Only the first of these files has a title. With the one of season 2 that makes two titles
    // present, and the four files without one are not counted as misses.
    for (int episode = 1; episode <= 5; ++episode)
        addEpisode(QStringLiteral("Tidewater"), 7001, 1, episode,
                   episode == 1 ? QStringLiteral("Landfall") : QString());
    addEpisode(QStringLiteral("Tidewater"), 7001, 2, 1, QStringLiteral("Chapter 2-1"));

    MatchConfidenceResult result;
    inSession([&](DbSession& session) -> DbResult<void> {
        auto scored = scoreShowFromCache(session, QStringLiteral("Tidewater"), 7001);
        if (scored) result = *scored;
        return scored ? DbResult<void>{} : tl::make_unexpected(scored.error());
    });
    // 25 + 20 seasons + 20 numbers + 20 titles (2 of 2) + 15 running time + 5 dressed of 110.
    EXPECT_EQ(result, (MatchConfidenceResult{95, {}, 4}));

    inSession([&](DbSession& session) -> DbResult<void> {
        // 30 / 35 is 85.7, rounded to 86. The percent is high although nothing was checked; the
        // zero check count tells the show writer to store no percent.
        auto scored = scoreShowFromCache(session, QStringLiteral("Unknown Show"), 7999);
        if (scored) result = *scored;
        return scored ? DbResult<void>{} : tl::make_unexpected(scored.error());
    });
    // Nothing cached and no file: the name alone (30 of 35).
    EXPECT_EQ(result, (MatchConfidenceResult{86, {}, 0}));
}

TEST_F(MatchConfidenceStoreTest, WritersLeaveTheUsersMatchesAlone) {
    const qint64 automatic = addEpisode(QStringLiteral("Tidewater"), 7002, 1, 1);
    const qint64 chosen =
        addEpisode(QStringLiteral("Tidewater"), 7002, 1, 2, {}, 44, {100, std::nullopt, QStringLiteral("user")});
    // Same show name, but no series id: there is no match to be confident about, so the row must
    // stay empty.
    const qint64 unmatched = addEpisode(QStringLiteral("Tidewater"), std::nullopt, 1, 3);
    const qint64 film = addFilm(QStringLiteral("Mine"), 90, 90, {100, std::nullopt, QStringLiteral("user")});
    const qint64 other = addFilm(QStringLiteral("Other"), 90, 90);
    const MatchConfidenceResult doubtful{41, {QStringLiteral("first"), QStringLiteral("second")}, 2};

    // The show writer finds its rows by show name and thus reaches all three episodes, while the
    // film writer is given a single row id.
    inSession([&](DbSession& session) { return writeShowConfidence(session, QStringLiteral("Tidewater"), doubtful); });
    inSession([&](DbSession& session) { return writeFilmConfidence(session, film, doubtful); });
    inSession([&](DbSession& session) { return writeFilmConfidence(session, other, doubtful); });
    const Confidence written{41, QStringLiteral("Unsure: first; second"), QStringLiteral("auto")};
    EXPECT_EQ(episodeConfidence(automatic), written);
    EXPECT_EQ(episodeConfidence(chosen), (Confidence{100, std::nullopt, QStringLiteral("user")}));
    EXPECT_EQ(episodeConfidence(unmatched), Confidence{});
    EXPECT_EQ(filmConfidence(film), (Confidence{100, std::nullopt, QStringLiteral("user")}));
    EXPECT_EQ(filmConfidence(other), written);

    // A show result without any check clears the percent and the notes.
    inSession([&](DbSession& session) {
        // Ninety would be a good percent, but with no check behind it null is stored. The source
        // stays "auto", so the row can still be scored later.
        return writeShowConfidence(session, QStringLiteral("Tidewater"), MatchConfidenceResult{90, {}, 0});
    });
    EXPECT_EQ(episodeConfidence(automatic), (Confidence{std::nullopt, std::nullopt, QStringLiteral("auto")}));
}

TEST_F(MatchConfidenceStoreTest, TheFirstBackfillScoresEveryMatchedRowAndRecordsTheScorerVersions) {
    cacheTwoSeasons(7003);
    std::vector<qint64> episodes;
    for (int episode = 1; episode <= 5; ++episode)
        episodes.push_back(addEpisode(QStringLiteral("Tidewater"), 7003, 1, episode));
    const qint64 user =
        addEpisode(QStringLiteral("Tidewater"), 7003, 2, 1, {}, 44, {100, std::nullopt, QStringLiteral("user")});
    const qint64 agrees = addFilm(QStringLiteral("Agrees"), 100, 100);
    const qint64 longer = addFilm(QStringLiteral("Longer"), 150, 95);
    const qint64 noBitRate = addFilm(QStringLiteral("NoBitRate"), std::nullopt, 95);
    QStringList progress;

    // The three hooks are, in order, the fetch of a series, the progress per show and the stop
    // request. Empty ones are allowed.
    const int scored = backfill({{}, [&](const QString& show) { progress << show; }, {}});

    // A show counts once however many episodes it has: one show and two films. The film without a
    // bit rate cannot be checked and is not counted.
    EXPECT_EQ(scored, 3);
    EXPECT_EQ(progress, QStringList{QStringLiteral("Tidewater")});
    // 25 + 20 + 20 + 15 + 5 of 90: no episode titles on disk.
    for (qint64 id : episodes) EXPECT_EQ(episodeConfidence(id), (Confidence{94, std::nullopt, QStringLiteral("auto")}));
    EXPECT_EQ(episodeConfidence(user), (Confidence{100, std::nullopt, QStringLiteral("user")}));
    // A lone candidate with a dressed name is what the film score starts from here, so an agreeing
    // running time gives 70 / 80, or 88, and never 100.
    EXPECT_EQ(filmConfidence(agrees), (Confidence{88, std::nullopt, QStringLiteral("auto")}));
    EXPECT_EQ(filmConfidence(longer), (Confidence{44, QStringLiteral("Unsure: the file runs 150 min, the film 95 min"),
                                                  QStringLiteral("auto")}));
    EXPECT_EQ(filmConfidence(noBitRate), Confidence{});
    // Checked as a plain number, so raising the scorer version means changing these two lines as
    // well.
    EXPECT_EQ(stack.settings.getInt(QString::fromLatin1(kShowScorerVersionKey)), 2);
    EXPECT_EQ(stack.settings.getInt(QString::fromLatin1(kMovieScorerVersionKey)), 2);

    // Everything has a percent now: the next run finds nothing to score.
    EXPECT_EQ(backfill(), 0);
}

// The look-up phases weigh the candidates, the name agreement and the years;
// the backfill knows none of that, so its rescoring must not wipe out a doubt
// they recorded, nor the percent of a film whose running time it cannot check.
TEST_F(MatchConfidenceStoreTest, ARescoreKeepsTheDoubtAndThePercentsItCannotCheck) {
    cacheTwoSeasons(7004);
    // The cache alone would score this show 94 without a reason: seasons, number and running time
    // all agree. The lower percent and its note have to survive that.
    const Confidence showDoubt{45, QStringLiteral("Unsure: the name did not agree"), QStringLiteral("auto")};
    const qint64 episode = addEpisode(QStringLiteral("Tidewater"), 7004, 1, 1, {}, 44, showDoubt);
    const Confidence yearDoubt{29, QStringLiteral("Unsure: the file says 2010, the match is 2012"),
                               QStringLiteral("auto")};
    const qint64 doubted = addFilm(QStringLiteral("Doubted"), 100, 100, yearDoubt);
    const Confidence unchecked{75, std::nullopt, QStringLiteral("auto")};
    const qint64 noBitRate = addFilm(QStringLiteral("NoBitRate"), std::nullopt, 95, unchecked);
    const qint64 nowLonger = addFilm(QStringLiteral("NowLonger"), 150, 95, {88, std::nullopt, QStringLiteral("auto")});

    // No scorer version is stored yet, so the rows that already have a percent are scored again
    // too.
    backfill();

    EXPECT_EQ(episodeConfidence(episode), showDoubt);
    EXPECT_EQ(filmConfidence(doubted), yearDoubt);
    EXPECT_EQ(filmConfidence(noBitRate), unchecked);
    // New facts may still lower a percent.
    EXPECT_EQ(
        filmConfidence(nowLonger),
        (Confidence{44, QStringLiteral("Unsure: the file runs 150 min, the film 95 min"), QStringLiteral("auto")}));
}

TEST_F(MatchConfidenceStoreTest, ANewEpisodeOfAScoredShowTakesTheShowsPercent) {
    markScorersCurrent();
    cacheTwoSeasons(7005);
    const Confidence rival{59, QStringLiteral("Unsure: another series fits almost as well"), QStringLiteral("auto")};
    // This row's doubt stands for the whole show. Scoring from the cache would give the new
    // episode 94, and one show would then carry two percents.
    const qint64 scored = addEpisode(QStringLiteral("Tidewater"), 7005, 1, 1, {}, 44, rival);
    const qint64 added = addEpisode(QStringLiteral("Tidewater"), 7005, 1, 2);

    // One show is handled, not two rows.
    EXPECT_EQ(backfill(), 1);

    EXPECT_EQ(episodeConfidence(added), rival);
    EXPECT_EQ(episodeConfidence(scored), rival);
}

TEST_F(MatchConfidenceStoreTest, AnAmbiguousShowIsCappedBelowSixty) {
    cacheTwoSeasons(7006);
    // The stored note has the rival reason without the "Unsure: " prefix and a percent above the
    // cap. The backfill must recognise the reason by its text, lower 80 to 59 and write the note
    // in its usual form.
    const qint64 row = addEpisode(QStringLiteral("Tidewater"), 7006, 1, 1, {}, 44,
                                  {80, QStringLiteral("another series fits almost as well"), QStringLiteral("auto")});

    backfill();

    EXPECT_EQ(episodeConfidence(row),
              (Confidence{59, QStringLiteral("Unsure: another series fits almost as well"), QStringLiteral("auto")}));
}

TEST_F(MatchConfidenceStoreTest, AStopDuringTheShowsRecordsNoVersionAndScoresNoFilm) {
    cacheTwoSeasons(7007);
    addEpisode(QStringLiteral("Tidewater"), 7007, 1, 1);
    // Two show names on one series id are still two shows, so there is a second one left when the
    // stop comes.
    addEpisode(QStringLiteral("Harbour"), 7007, 1, 2);
    const qint64 film = addFilm(QStringLiteral("Agrees"), 100, 100);
    int asked = 0;

    // The first question is answered with no and the second with yes, so exactly one show is
    // scored before the run ends.
    const int scored = backfill({{}, {}, [&] { return ++asked > 1; }});

    EXPECT_EQ(scored, 1);
    EXPECT_EQ(filmConfidence(film), Confidence{});
    // A version stored after a partial run would make the next run pass over old rows that were
    // never rescored.
    EXPECT_FALSE(stack.settings.contains(QString::fromLatin1(kShowScorerVersionKey)));
    EXPECT_FALSE(stack.settings.contains(QString::fromLatin1(kMovieScorerVersionKey)));
}

TEST_F(MatchConfidenceStoreTest, TheJobFetchesAMissingEpisodeListOncePerProcess) {
    // Harbour Lights (81189) is served by the fake service with two aired
    // seasons; nothing of it is cached yet.
    const qint64 first = addEpisode(QStringLiteral("Harbour Lights"), 81189, 1, 1, QStringLiteral("The Keeper"), 47);
    addEpisode(QStringLiteral("Harbour Lights"), 81189, 1, 2, QStringLiteral("Fog Bell"), 47);
    // The database and the proxy are handed over as callables, so the job gets them when it needs
    // them. The same body is run twice below, and what it remembers about fetched series carries
    // over.
    const MaintenanceJob::Body body =
        matchConfidenceBackfillJobBody([this]() -> LibraryDatabase& { return *database; },
                                       [this]() -> VlxProxy& { return *stack.proxy; }, stack.settings);

    EXPECT_EQ(body(std::stop_token{}), 1);
    EXPECT_EQ(episodeNames(81189).size(), 5);
    // 25 + 20 + 20 + 20 + 15 + 5 of 110.
    EXPECT_EQ(episodeConfidence(first), (Confidence{95, std::nullopt, QStringLiteral("auto")}));

    // Both the list and the percents are removed: the missing list would call for a fetch, and the
    // null percent makes the show due for scoring again.
    inSession(
        [](DbSession& session) { return session.execute("DELETE FROM cached_episodes WHERE series_tvdb_id = 81189"); });
    inSession(
        [](DbSession& session) { return session.execute("UPDATE library_episodes SET match_confidence = NULL"); });
    const std::size_t asked = stack.service.requestCount("get_series");
    EXPECT_EQ(body(std::stop_token{}), 1);
    // An unchanged count proves that the second run did not ask again, even though the list was
    // missing. It scored the show from what was left in the cache.
    EXPECT_EQ(stack.service.requestCount("get_series"), asked);
}

TEST_F(MatchConfidenceStoreTest, AFailingFetchIsLoggedAndTheShowIsScoredFromTheCache) {
    CachedSeriesTableData series;
    series.tvdbId = 7008;
    series.name = QStringLiteral("Tidewater");
    series.totalSeasons = 1;
    // Only the series row is cached, with no episodes. There is a season count to check against,
    // but no episode numbers, titles or running times.
    storeSeries(series);
    const qint64 row = addEpisode(QStringLiteral("Tidewater"), 7008, 2, 1);
    LogCapture log;

    // The exception must not leave the backfill: it becomes a log line, and scoring goes on. 5 /
    // 55 is 9.09, stored as 9.
    backfill({[](qint64) -> bool { throw std::runtime_error("service unreachable"); }, {}, {}});

    EXPECT_TRUE(log.contains(QStringLiteral("[MatchConfidence] series 7008 fetch failed: service unreachable")));
    // 25 - 25 (one season past) + 5 of 55.
    EXPECT_EQ(
        episodeConfidence(row),
        (Confidence{9, QStringLiteral("Unsure: a season folder past the 1 the series aired"), QStringLiteral("auto")}));
}

}  // namespace
}  // namespace vlx::test
