/*
 * Fills in missing overviews, running times and genres of identified films from the hosted
 * service, batch by batch in order of row id. A batch reads its rows in one database call, fetches
 * the records on several threads with no database call open, then writes what was found in a
 * second call. The run loop repeats this and keeps its position in the settings, so a later run
 * carries on from there. Reaching the end sets the position back to 0, which gives films passed
 * over earlier another turn.
 */
#include "app/identify/metadata/movie_description_backfill.h"

#include "app/catalog/names/film_identity.h"
#include "app/catalog/records/detail_records.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>

#include <future>
#include <stdexcept>

namespace vlx {
namespace {

constexpr int kBatchRows = 150;
constexpr size_t kDescriptionLookupsAtOnce = 6;
// With 150 rows a batch, one run looks at no more than 30,000 films.
constexpr int kMostBatchesPerRun = 200;

struct FilmNeedingDescription {
    qint64 id = 0;
    qint64 tvdbId = 0;
    // Remembered from the read so that the write knows whether an empty list may be put in.
    bool hasGenres = false;
};

// What a film's record gave for its row.
struct Description {
    qint64 rowId = 0;
    bool rowHasGenres = false;
    QString overview;
    std::optional<qint64> runtime;
    std::optional<QString> genres;
};

// Paging by id rather than by offset keeps the position valid although filled rows drop out of the
// selection between batches.
DbResult<std::vector<FilmNeedingDescription>> filmsNeedingDescription(DbSession& session, qint64 afterId) {
    std::vector<FilmNeedingDescription> films;
    auto read =
        session.query(QByteArrayLiteral("SELECT id, tvdb_id, genres_json IS NOT NULL FROM library_movies WHERE id > ? "
                                        "AND is_missing = 0 AND ") +
                          kFilmIdentifiedSql +
                          " AND (overview IS NULL OR overview = '' OR runtime_minutes IS NULL OR genres_json IS NULL) "
                          "ORDER BY id LIMIT ?",
                      {afterId, qint64(kBatchRows)}, [&](const ResultRow& row) {
                          films.push_back({row.integer(0), row.integer(1), row.integer(2) != 0});
                          return true;
                      });
    if (!read) return tl::make_unexpected(read.error());
    return films;
}

std::optional<Description> descriptionOf(const FilmNeedingDescription& film, FilmRecord details) {
    Description found{film.id, film.hasGenres, std::move(details.overview), details.runtimeMinutes,
                      std::move(details.genresJson)};
    // A record that gives nothing yields no entry, so its row doesn't get the "[]" either and
    // still counts as lacking genres.
    if (found.overview.isEmpty() && !found.runtime && !found.genres) return std::nullopt;
    return found;
}

// Only the three columns change: the row may have been rewritten while its
// record was fetched.
DbResult<void> writeDescriptions(DbSession& session, const std::vector<Description>& descriptions) {
    return session.transaction([&]() -> DbResult<void> {
        for (const Description& found : descriptions) {
            LibraryMoviesCompanion change;
            if (!found.overview.isEmpty()) change.overview = found.overview;
            if (found.runtime) change.runtimeMinutes = *found.runtime;
            if (found.genres)
                change.genresJson = *found.genres;
            else if (!found.rowHasGenres)
                change.genresJson = QStringLiteral("[]");
            auto updated =
                updateRowById(session, LibraryMovies::definition(), LibraryMovies::cells(change), found.rowId);
            if (!updated) return tl::make_unexpected(updated.error());
        }
        return {};
    });
}

// No answer at all, or the service saying it cannot answer now: later films
// would fail the same way, so the run stops where it is. Any other error
// status is this film's own failure.
bool serviceIsDown(const NetworkFailure& failure) {
    // No status means that no answer came. A 404, by contrast, gives false below and costs only
    // that film.
    if (!failure.status) return true;
    const int status = *failure.status;
    return status == 429 || status == 502 || status == 503 || status == 504;
}

}  // namespace

Result<MovieDescriptionBatch> fillMovieDescriptionBatch(LibraryDatabase& database, VlxProxy& proxy,
                                                                       const SettingsStore& settings, qint64 afterId) {
    // Handing back the same position lets the caller store it again without losing its place.
    if (!readUseOnlineMode(settings)) return MovieDescriptionBatch{0, afterId};
    const auto films =
        database.run([afterId](DbSession& session) { return filmsNeedingDescription(session, afterId); });
    if (!films) return tl::unexpected(films.error().message);
    if (films->empty()) return MovieDescriptionBatch{0, 0};

    std::vector<Description> descriptions;
    for (size_t start = 0; start < films->size(); start += kDescriptionLookupsAtOnce) {
        // The last group may be smaller: 8 films give the ranges 0 to 6 and 6 to 8.
        const size_t end = std::min(films->size(), start + kDescriptionLookupsAtOnce);
        std::vector<std::future<Lookup<std::optional<FilmRecord>>>> lookups;
        for (size_t i = start; i < end; ++i) {
            lookups.push_back(
                std::async(std::launch::async, [&proxy, id = (*films)[i].tvdbId] { return proxy.filmDetails(id); }));
        }
        // Acted on only after the whole group has been collected; with several such failures the
        // last one is reported.
        std::optional<NetworkFailure> failure;
        for (size_t i = start; i < end; ++i) {
            auto record = lookups[i - start].get();
            if (!record) {
                // A film whose own look-up fails is passed over like one
                // without a record, so that it cannot hold the cursor back.
                if (serviceIsDown(record.error())) failure = record.error();
                continue;
            }
            if (!*record) continue;
            if (auto found = descriptionOf((*films)[i], std::move(**record))) descriptions.push_back(std::move(*found));
        }
        // Descriptions from earlier groups of this batch are dropped too. The caller's position
        // hasn't moved, so the next run looks these films up again.
        if (failure) return tl::unexpected(networkErrorText(*failure));
    }
    if (!descriptions.empty()) {
        const auto written =
            database.run([&descriptions](DbSession& session) { return writeDescriptions(session, descriptions); });
        if (!written) return tl::unexpected(written.error().message);
    }
    // The position is the last film looked at, not the last one filled: for rows 11, 14 and 20
    // with only 11 filled this gives 1 and 20.
    return MovieDescriptionBatch{static_cast<int>(descriptions.size()), films->back().id};
}

Result<int> backfillMovieDescriptions(LibraryDatabase& database, VlxProxy& proxy,
                                                     SettingsStore& settings, std::stop_token stop) {
    const QString key = QString::fromLatin1(kMovieOverviewBackfillAfterIdKey);
    qint64 afterId = settings.getInt(key).value_or(0);
    int total = 0;
    // A stop is noticed only between batches; a batch under way is finished and its position
    // stored.
    for (int batch = 0; batch < kMostBatchesPerRun && !stop.stop_requested(); ++batch) {
        const auto filled = fillMovieDescriptionBatch(database, proxy, settings, afterId);
        if (!filled) return tl::unexpected(filled.error());
        // Stored after the batch's rows are written, so an interruption between the two repeats
        // work instead of skipping films.
        settings.setInt(key, filled->nextAfterId);
        total += filled->filled;
        // After a batch that filled nothing the stored position is already past its rows, so the
        // next run starts behind them.
        if (filled->nextAfterId == 0 || filled->filled == 0) break;
        afterId = filled->nextAfterId;
    }
    if (total > 0) qInfo().noquote() << QStringLiteral("Movie description backfill: filled %1 movie(s)").arg(total);
    return total;
}

MaintenanceJob::Body movieOverviewBackfillJobBody(std::function<LibraryDatabase&()> database,
                                                  std::function<VlxProxy&()> proxy, SettingsStore& settings) {
    // The settings are captured by reference and must outlive the job body, while the two getters
    // are moved into it.
    return [database = std::move(database), proxy = std::move(proxy), &settings](std::stop_token stop) {
        const auto filled = backfillMovieDescriptions(database(), proxy(), settings, stop);
        if (!filled) throw std::runtime_error(filled.error().toStdString());
        return std::optional<qint64>();
    };
}

}  // namespace vlx
