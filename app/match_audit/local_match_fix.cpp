/*
 * Links an issue to the library row of its local file, so that the row can be fixed and the issue
 * closed. `findLocalFixTarget` finds the row, `localFixRequest` turns it into the dialog's
 * request, and `clearMissingIdIssues` runs after the fix and checks the stored ids before it
 * closes anything. Rows are looked up by exact path through one shared helper, and database errors
 * leave as plain messages.
 */
#include "app/match_audit/local_match_fix.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/match_audit/match_issue.h"

namespace vlx::match_audit {
namespace {

// Separates a failed query (an error) from a path without a row (an empty optional). If several
// rows share the path, the one with the lowest id is taken.
template <class Table>
DbResult<std::optional<typename Table::Row>> rowAtPath(DbSession& session, const QString& path) {
    auto rows = selectWhere<Table>(session, "WHERE \"file_path\" = ? ORDER BY \"id\" LIMIT 1", {path});
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<typename Table::Row>();
    return std::optional<typename Table::Row>(rows->front());
}

}  // namespace

Result<LocalFixTarget> findLocalFixTarget(LibraryDatabase& database, const ServerMatchIssue& issue,
                                          LocalRowOrder order) {
    const QString path = issue.localFilePath.value_or(QString());
    // A default target has the kind `noLocalFile`, which keeps this case apart from `noRow`, where
    // a path was given but neither table knows it.
    if (path.isEmpty()) return LocalFixTarget{};
    auto found = database.run([&path, order](DbSession& session) -> DbResult<LocalFixTarget> {
        // The two lambdas only describe the lookups; a query runs when one is called. The outer
        // result carries a database error, the inner optional a missing row.
        const auto film = [&]() -> DbResult<std::optional<LocalFixTarget>> {
            auto movie = rowAtPath<LibraryMovies>(session, path);
            if (!movie) return tl::make_unexpected(movie.error());
            if (!*movie) return std::optional<LocalFixTarget>();
            return LocalFixTarget{LocalFixTarget::Kind::movie, *movie, std::nullopt};
        };
        const auto episode = [&]() -> DbResult<std::optional<LocalFixTarget>> {
            auto row = rowAtPath<LibraryEpisodes>(session, path);
            if (!row) return tl::make_unexpected(row.error());
            if (!*row) return std::optional<LocalFixTarget>();
            return LocalFixTarget{LocalFixTarget::Kind::episode, std::nullopt, *row};
        };
        // The second table is asked only if the first has no row. With rows in both,
        // `episodeFirst` returns the episode and never reads the film.
        auto first = order == LocalRowOrder::filmFirst ? film() : episode();
        if (!first) return tl::make_unexpected(first.error());
        // The first `*` opens the result, the second the optional, so both must have been tested
        // before.
        if (*first) return **first;
        auto second = order == LocalRowOrder::filmFirst ? episode() : film();
        if (!second) return tl::make_unexpected(second.error());
        if (*second) return **second;
        return LocalFixTarget{LocalFixTarget::Kind::noRow, std::nullopt, std::nullopt};
    });
    if (!found) return tl::make_unexpected(found.error().message);
    return *found;
}

std::optional<FixMatchRequest> localFixRequest(const LocalFixTarget& target, const ServerMatchIssue& issue) {
    FixMatchRequest request;
    // Both kinds without a row give no request; the other two fill only the member that belongs to
    // their kind.
    switch (target.kind) {
        case LocalFixTarget::Kind::noLocalFile:
        case LocalFixTarget::Kind::noRow: return std::nullopt;
        case LocalFixTarget::Kind::movie:
            request.kind = FixMatchKind::movie;
            request.movie = target.movie;
            break;
        case LocalFixTarget::Kind::episode:
            request.kind = FixMatchKind::episode;
            request.episode = target.episode;
            break;
    }
    request.searchText = issue.serverTitle;
    return request;
}

Result<int> clearMissingIdIssues(LibraryDatabase& database, const QString& localFilePath) {
    auto cleared = database.run([&localFilePath](DbSession& session) -> DbResult<int> {
        // The id check, the reading of the open issues and the status changes share one
        // transaction, so they act on one state of the database.
        return session.transaction([&]() -> DbResult<int> {
            auto movie = rowAtPath<LibraryMovies>(session, localFilePath);
            if (!movie) return tl::make_unexpected(movie.error());
            if (*movie) {
                // A film row decides alone: without an id it ends the work with 0, even if an
                // episode row at the same path has series ids.
                if (!(*movie)->tmdbId && !(*movie)->tvdbId) return 0;
            } else {
                auto episode = rowAtPath<LibraryEpisodes>(session, localFilePath);
                if (!episode) return tl::make_unexpected(episode.error());
                // Either series id is enough. No row at all also means that nothing was fixed,
                // hence 0.
                if (!*episode || (!(*episode)->seriesTmdbId && !(*episode)->seriesTvdbId)) return 0;
            }
            auto open = openServerMatchIssues(session);
            if (!open) return tl::make_unexpected(open.error());
            int count = 0;
            for (const ServerMatchIssue& issue : *open) {
                // An issue without a local path never equals the given one and is passed over. Of
                // three open issues at the path, two of them `missingLocalId`, two are cleared and
                // the third stays open.
                if (issue.localFilePath != localFilePath || issueKindOf(issue) != MatchIssueKind::missingLocalId)
                    continue;
                auto set = setServerMatchIssueStatus(session, issue.id, matchIssueStatusText(MatchIssueStatus::cleared));
                // The first update that fails ends the loop, and the caller gets its error instead
                // of a partial count.
                if (!set) return tl::make_unexpected(set.error());
                ++count;
            }
            return count;
        });
    });
    if (!cleared) return tl::make_unexpected(cleared.error().message);
    return *cleared;
}

}  // namespace vlx::match_audit
