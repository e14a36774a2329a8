#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/movie_identify_phase.h"
#include "app/identify/movie_lookup.h"
#include "tests/identify/identify_phase_fixture.h"

#include <QTest>

#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

Json filmHit(qint64 id, const char* name, std::optional<int> year, const char* overview = "") {
    Json hit{{"tvdb_id", id}, {"name", name}, {"overview", overview}};
    if (year) hit["year"] = *year;
    return hit;
}

class IdentifyMoviePhaseTest : public test::IdentifyPhaseTest {
protected:
    qint64 addFilm(const QString& fileName, std::optional<QString> title, std::optional<int> minutes = std::nullopt) {
        LibraryMovie row;
        row.filePath = QStringLiteral("/films/") + fileName;
        row.fileName = fileName;
        row.extension = QStringLiteral("mkv");
        row.title = title;
        if (minutes) {
            row.fileSize = sizeForMinutes(*minutes);
            row.bitrateKbps = 5000;
        }
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }
    LibraryMovie film(qint64 id) {
        const auto found = rows<LibraryMovie>("SELECT * FROM library_movies WHERE id = " + QByteArray::number(id));
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? LibraryMovie{} : found.front();
    }
    void runPhase() {
        auto run = newRun();
        identifyMovies(services(), [this](const std::vector<qint64>& ids) { routed.insert(routed.end(), ids.begin(), ids.end()); },
                       *run);
    }
    void queueSearch(const Json& results) {
        stack.service.queueReply({200, Json{{"ok", true}, {"results", results}}.dump()}, "search_movie");
    }

    std::vector<qint64> routed;
};

