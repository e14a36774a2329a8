/*
 * Gives a series to library episodes that have none, one page of distinct show names at a time.
 * planPage splits a page into names that already have a series on another row, which
 * propagateSiblingSeries copies over, and names that need a search. The pool's workers collect the
 * search outcomes in a ShowPage, and writeShowResults stores them in one transaction before the
 * misses are passed on. Missed names still have no series afterwards, so the cursor, not the
 * database state, is what moves the loop forward.
 */
#include "app/identify/show_identify_phase.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/identify_attempt_backoff.h"
#include "app/identify/match_confidence_store.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/identify/show_lookup.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>
#include <stdexcept>

namespace vlx {

namespace {

// Read twice for a searched show: once as evidence for the choice, and again at the write, as rows
// may have changed in between.
const QByteArray kUnmatchedRowsOfShow =
    "SELECT * FROM library_episodes WHERE show_name = ? AND series_tvdb_id IS NULL";

struct ShowLookup {
    QString name;
    qint64 attemptsSoFar = 0;
    std::optional<QString> firstFileName;
};

struct SiblingSeries {
    QString name;
    qint64 seriesId = 0;
};

struct ShowMatch {
    QString name;
    SeriesCandidate candidate;
    SeriesChoice choice;
};

// What the look-ups of one page found, filled by up to three workers.
struct ShowPage {
    // Guards both vectors while the pool runs. Once the pool has returned, the page is read
    // without it, so no worker may still be busy then.
    std::mutex mutex;
    std::vector<ShowMatch> matches;
    std::vector<ShowLookup> misses;
};

// A row can have its series and still be "Unidentified": without both a season and an episode it
// is not known which episode it is.
QString statusFor(const LibraryEpisode& row) {
    return row.season && row.episode ? QStringLiteral("Matched") : QStringLiteral("Unidentified");
}

// A missed name that reads like a season, disc, part or volume folder, or a bare number.
QString missStatusFor(const QString& showName) {
    // "Season 2", "Disc 1" and "24" match; "1923" has too many digits, "Series" alone has none,
    // and "Seasonal 3" fails at the word boundary.
    static const QRegularExpression folderLike(QStringLiteral("^(seasons?|series|disc|part|volume)\\b.*\\d|^\\d{1,3}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return folderLike.match(showName.trimmed()).hasMatch() ? QStringLiteral("Suspect")
                                                           : QStringLiteral("Unidentified");
}

// Gives the unmatched rows of the show the series, read in the same
// transaction, so rows the user matched meanwhile are left alone.
DbResult<void> assignSeries(DbSession& session, const QString& showName, qint64 seriesId) {
    auto rows = session.select<LibraryEpisodes>(kUnmatchedRowsOfShow, {SqlValue(showName)});
    if (!rows) return tl::make_unexpected(rows.error());
    for (LibraryEpisode& row : *rows) {
        row.seriesTvdbId = seriesId;
        row.matchStatus = statusFor(row);
        if (auto saved = saveLibraryEpisode(session, row); !saved) return tl::make_unexpected(saved.error());
    }
    return {};
}

DbResult<void> propagateSiblingSeries(DbSession& session, const std::vector<SiblingSeries>& siblings) {
    return session.transaction([&]() -> DbResult<void> {
        for (const SiblingSeries& sibling : siblings)
            if (auto done = assignSeries(session, sibling.name, sibling.seriesId); !done) return done;
        return {};
    });
}

DbResult<void> writeShowResults(DbSession& session, const ShowPage& page, const IdentifyAttemptBackoff& backoff) {
    return session.transaction([&]() -> DbResult<void> {
        for (const ShowMatch& match : page.matches) {
            CachedSeriesTableData series;
            series.tvdbId = match.candidate.seriesId;
            series.name = match.candidate.displayName;
            // An empty address keeps a poster the cache already has.
            if (!match.candidate.imageUrl.isEmpty()) series.posterUrl = match.candidate.imageUrl;
            series.totalSeasons = match.choice.evidence.airedSeasons.value_or(0);
            if (auto saved = saveCachedSeries(session, series); !saved) return tl::make_unexpected(saved.error());
            if (auto done = assignSeries(session, match.name, match.candidate.seriesId); !done) return done;
        }
        for (const ShowMatch& match : page.matches)
            if (auto done = writeShowConfidence(session, match.name, match.choice.confidence); !done) return done;
        for (const ShowLookup& miss : page.misses) {
            // The attempt count is the one planPage read. The pause and the new status are written
            // in the same transaction.
            if (auto done = backoff.recordMiss(session, miss.name, miss.firstFileName, miss.attemptsSoFar); !done)
                return done;
            // Only these three statuses are replaced, so any other status stays, and so does a
            // null one, which IN does not match. Rows with a TMDB series are left out too.
            auto marked = session.write(
                "UPDATE library_episodes SET match_status = ? WHERE show_name = ? AND series_tvdb_id IS NULL AND "
                "series_tmdb_id IS NULL AND match_status IN ('Unknown', 'Unidentified', 'Suspect')",
                {SqlValue(missStatusFor(miss.name)), SqlValue(miss.name)},
                {TableChange{QStringLiteral("library_episodes"), TableChangeKind::Update}});
            if (!marked) return tl::make_unexpected(marked.error());
        }
        return {};
    });
}

struct PagePlan {
    QString lastName;
    // True means that no names are left. A page whose names are all blank or paused has no work
    // but is not empty, and the loop must go on after it.
    bool empty = true;
    std::vector<ShowLookup> lookups;
    std::vector<SiblingSeries> siblings;
};

// Reads the next page of show names and sorts them into look-ups and sibling
// propagations; names whose pause has not run out are left for a later run.
DbResult<PagePlan> planPage(DbSession& session, const QString& cursor, const IdentifyAttemptBackoff& backoff) {
    PagePlan plan;
    QStringList names;
    // Paging goes by the last name, not by an offset: names that get a series drop out of this
    // query, and an offset would then skip as many unread ones.
    auto read = session.query(
        "SELECT DISTINCT show_name FROM library_episodes WHERE series_tvdb_id IS NULL AND show_name IS NOT NULL "
        "AND show_name > ? ORDER BY show_name ASC LIMIT ?",
        {SqlValue(cursor), SqlValue(qint64{kLookupPageSize})}, [&names](const ResultRow& row) {
            names << row.text(0);
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    if (names.isEmpty()) return plan;
    plan.empty = false;
    // The cursor moves past every name read, blank ones too, so a page of
    // blank names cannot end the phase before the names after it.
    plan.lastName = names.last();
    for (const QString& name : names) {
        if (name.trimmed().isEmpty()) continue;
        // Ordering by path gives the same file in each run while the files stay the same; the
        // pause is looked up by name and this file.
        auto first = session.queryValue(
            "SELECT file_name FROM library_episodes WHERE show_name = ? AND series_tvdb_id IS NULL "
            "ORDER BY file_path ASC LIMIT 1",
            {SqlValue(name)});
        if (!first) return tl::make_unexpected(first.error());
        const std::optional<QString> firstFileName =
            *first && std::holds_alternative<QString>(**first) ? std::optional<QString>(std::get<QString>(**first))
                                                                : std::nullopt;
        // Asked before the sibling query, so a paused name does not take a sibling's series in
        // this run either.
        const auto attempts = backoff.dueAttempts(name, firstFileName);
        if (!attempts) continue;
        auto matched = session.queryValue(
            "SELECT series_tvdb_id FROM library_episodes WHERE show_name = ? AND series_tvdb_id IS NOT NULL LIMIT 1",
            {SqlValue(name)});
        if (!matched) return tl::make_unexpected(matched.error());
        if (*matched && std::holds_alternative<qint64>(**matched)) {
            plan.siblings.push_back({name, std::get<qint64>(**matched)});
        } else {
            plan.lookups.push_back({name, *attempts, firstFileName});
        }
    }
    return plan;
}

}  // namespace

void identifyShows(const LookupPhaseServices& services, const ShowMissRouting& routeMisses, IdentifyRun& run) {
    LibraryDatabase& database = services.database;
    VlxProxy& proxy = services.proxy;
    // Taken once, so that all pages judge the pauses by the same moment.
    const QDateTime now = services.clock.now();
    const IdentifyAttemptBackoff backoff = valueOrThrow(database.run([&now](DbSession& session) {
        return IdentifyAttemptBackoff::load(session, IdentifyAttemptBackoff::Kind::Show, now);
    }));
    // The return type has no room for an error, so a failed request is thrown; nothing means that
    // the service has no such text.
    const NativeRecordFetch fetch = [&proxy](qint64 id, const QString& language) -> std::optional<NativeRecord> {
        const auto text = proxy.localizedSeriesText(id, language);
        if (!text) throw std::runtime_error(text.error().text.toStdString());
        if (!*text) return std::nullopt;
        NativeRecord record;
        record.names.name = (*text)->name.trimmed();
        return record;
    };

    QString cursor;
    while (!run.stopRequested()) {
        if (!run.waitAtGate()) return;
        const PagePlan plan =
            valueOrThrow(database.run([&](DbSession& session) { return planPage(session, cursor, backoff); }));
        if (plan.empty) return;
        // Moves on before the look-ups, so a name whose search fails is not retried in this run;
        // with no miss recorded for it, a later run can take it up.
        cursor = plan.lastName;
        if (!plan.siblings.empty())
            valueOrThrow(database.run([&](DbSession& session) { return propagateSiblingSeries(session, plan.siblings); }));

        ShowPage page;
        runLookupPool(
            plan.lookups.size(),
            [&](std::size_t index) {
                const ShowLookup& lookup = plan.lookups[index];
                const auto found = proxy.seriesSearchHits(lookup.name);
                const std::vector<SearchHitRecord> results = found ? *found : std::vector<SearchHitRecord>();
                run.addChecked(1);
                if (results.empty()) {
                    // An empty answer may hide a failed search, so the proxy is asked under a key
                    // such as "ss:dark" for the name " Dark ". With a failure code the name is not
                    // a miss: it gets no pause and no new status, only the notice.
                    const auto code = found ? proxy.searchFailure(QStringLiteral("ss:") + lookup.name.toLower().trimmed())
                                            : std::optional<QString>(networkFailureCode(found.error()));
                    if (code) {
                        run.setNotice(searchFailureNotice(*code));
                        return;
                    }
                    std::lock_guard lock(page.mutex);
                    page.misses.push_back(lookup);
                    return;
                }
                const NamingSettings naming = proxy.naming();
                std::vector<SeriesCandidate> candidates = seriesCandidatesFromSearch(lookup.name, results, naming);
                if (candidates.empty()) {
                    // The fallback, which may send further requests through `fetch`, is tried only
                    // when the search hits gave no candidate.
                    if (auto fallback = pickSeriesFallback(lookup.name, results, naming, fetch))
                        candidates.push_back(*fallback);
                }
                if (candidates.empty()) {
                    std::lock_guard lock(page.mutex);
                    page.misses.push_back(lookup);
                    return;
                }
                const std::vector<LibraryEpisode> rows = valueOrThrow(database.run(
                    [&lookup](DbSession& session) {
                        return session.select<LibraryEpisodes>(kUnmatchedRowsOfShow, {SqlValue(lookup.name)});
                    }));
                // The evidence gets the number of all hits, not of candidates: 10 hits that leave
                // 3 candidates are passed as 10.
                const auto choice =
                    gatherSeriesEvidence(proxy, rows, candidates, static_cast<int>(results.size()));
                // Without a choice the name is neither match nor miss, so nothing is written for
                // it.
                if (!choice) return;
                // The choice names its series by id only; this finds the candidate again for the
                // display name and picture, and stops at the first so that a show is added once.
                for (const SeriesCandidate& candidate : candidates) {
                    if (candidate.seriesId != choice->evidence.seriesId) continue;
                    std::lock_guard lock(page.mutex);
                    page.matches.push_back({lookup.name, candidate, *choice});
                    break;
                }
            },
            run);

        if (!page.matches.empty() || !page.misses.empty()) {
            valueOrThrow(database.run([&](DbSession& session) { return writeShowResults(session, page, backoff); }));
            // Counts show names, not episode rows, and only after the page has been written.
            if (!page.matches.empty()) run.addMatched(static_cast<int>(page.matches.size()));
        }
        if (!page.misses.empty() && routeMisses) {
            QStringList names;
            for (const ShowLookup& miss : page.misses) names << miss.name;
            routeMisses(names);
        }
        pauseAfterPage(run, services.pagePause);
    }
}

}  // namespace vlx
