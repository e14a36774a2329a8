#include "app/identify/match_confidence_backfill.h"

#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/identify/match_confidence_store.h"
#include "app/identify/metadata/cached_episode_checks.h"
#include "app/identify/metadata/series_metadata_cache.h"

#include <QDebug>
#include <QSet>

#include <mutex>
#include <stdexcept>

namespace vlx {
namespace {

// Films written per transaction.
constexpr std::size_t kFilmWriteBatch = 200;

// The series whose episode lists a backfill of this process has tried to
// fetch; each is tried once while the program runs.
class AttemptedSeries {
public:
    // True the first time a series is claimed.
    bool claim(qint64 seriesId) {
        std::lock_guard lock(mutex_);
        if (ids_.contains(seriesId)) return false;
        ids_.insert(seriesId);
        return true;
    }

private:
    std::mutex mutex_;
    QSet<qint64> ids_;
};

AttemptedSeries& attemptedSeries() {
    static AttemptedSeries attempted;
    return attempted;
}

struct ShowToScore {
    QString name;
    qint64 seriesId = 0;
    bool ambiguous = false;
};

bool stopAsked(const MatchConfidenceBackfillHooks& hooks) {
    return hooks.shouldStop && hooks.shouldStop();
}

bool rescoresEverything(const SettingsStore& settings, const char* key) {
    return settings.getInt(QString::fromLatin1(key)).value_or(1) < kCurrentScorerVersion;
}

// The shows to score in the order they were read; the series id of a name is
// the last one read for it.
std::vector<ShowToScore> showsToScore(LibraryDatabase& database, bool everything) {
    QByteArray sql =
        "SELECT DISTINCT show_name, series_tvdb_id, match_notes FROM library_episodes WHERE series_tvdb_id IS NOT NULL "
        "AND show_name IS NOT NULL AND (match_source IS NULL OR match_source <> 'user')";
    if (!everything) sql += " AND match_confidence IS NULL";
    return valueOrThrow(database.run([&](DbSession& session) -> DbResult<std::vector<ShowToScore>> {
        std::vector<ShowToScore> shows;
        QHash<QString, std::size_t> position;
        auto read = session.query(sql, {}, [&](const ResultRow& row) {
            const QString name = row.text(0);
            auto found = position.constFind(name);
            if (found == position.constEnd()) {
                found = position.insert(name, shows.size());
                shows.push_back({name, 0, false});
            }
            ShowToScore& show = shows[*found];
            show.seriesId = row.integer(1);
            if (row.text(2).contains(QLatin1String(kAnotherSeriesFitsReason))) show.ambiguous = true;
            return true;
        });
        if (!read) return tl::make_unexpected(read.error());
        return shows;
    }));
}

// Fetches the episode lists of a series that has none cached, within the
// run's and the process's limits; true when a list was stored.
bool fetchMissingEpisodeLists(LibraryDatabase& database, const MatchConfidenceBackfillHooks& hooks, qint64 seriesId,
                              int fetchedSoFar) {
    if (!hooks.fetchEpisodeLists || fetchedSoFar >= kBackfillEpisodeListFetches) return false;
    const bool lacksEpisodes = valueOrThrow(
        database.run([seriesId](DbSession& session) { return seriesHasNoCachedEpisodes(session, seriesId); }));
    if (!lacksEpisodes || !attemptedSeries().claim(seriesId)) return false;
    try {
        return hooks.fetchEpisodeLists(seriesId);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[MatchConfidence] series %1 fetch failed: %2")
                                    .arg(seriesId)
                                    .arg(QString::fromUtf8(error.what()));
    }
    return false;
}

// Scores one show and writes it. A percent the show's rows hold already and
// that is not above the new one stays (and reaches the show's new rows): this
// scoring knows neither the candidates nor the name agreement a look-up phase
// weighed, so it must not wipe out the doubt such a phase recorded.
void scoreAndWriteShow(LibraryDatabase& database, const ShowToScore& show) {
    valueOrThrow(database.run([&](DbSession& session) -> DbResult<void> {
        return session.transaction([&]() -> DbResult<void> {
            auto scored = scoreShowFromCache(session, show.name, show.seriesId);
            if (!scored) return tl::make_unexpected(scored.error());
            MatchConfidenceResult result = *scored;
            if (show.ambiguous && result.percent >= kSurePercent) result = withCloseRival(result);
            auto stored = lowestShowConfidence(session, show.name);
            if (!stored) return tl::make_unexpected(stored.error());
            if (*stored && (result.checkCount == 0 || (*stored)->percent <= result.percent))
                return writeShowConfidence(session, show.name, **stored);
            return writeShowConfidence(session, show.name, result);
        });
    }));
}

struct ShowPass {
    int shows = 0;
    int fetched = 0;
};

ShowPass runShowPass(LibraryDatabase& database, SettingsStore& settings, const MatchConfidenceBackfillHooks& hooks) {
    const bool everything = rescoresEverything(settings, kShowScorerVersionKey);
    ShowPass pass;
    for (const ShowToScore& show : showsToScore(database, everything)) {
        if (stopAsked(hooks)) return pass;
        if (hooks.progress) hooks.progress(show.name);
        if (fetchMissingEpisodeLists(database, hooks, show.seriesId, pass.fetched)) ++pass.fetched;
        scoreAndWriteShow(database, show);
        ++pass.shows;
    }
    if (everything) settings.setInt(QString::fromLatin1(kShowScorerVersionKey), kCurrentScorerVersion);
    return pass;
}

std::vector<LibraryMovie> filmsToScore(LibraryDatabase& database, bool everything) {
    QByteArray sql =
        "SELECT * FROM library_movies WHERE (match_source IS NULL OR match_source <> 'user') "
        "AND (tvdb_id IS NOT NULL OR tmdb_id IS NOT NULL)";
    if (!everything) sql += " AND match_confidence IS NULL";
    return valueOrThrow(database.run([&](DbSession& session) { return session.select<LibraryMovies>(sql); }));
}

void writeFilms(LibraryDatabase& database, const std::vector<std::pair<qint64, MatchConfidenceResult>>& films) {
    if (films.empty()) return;
    valueOrThrow(database.run([&](DbSession& session) -> DbResult<void> {
        return session.transaction([&]() -> DbResult<void> {
            for (const auto& [id, result] : films) {
                if (auto written = writeFilmConfidence(session, id, result); !written) return written;
            }
            return {};
        });
    }));
}

// Films are scored from their stored facts only. A film whose running time
// cannot be checked has nothing new to say and keeps what it has; a stored
// percent is only ever lowered, for the same reason as a show's.
int runFilmPass(LibraryDatabase& database, SettingsStore& settings, const MatchConfidenceBackfillHooks& hooks) {
    const bool everything = rescoresEverything(settings, kMovieScorerVersionKey);
    std::vector<std::pair<qint64, MatchConfidenceResult>> pending;
    int films = 0;
    bool stopped = false;
    for (const LibraryMovie& row : filmsToScore(database, everything)) {
        if (stopAsked(hooks)) {
            stopped = true;
            break;
        }
        const MatchConfidenceResult result = scoreFilmRow(row, NameAgreement::Dressed, 1);
        if (result.checkCount == 0) continue;
        if (row.matchConfidence && *row.matchConfidence <= result.percent) continue;
        pending.emplace_back(row.id, result);
        ++films;
        if (pending.size() >= kFilmWriteBatch) {
            writeFilms(database, pending);
            pending.clear();
        }
    }
    writeFilms(database, pending);
    if (!stopped && everything) settings.setInt(QString::fromLatin1(kMovieScorerVersionKey), kCurrentScorerVersion);
    return films;
}

}  // namespace

int backfillMatchConfidence(LibraryDatabase& database, SettingsStore& settings,
                            const MatchConfidenceBackfillHooks& hooks) {
    try {
        const ShowPass shows = runShowPass(database, settings, hooks);
        const int films = runFilmPass(database, settings, hooks);
        if (shows.shows + films > 0) {
            qInfo().noquote() << QStringLiteral(
                                     "[MatchConfidence] scored %1 show(s), %2 film(s); fetched %3 episode list(s)")
                                     .arg(shows.shows)
                                     .arg(films)
                                     .arg(shows.fetched);
        }
        return shows.shows + films;
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("[MatchConfidence] backfill failed: %1").arg(QString::fromUtf8(error.what()));
    }
    return 0;
}

MaintenanceJob::Body matchConfidenceBackfillJobBody(std::function<LibraryDatabase&()> database,
                                                    std::function<VlxProxy&()> proxy, SettingsStore& settings) {
    return [database = std::move(database), proxy = std::move(proxy), &settings](std::stop_token stop) {
        LibraryDatabase& library = database();
        std::optional<SeriesMetadataCache> cache;
        MatchConfidenceBackfillHooks hooks;
        if (readUseOnlineMode(settings)) {
            cache.emplace(library, proxy());
            hooks.fetchEpisodeLists = [&cache](qint64 seriesId) { return cache->seedSeries(seriesId); };
        }
        hooks.shouldStop = [stop] { return stop.stop_requested(); };
        return std::optional<qint64>(backfillMatchConfidence(library, settings, hooks));
    };
}

}  // namespace vlx