TEST_F(IdentifyMoviePhaseTest, AFilmIsMatchedToTheResultOfItsYearWithPosterOverviewRunningTimeAndConfidence) {
    const qint64 id = addFilm(QStringLiteral("Northern Signal (2011) 1080p.mkv"), QStringLiteral("Northern Signal"), 98);
    runPhase();
    const LibraryMovie row = film(id);
    EXPECT_EQ(row.tvdbId, 5002);
    EXPECT_EQ(row.matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(row.overview, QStringLiteral("The voice returns."));
    EXPECT_EQ(row.runtimeMinutes, 98);
    EXPECT_EQ(row.title, QStringLiteral("Northern Signal"));
    EXPECT_EQ(row.matchSource, QStringLiteral("auto"));
    ASSERT_TRUE(row.matchConfidence.has_value());
    EXPECT_GE(*row.matchConfidence, 60);
    EXPECT_EQ(runState().checked, 1);
    EXPECT_EQ(runState().matched, 1);
    EXPECT_TRUE(routed.empty());
}

TEST_F(IdentifyMoviePhaseTest, OverviewAndYearAreReadFromTheMatchedFilmOnly) {
    // The first result carries the matched film's number under "id" but is
    // another film; the matched one is found by its TheTVDB id.
    queueSearch(Json::array({Json{{"tvdb_id", 7001}, {"id", 5002}, {"name", "Signal Fires"}, {"overview", "Wrong film."},
                                  {"year", 1950}},
                             filmHit(5002, "Northern Signal", 2011, "The voice returns.")}));
    const qint64 id = addFilm(QStringLiteral("Northern Signal (2011).mkv"), QStringLiteral("Northern Signal"));
    runPhase();
    EXPECT_EQ(film(id).tvdbId, 5002);
    EXPECT_EQ(film(id).overview, QStringLiteral("The voice returns."));
    const std::vector<SearchHitRecord> results{
        searchHitRecordOf(Json{{"tvdb_id", 7001}, {"id", 5002}, {"overview", "Wrong film."}, {"year", 1950}}),
        searchHitRecordOf(filmHit(5002, "Northern Signal", 2011, "The voice returns."))};
    EXPECT_EQ(matchedOverview(results, 5002), QStringLiteral("The voice returns."));
    EXPECT_EQ(matchedYear(results, 5002), 2011);
}

TEST_F(IdentifyMoviePhaseTest, AResultMoreThanAYearFromTheFileIsRejected) {
    struct Case {
        int resultYear;
        bool accepted;
    };
    for (const Case c : {Case{1986, false}, Case{1994, true}, Case{1995, true}, Case{1996, true}, Case{1997, false}}) {
        const auto pick =
            pickMovieStrict(QStringLiteral("Heat"), 1995, {searchHitRecordOf(filmHit(77, "Heat", c.resultYear))});
        EXPECT_EQ(pick.has_value(), c.accepted) << c.resultYear;
    }
    EXPECT_TRUE(pickMovieStrict(QStringLiteral("Heat"), std::nullopt, {searchHitRecordOf(filmHit(77, "Heat", 1986))})
                    .has_value());
}

TEST_F(IdentifyMoviePhaseTest, AMissIsRecordedWithBackOffMarkedAndRoutedAndNotSearchedAgainBeforeItIsDue) {
    const qint64 id = addFilm(QStringLiteral("Quiet Meadow Story (2003).mkv"), QStringLiteral("Quiet Meadow Story"));
    runPhase();
    EXPECT_EQ(film(id).matchStatus, QStringLiteral("Unidentified"));
    EXPECT_EQ(routed, std::vector<qint64>{id});
    EXPECT_EQ(count("SELECT attempt_count FROM identify_attempts WHERE kind = 'movie' AND item_key = ?",
                    {SqlValue(QStringLiteral("/films/Quiet Meadow Story (2003).mkv"))}),
              1);
    EXPECT_EQ(runState().matched, 0);

    const size_t asked = searches("search_movie");
    ASSERT_GT(asked, 0u);
    runPhase();
    EXPECT_EQ(searches("search_movie"), asked);

    stack.clock.advance(std::chrono::hours(2));
    runPhase();
    EXPECT_GT(searches("search_movie"), asked);
    EXPECT_EQ(count("SELECT attempt_count FROM identify_attempts WHERE kind = 'movie'"), 2);
}

TEST_F(IdentifyMoviePhaseTest, AFailedSearchIsNeitherAMatchNorAMiss) {
    struct Case {
        const char* name;
        std::function<void(test::MetadataStack&)> arrange;
        QString notice;
    };
    const std::vector<Case> cases = {
        {"rate limited",
         [](test::MetadataStack& stack) { stack.service.queueServiceError(429, "rate_limited", {}, "search_movie"); },
         QStringLiteral("The metadata service is busy; matching will retry later.")},
        {"offline",
         [](test::MetadataStack& stack) { stack.settings.setBool(QStringLiteral("use_online_mode"), false); },
         QStringLiteral("Matching needs online mode (Settings → General).")},
        {"down",
         [](test::MetadataStack& stack) {
             stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), test::closedLocalAddress());
         },
         QStringLiteral("The metadata service could not be reached (connection); matching will retry later.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM library_movies");
        stack.settings.setBool(QStringLiteral("use_online_mode"), true);
        stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), stack.service.baseUrl());
        state = {};
        const qint64 id = addFilm(QStringLiteral("Northern Signal (2011).mkv"), QStringLiteral("Northern Signal"));
        c.arrange(stack);
        const size_t before = searches("search_movie");
        runPhase();
        EXPECT_EQ(runState().notice, c.notice);
        EXPECT_EQ(runState().checked, 1);
        EXPECT_EQ(film(id).matchStatus, QStringLiteral("Unknown"));
        EXPECT_FALSE(film(id).tvdbId.has_value());
        EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
        EXPECT_TRUE(routed.empty());
        if (QLatin1String(c.name) == QLatin1String("offline")) {
            EXPECT_EQ(searches("search_movie"), before);
        }
    }
}

