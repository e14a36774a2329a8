/*
 * Fills in missing file identities in batches: one database run reads a page of rows, the files
 * are looked at outside the database, and a second run writes the results in one transaction.
 * Episodes and films share the same template and differ in their table. The job body runs both
 * under one limit and starts the follow-ups when at least one row was filled.
 */
#include "app/trash/duplicates/file_identity_backfill.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/identify/present_library_files.h"

#include <future>

namespace vlx {

namespace {

// Rows read per query: a page of filesWithoutIdentityPage.
constexpr std::size_t kBatchRows = 500;

// Counts filled rows, not rows read, against the limit, which is tested between pages. With a
// limit of 600 and two full pages that can all be read, the count goes 500, then 1000, and the
// loop ends.
template <LibraryFileTable Table>
DbResult<int> backfillIdentities(LibraryDatabase& database, int limit, const PathReachable& reachable) {
    int updated = 0;
    qint64 cursor = 0;
    while (updated < limit) {
        auto page =
            database.run([cursor](DbSession& session) { return filesWithoutIdentityPage<Table>(session, cursor); });
        if (!page) return tl::make_unexpected(page.error());
        if (page->empty()) break;
        // Moves past the whole page, including rows skipped below, so a row that stays without an
        // identity is not read again in this run. The next run starts at 0 and meets it again.
        cursor = page->back().id;

        // Both lists grow together, so position i in the identities belongs to ids[i].
        std::vector<qint64> ids;
        QStringList paths;
        for (const auto& row : *page) {
            if (reachable && !reachable(row.filePath)) continue;
            ids.push_back(row.id);
            paths.append(row.filePath);
        }
        const QList<std::optional<ScannedFileIdentity>> identities = computeFileIdentities(paths);
        auto filled = database.run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<int> {
                // A table name cannot be bound as a parameter, so it is put into the text; the
                // values are bound.
                const QByteArray sql = QByteArrayLiteral("UPDATE ") + Table::definition().sqlName().toUtf8() +
                                       " SET file_identity = ?, link_count = ? WHERE id = ?";
                int count = 0;
                for (qsizetype i = 0; i < identities.size(); ++i) {
                    if (!identities[i]) continue;
                    auto written = session.write(
                        sql, {identities[i]->identity, identities[i]->linkCount, ids[static_cast<std::size_t>(i)]},
                        {{Table::definition().sqlName(), TableChangeKind::Update}});
                    if (!written) return tl::make_unexpected(written.error());
                    count += *written;
                }
                return count;
            });
        });
        if (!filled) return tl::make_unexpected(filled.error());
        updated += *filled;
        // A short page is the last one. This holds as long as kBatchRows equals the query's page
        // size.
        if (page->size() < kBatchRows) break;
    }
    return updated;
}

}  // namespace

DbResult<int> backfillEpisodeIdentities(LibraryDatabase& database, int limit, const PathReachable& reachable) {
    return backfillIdentities<LibraryEpisodes>(database, limit, reachable);
}

DbResult<int> backfillMovieIdentities(LibraryDatabase& database, int limit, const PathReachable& reachable) {
    // The limit can be negative here: episodes that reached 19,900 and then filled a batch of 500
    // leave 20,000 - 20,400 = -400.
    if (limit < 1) return 0;
    return backfillIdentities<LibraryMovies>(database, limit, reachable);
}

DbResult<int> backfillFileIdentities(LibraryDatabase& database, const PathReachable& reachable) {
    auto episodes = backfillEpisodeIdentities(database, kIdentityBackfillLimit, reachable);
    if (!episodes) return episodes;
    auto films = backfillMovieIdentities(database, kIdentityBackfillLimit - *episodes, reachable);
    if (!films) return films;
    return *episodes + *films;
}

QList<std::optional<ScannedFileIdentity>> computeFileIdentities(const QStringList& paths) {
    QList<std::optional<ScannedFileIdentity>> identities;
    identities.reserve(paths.size());
    // Waiting on each future at once runs the slices one after another and keeps the results in
    // path order.
    for (const QStringList& batch : identityBatches(paths))
        identities.append(std::async(std::launch::async, identityBatch, batch).get());
    return identities;
}

MaintenanceJob::Body fileIdentityBackfillJobBody(std::function<LibraryDatabase&()> database, PathReachable reachable,
                                                 IdentityBackfillFollowUps followUps) {
    return [database = std::move(database), reachable = std::move(reachable),
            followUps = std::move(followUps)](std::stop_token) -> std::optional<qint64> {
        // The database is asked for when the job runs, not when the body is built.
        const int filled = valueOrThrow(backfillFileIdentities(database(), reachable));
        if (filled > 0) {
            if (followUps.startDuplicateScan) followUps.startDuplicateScan();
            if (followUps.refreshStatsCache) followUps.refreshStatsCache();
        }
        // The follow-ups show what it noted; the run reports no count.
        return std::optional<qint64>();
    };
}

}  // namespace vlx
