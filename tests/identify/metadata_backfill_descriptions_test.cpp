// The film description backfill: overviews, running times and genres of film
// rows filled from the fake service in batches that resume where the last run
// stopped.
#include "app/core/settings_store.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/metadata/movie_description_backfill.h"
#include "tests/identify/metadata_cache_fixture.h"

#include <QTest>

#include <future>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Runs the backfill against rows in a real database and reads each film back by id, so the checks
// see what was stored and not the object that was saved. The place where a run stopped lives in
// stack.settings: a test reads it with afterId() or plants it with setInt before a run.
class DescriptionBackfillTest : public MetadataCacheTest {
protected:
    // The returned row carries the id it got on saving, which the tests need to read the film
    // again. With the defaults the overview, running time and genres are null, so a film with a
    // tvdbId is one the backfill picks.
    LibraryMovie addFilm(const QString& name, std::optional<qint64> tvdbId, std::optional<QString> overview = {},
                         std::optional<qint64> runtime = {}, std::optional<QString> genres = {}, bool missing = false) {
        LibraryMovie row;
        row.filePath = QStringLiteral("/films/") + name + u".mkv";
        row.fileName = name + u".mkv";
        row.extension = QStringLiteral(".mkv");
        row.title = name;
        row.tvdbId = tvdbId;
        row.overview = overview;
        row.runtimeMinutes = runtime;
        row.genresJson = genres;
        row.isMissing = missing;
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row;
    }

    // A failed query or an absent row fails the test and gives an empty film, so the caller goes
    // on without reading from an empty result.
    LibraryMovie film(qint64 id) {
        auto rows = database->run([id](DbSession& session) {
            return session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ?", {id});
        });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows && !rows->empty() ? rows->front() : LibraryMovie{};
    }

    Result<int> backfill() { return backfillMovieDescriptions(*database, *stack.proxy, stack.settings); }
    // An empty result means that no place was ever stored. That differs from 0, which a run stores
    // when it reached the end of the table.
    std::optional<qint64> afterId() {
        return stack.settings.getInt(QString::fromLatin1(kMovieOverviewBackfillAfterIdKey));
    }
};

TEST_F(DescriptionBackfillTest, FilmsLackingADescriptionGetWhatTheirRecordsGive) {
    const auto full = addFilm(QStringLiteral("Northern Signal"), 5001);
    // The overview is given here as a QString without text instead of being left out. The film
    // still counts as lacking one and gets its text below.
    const auto noGenres = addFilm(QStringLiteral("Northern Signal 2"), 5002, QString());
    const auto french = addFilm(QStringLiteral("Last Summer"), 5003, std::nullopt, std::nullopt, std::nullopt);
    // The service has no record under 9999, so this film costs a request but is not counted as
    // filled.
    const auto unknown = addFilm(QStringLiteral("Unknown"), 9999);
    // 5001 would give an answer, so the film staying empty shows that missing files are left out.
    const auto missing = addFilm(QStringLiteral("Gone"), 5001, std::nullopt, std::nullopt, std::nullopt, true);
    const auto unmatched = addFilm(QStringLiteral("Unmatched"), std::nullopt);
    // All three values are set, so there is nothing to ask for; "[]" counts as having genres.
    const auto complete = addFilm(QStringLiteral("Complete"), 5002, QStringLiteral("Mine."), 90, QStringLiteral("[]"));

    LogCapture log;
    // The result counts the films that were filled, not those asked about: three of four here.
    EXPECT_EQ(backfill(), 3);
    const LibraryMovie first = film(full.id);
    EXPECT_EQ(first.overview, QStringLiteral("A radio operator hears a voice from the ice."));
    EXPECT_EQ(first.runtimeMinutes, 112);
    EXPECT_EQ(first.genresJson, QStringLiteral(R"(["Science Fiction"])"));
    const LibraryMovie second = film(noGenres.id);
    EXPECT_EQ(second.overview, QStringLiteral("The voice returns."));
    EXPECT_FALSE(second.runtimeMinutes.has_value());  // 98.0 is not a whole number of minutes
    EXPECT_EQ(second.genresJson, QStringLiteral(R"(["Thriller"])"));
    // A record without genres marks the row so that it is not picked again for them.
    const LibraryMovie third = film(french.id);
    EXPECT_EQ(third.runtimeMinutes, 91);
    EXPECT_EQ(third.genresJson, QStringLiteral("[]"));
    for (const LibraryMovie& untouched : {unknown, missing, unmatched, complete}) {
        const LibraryMovie now = film(untouched.id);
        EXPECT_EQ(now.overview, untouched.overview) << untouched.title->toStdString();
        EXPECT_EQ(now.genresJson, untouched.genresJson) << untouched.title->toStdString();
    }
    // The four requests are for 5001, 5002, 5003 and 9999. The missing, the unmatched and the
    // complete film are sorted out before the service is asked.
    EXPECT_EQ(stack.service.requestCount("get_movie"), 4u);
    EXPECT_TRUE(log.contains(QStringLiteral("Movie description backfill: filled 3 movie(s)")));
    // The end of the table was reached: the next run starts from the beginning.
    EXPECT_EQ(afterId(), 0);
}

// A film whose record gives nothing is passed over until the backfill has
// been round the whole table.
TEST_F(DescriptionBackfillTest, AFilmWithoutAnswerIsAskedForAgainOnlyAfterTheWrap) {
    // The first run asks once, fills nothing and leaves its place at this film. The second finds
    // no row after it, asks nothing and goes back to 0. The third starts from 0 and asks again,
    // which makes the second request.
    const auto unknown = addFilm(QStringLiteral("Unknown"), 9999);
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(afterId(), unknown.id);
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(afterId(), 0);
    EXPECT_EQ(stack.service.requestCount("get_movie"), 1u);
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(stack.service.requestCount("get_movie"), 2u);
}