TEST_F(IdentifyMoviePhaseTest, ABlankTitleIsSkippedAndTheRowsAfterItAreStillLookedUp) {
    const qint64 blank = addFilm(QStringLiteral("x.mkv"), QStringLiteral("   "));
    const qint64 next = addFilm(QStringLiteral("Northern Signal (1979).mkv"), QStringLiteral("Northern Signal"));
    runPhase();
    EXPECT_EQ(film(blank).matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(film(next).tvdbId, 5001);
    EXPECT_EQ(film(next).posterUrl, QStringLiteral("https://artworks.example/northern-signal-1979.jpg"));
    EXPECT_EQ(runState().checked, 1);
}

TEST_F(IdentifyMoviePhaseTest, AStoppedRunLooksNothingUp) {
    addFilm(QStringLiteral("Northern Signal (1979).mkv"), QStringLiteral("Northern Signal"));
    stop.request_stop();
    runPhase();
    EXPECT_EQ(searches("search_movie"), 0u);
}

TEST_F(IdentifyMoviePhaseTest, AMatchTheUserMadeWhileTheLookUpRanIsKept) {
    Json results = Json::array({filmHit(5002, "Northern Signal", 2011, "The voice returns.")});
    stack.service.queueReply({200, Json{{"ok", true}, {"results", results}}.dump(), 800ms}, "search_movie");
    const qint64 id = addFilm(QStringLiteral("Northern Signal (2011).mkv"), QStringLiteral("Northern Signal"));
    std::thread phase([this] { runPhase(); });
    const bool asked = QTest::qWaitFor([this] { return searches("search_movie") > 0; }, 10000);
    exec("UPDATE library_movies SET tvdb_id = 5001, match_source = 'user', match_status = 'Matched' WHERE id = ?",
         {SqlValue(id)});
    phase.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(film(id).tvdbId, 5001);
    EXPECT_EQ(film(id).matchSource, QStringLiteral("user"));
}

TEST_F(IdentifyMoviePhaseTest, VariantCandidatesTooCloseToCallPickNothing) {
    struct Case {
        double first;
        double second;
        std::optional<qint64> picked;
    };
    for (const Case c : {Case{0.91, 0.90, std::nullopt}, Case{0.93, 0.90, 1}}) {
        const std::vector<MovieCandidate> ranked{{QString(), c.first, 1}, {QString(), c.second, 2}};
        const auto pick = pickVariantCandidate(ranked, std::nullopt, {});
        EXPECT_EQ(pick ? std::optional<qint64>(pick->filmId) : std::nullopt, c.picked) << c.first;
    }
    // A running time that clearly differs drops a candidate before the closeness rule.
    const std::vector<MovieCandidate> ranked{{QString(), 0.91, 1}, {QString(), 0.90, 2}};
    const auto pick = pickVariantCandidate(ranked, 100.0, {{1, 60}, {2, 101}});
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->filmId, 2);
    EXPECT_TRUE(rankVariantCandidates(QStringLiteral("Heat"), std::nullopt,
                                      {searchHitRecordOf(filmHit(1, "Heat Wave", std::nullopt))})
                    .empty());
}

TEST_F(IdentifyMoviePhaseTest, AFilmsRunningTimeIsItsWholeMinutesAskedOnlyWithTheFilesOwn) {
    struct Case {
        const char* film;
        std::optional<qint64> minutes;
    };
    const Case cases[] = {
        {R"({"runtime": 98.0})", 98},
        // Fractions are cut to the whole minutes below them.
        {R"({"runtime": 97.6})", 97},
        {R"({"runtime": " 112 "})", 112},
        {R"({"runtime": 0, "runtime_minutes": 91})", 91},
        {R"({"runtimeMinutes": "45.5"})", std::nullopt},
        {R"({"runtime": -5})", std::nullopt},
        {R"({"runtime": 0.5})", std::nullopt},
    };
    MovieMatcher matcher(*stack.proxy);
    qint64 filmId = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.film);
        stack.service.queueReply({200, Json{{"ok", true}, {"movie", Json::parse(c.film)}}.dump()}, "get_movie");
        EXPECT_EQ(matcher.filmRuntime(++filmId, 95.0), c.minutes);
    }
    const size_t asked = stack.service.requestCount("get_movie");
    EXPECT_EQ(matcher.filmRuntime(5002, std::nullopt), std::nullopt);
    EXPECT_EQ(stack.service.requestCount("get_movie"), asked);
}

}  // namespace
