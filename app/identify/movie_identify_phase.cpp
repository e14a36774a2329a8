/*
 * Walks the film rows that have no TheTVDB id page by page and gives each due row one look-up. The
 * loop reads a page, drops rows still in back-off, and lets pool workers sort the outcomes into
 * matches and misses under one mutex. The page is written after the pool call, and misses are
 * routed after the write. The cursor moves forward whatever a row's outcome, so a row is looked up
 * at most once in a run of the phase.
 */
#include "app/identify/movie_identify_phase.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/identify/identify_attempt_backoff.h"
#include "app/identify/match_confidence.h"
#include "app/identify/match_confidence_store.h"
#include "app/identify/movie_lookup.h"

#include <QHash>

#include <mutex>
#include <set>
#include <stdexcept>

namespace vlx {

namespace {

struct MovieMatch {
    qint64 rowId = 0;
    MoviePick pick;
    QString overview;
    std::optional<qint64> filmMinutes;
    int resultCount = 1;
    std::optional<int> year;
    bool fromVariants = false;
};

// What the look-ups of one page found, filled by up to three workers.
struct MoviePage {
    std::mutex mutex;
    std::vector<MovieMatch> matches;
    std::vector<LibraryMovie> misses;
};

// A sole result may have been taken on its dressed title alone, so it claims no more than Dressed
// even when its key was equal. Among several results the strict pick accepts nothing but an equal
// key, hence Exact.
NameAgreement agreementOf(const MovieMatch& match) {
    if (match.fromVariants) return NameAgreement::LoneResult;
    return match.resultCount == 1 ? NameAgreement::Dressed : NameAgreement::Exact;
}

// The page's writes, in one transaction. A row is read again first: a row
// that was removed, or that gained an identity (a user's match) while its
// look-up ran, is left as it is.
DbResult<void> writeMovieResults(DbSession& session, const MoviePage& page, const IdentifyAttemptBackoff& backoff,
                                 const QHash<QString, qint64>& attemptsSoFar, int& written) {
    return session.transaction([&]() -> DbResult<void> {
        written = 0;
        for (const MovieMatch& match : page.matches) {
            auto rows = session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ? AND tvdb_id IS NULL",
                                                      {SqlValue(match.rowId)});
            if (!rows) return tl::make_unexpected(rows.error());
            if (rows->empty()) continue;
            LibraryMovie row = rows->front();
            row.tvdbId = match.pick.filmId;
            // Empty answers don't overwrite: a poster, overview or running time already stored
            // stays when the service gave none.
            if (!match.pick.imageUrl.isEmpty()) row.posterUrl = match.pick.imageUrl;
            if (!match.overview.isEmpty()) row.overview = match.overview;
            if (match.filmMinutes) row.runtimeMinutes = *match.filmMinutes;
            row.matchStatus = QStringLiteral("Matched");
            if (auto saved = saveLibraryMovie(session, row); !saved) return tl::make_unexpected(saved.error());
            // Scored after the new values are set, since the score is computed from the row as it
            // is now stored.
            const MatchConfidenceResult confidence =
                scoreFilmRow(row, agreementOf(match), match.resultCount, match.year);
            if (auto done = writeFilmConfidence(session, row.id, confidence); !done) return done;
            ++written;
        }
        for (const LibraryMovie& miss : page.misses) {
            if (auto done = backoff.recordMiss(session, miss.filePath, miss.fileName,
                                               attemptsSoFar.value(miss.filePath, 0));
                !done)
                return done;
            // The status filter leaves a row alone whose status has become something else, such as
            // Matched.
            auto marked = session.write(
                "UPDATE library_movies SET match_status = 'Unidentified' WHERE id = ? AND tmdb_id IS NULL AND "
                "match_status IN ('Unknown', 'Unidentified')",
                {SqlValue(miss.id)}, {TableChange{QStringLiteral("library_movies"), TableChangeKind::Update}});
            if (!marked) return tl::make_unexpected(marked.error());
        }
        return {};
    });
}

}  // namespace