TEST_F(DescriptionBackfillTest, ARunResumesAfterTheStoredRow) {
    const auto earlier = addFilm(QStringLiteral("Earlier"), 5001);
    const auto later = addFilm(QStringLiteral("Later"), 5002);
    // The stored id is exclusive: the run takes up rows after it. The earlier film has a record
    // that would fill it, so its empty overview shows that it was skipped.
    stack.settings.setInt(QString::fromLatin1(kMovieOverviewBackfillAfterIdKey), earlier.id);
    EXPECT_EQ(backfill(), 1);
    EXPECT_FALSE(film(earlier.id).overview.has_value());
    EXPECT_EQ(film(later.id).overview, QStringLiteral("The voice returns."));
}

TEST_F(DescriptionBackfillTest, OfflineTheStoredPlaceStaysAndNothingIsAsked) {
    addFilm(QStringLiteral("Northern Signal"), 5001);
    stack.settings.setInt(QString::fromLatin1(kMovieOverviewBackfillAfterIdKey), 0);
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    // The batch returns the number filled and the place to go on from. Starting at 7 tells an
    // unchanged place from a return to the beginning, which would give 0. Being offline is a
    // success with nothing done, not an error.
    EXPECT_EQ(fillMovieDescriptionBatch(*database, *stack.proxy, stack.settings, 7), (MovieDescriptionBatch{0, 7}));
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(afterId(), 0);
    EXPECT_TRUE(stack.service.requests().empty());
}

TEST_F(DescriptionBackfillTest, AnUnreachableServiceFailsTheRunAndWritesNothing) {
    const auto one = addFilm(QStringLiteral("Northern Signal"), 5001);
    // A 503 "unavailable" ends the whole run with an error, unlike the 500 "internal" further
    // down, which costs one film. No place is stored, so the next run begins where this one did.
    stack.service.queueServiceError(503, "unavailable", "down", "get_movie");
    const auto failed = backfill();
    EXPECT_FALSE(failed.has_value());
    EXPECT_FALSE(film(one.id).overview.has_value());
    EXPECT_FALSE(afterId().has_value());

    // The job body reports differently from backfill(): a failed run becomes a thrown
    // std::runtime_error, and a good one gives no count.
    const auto body = movieOverviewBackfillJobBody([this]() -> LibraryDatabase& { return *database; },
                                                   [this]() -> VlxProxy& { return *stack.proxy; }, stack.settings);
    stack.service.queueServiceError(503, "unavailable", "down", "get_movie");
    EXPECT_THROW(body({}), std::runtime_error);
    // The queued error was used up by the call before, so the same body now gets the real record
    // and fills the film.
    EXPECT_EQ(body({}), std::nullopt) << "the run reports no count";
    EXPECT_TRUE(film(one.id).overview.has_value());
}

// A film whose own look-up fails is passed over: the others are filled and
// the next run does not start at the same film again.
TEST_F(DescriptionBackfillTest, AFilmWhoseLookUpFailsDoesNotHoldTheOthersBack) {
    const auto first = addFilm(QStringLiteral("Northern Signal"), 5001);
    const auto second = addFilm(QStringLiteral("Northern Signal 2"), 5002);
    stack.service.queueServiceError(500, "internal", "record broken", "get_movie");
    EXPECT_EQ(backfill(), 1);
    // The queued error meets whichever film is asked about first. The test does not depend on that
    // order and checks only that exactly one of the two was filled.
    EXPECT_NE(film(first.id).overview.has_value(), film(second.id).overview.has_value());
    EXPECT_EQ(afterId(), 0);

    const auto alone = addFilm(QStringLiteral("Last Summer"), 5003);
    // Starting after the second film keeps the one that failed before out of this run. The new
    // film is then alone, and its failure still moves the place past it.
    stack.settings.setInt(QString::fromLatin1(kMovieOverviewBackfillAfterIdKey), second.id);
    stack.service.queueServiceError(500, "internal", "record broken", "get_movie");
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(afterId(), alone.id);
}

// A row rewritten while its record was fetched keeps what was written: only
// the three description columns change.
TEST_F(DescriptionBackfillTest, ARowChangedDuringTheLookUpKeepsItsOtherValues) {
    const auto row = addFilm(QStringLiteral("Northern Signal"), 5001);
    // The delay holds the answer back long enough for the UPDATE below to land between the reading
    // of the row and the writing of the description.
    stack.service.setLatency(400ms);
    // The batch blocks until the answer comes, so it needs its own thread. A future from
    // std::async waits in its destructor, so an early return from an ASSERT cannot leave that
    // thread using a fixture that is gone.
    auto batch = std::async(std::launch::async,
                            [&] { return fillMovieDescriptionBatch(*database, *stack.proxy, stack.settings, 0); });
    // A counted request means that the batch has already read the film, so the UPDATE comes after
    // that read. Updating earlier would test nothing, as the batch would simply read the new
    // title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack.service.requestCount("get_movie") == 1; }, 5000));
    exec("UPDATE library_movies SET title = 'Northern Signal (Director''s Cut)', match_source = 'user' WHERE id = ?",
         {row.id});
    const auto filled = batch.get();
    ASSERT_TRUE(filled.has_value());
    EXPECT_EQ(*filled, (MovieDescriptionBatch{1, row.id}));
    const LibraryMovie stored = film(row.id);
    EXPECT_EQ(stored.title, QStringLiteral("Northern Signal (Director's Cut)"));
    EXPECT_EQ(stored.matchSource, QStringLiteral("user"));
    EXPECT_EQ(stored.runtimeMinutes, 112);
}

}  // namespace
}  // namespace vlx::test