void identifyMovies(const LookupPhaseServices& services, const MovieMissRouting& routeMisses, IdentifyRun& run) {
    LibraryDatabase& database = services.database;
    const QDateTime now = services.clock.now();
    const IdentifyAttemptBackoff backoff = valueOrThrow(database.run([&now](DbSession& session) {
        return IdentifyAttemptBackoff::load(session, IdentifyAttemptBackoff::Kind::Movie, now);
    }));
    MovieMatcher matcher(services.proxy);
    qint64 cursor = 0;
    while (!run.stopRequested()) {
        if (!run.waitAtGate()) return;
        const std::vector<LibraryMovie> rows = valueOrThrow(database.run([cursor](DbSession& session) {
            return session.select<LibraryMovies>(
                "SELECT * FROM library_movies WHERE tvdb_id IS NULL AND title IS NOT NULL AND id > ? "
                "ORDER BY id ASC LIMIT ?",
                {SqlValue(cursor), SqlValue(qint64{kLookupPageSize})});
        }));
        if (rows.empty()) return;
        // Rows that stay without an id still fit the query, so only the cursor keeps them from
        // coming back: after a page ending at id 150 the next one starts above 150.
        cursor = rows.back().id;

        std::vector<LibraryMovie> lookups;
        QHash<QString, qint64> attemptsSoFar;
        for (const LibraryMovie& row : rows) {
            // The query keeps out NULL titles but not blank ones.
            if (row.title.value_or(QString()).trimmed().isEmpty()) continue;
            const auto due = backoff.dueAttempts(row.filePath, row.fileName);
            // An empty answer means not yet due; a count of 0 attempts is a due row, so the
            // optional is tested and not the number.
            if (!due) continue;
            attemptsSoFar.insert(row.filePath, *due);
            lookups.push_back(row);
        }

        MoviePage page;
        runLookupPool(
            lookups.size(),
            [&](std::size_t index) {
                const LibraryMovie& row = lookups[index];
                const MovieLookupName lookup = movieLookupName(row);
                const std::optional<double> fileMinutes = fileRuntimeMinutes(row);
                const MovieLookupOutcome outcome = matcher.matchMovie(lookup.name, lookup.year, fileMinutes);
                run.addChecked(1);
                if (outcome.failureCode) {
                    // Returning before the lists are touched keeps a failure from being recorded
                    // as an attempt.
                    run.setNotice(searchFailureNotice(*outcome.failureCode));
                    return;
                }
                // Taken after the look-up, so that the workers wait for each other only while they
                // append and not during the searches.
                std::lock_guard lock(page.mutex);
                if (!outcome.match) {
                    page.misses.push_back(row);
                    return;
                }
                const qint64 filmId = outcome.match->filmId;
                page.matches.push_back({row.id, *outcome.match, matchedOverview(outcome.results, filmId),
                                        outcome.filmMinutes, std::max<int>(1, static_cast<int>(outcome.results.size())),
                                        matchedYear(outcome.results, filmId), outcome.fromVariants});
            },
            run);

        if (!page.matches.empty() || !page.misses.empty()) {
            int written = 0;
            valueOrThrow(database.run([&](DbSession& session) {
                return writeMovieResults(session, page, backoff, attemptsSoFar, written);
            }));
            // Counted once the transaction has come through; rows skipped there are not in the
            // number.
            if (written > 0) run.addMatched(written);
        }
        // Comes after the write, so the routing finds the misses already recorded. An empty
        // function would throw when called, hence the test.
        if (!page.misses.empty() && routeMisses) {
            std::vector<qint64> ids;
            for (const LibraryMovie& miss : page.misses) ids.push_back(miss.id);
            routeMisses(ids);
        }
        pauseAfterPage(run, services.pagePause);
    }
}

}  // namespace vlx
