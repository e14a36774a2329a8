/*
 * Loads the names chosen for films and finds them again by id. loadMovieTitleOverrides splits the
 * index's rows into those in force and those held back, and the constructor files each set under
 * both ids. Both public lookups go through filmRowOf, so a name and its conflict are found by one
 * rule.
 */
#include "app/browse/movies/movie_title_overrides.h"

#include "app/identify/chosen_names/chosen_name_index.h"

namespace vlx {

namespace {

void addFilmRows(MovieTitleOverrides::ByIds& into, const std::vector<TitleOverrideRow>& rows) {
    for (const TitleOverrideRow& row : rows) {
        if (row.kind != u"movie") continue;
        // A row with both ids is filed twice. insert replaces, so of two rows with the same id the
        // later one stays.
        if (row.tvdbId && *row.tvdbId > 0) into.byTvdb.insert(*row.tvdbId, row);
        if (row.tmdbId && *row.tmdbId > 0) into.byTmdb.insert(*row.tmdbId, row);
    }
}

// The pointer leads into the hashes of `rows` and holds only while they are unchanged; null means
// no name.
const TitleOverrideRow* filmRowOf(const MovieTitleOverrides::ByIds& rows, std::optional<qint64> tmdbId,
                                  std::optional<qint64> tvdbId) {
    const qint64 filmTvdb = tvdbId.value_or(0);
    if (filmTvdb > 0) {
        if (const auto found = rows.byTvdb.constFind(filmTvdb); found != rows.byTvdb.constEnd()) return &*found;
    }
    if (tmdbId.value_or(0) > 0) {
        if (const auto found = rows.byTmdb.constFind(*tmdbId); found != rows.byTmdb.constEnd()) {
            const qint64 entryTvdb = found->tvdbId.value_or(0);
            // For a film with TMDB id 5 and TheTVDB id 10, an entry under TMDB 5 with TheTVDB id
            // 20 is refused, while one without a TheTVDB id is taken.
            if (entryTvdb <= 0 || filmTvdb <= 0 || entryTvdb == filmTvdb) return &*found;
        }
    }
    return nullptr;
}

}  // namespace

MovieTitleOverrides::MovieTitleOverrides(const std::vector<TitleOverrideRow>& rows,
                                         const std::vector<TitleOverrideRow>& heldBack) {
    addFilmRows(inForce_, rows);
    addFilmRows(heldBack_, heldBack);
}

std::optional<QString> movieTitleOverride(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                                          std::optional<qint64> tvdbId) {
    if (const TitleOverrideRow* row = filmRowOf(overrides.inForce(), tmdbId, tvdbId)) return row->name;
    return std::nullopt;
}

bool movieNameConflict(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                       std::optional<qint64> tvdbId) {
    // A name in force settles the matter: a held-back row counts only when the film has no other
    // chosen name.
    return !movieTitleOverride(overrides, tmdbId, tvdbId) && filmRowOf(overrides.heldBack(), tmdbId, tvdbId);
}

DbResult<MovieTitleOverrides> loadMovieTitleOverrides(DbSession& session) {
    // A chosen name held back for a clash is not shown: the film goes by the
    // service's name, as renames do, and its details say why.
    auto index = loadChosenNameIndex(session);
    // A failed read is passed on as an error, so it cannot be mistaken for a library without
    // chosen names.
    if (!index) return tl::unexpected(index.error());
    std::vector<TitleOverrideRow> inEffect;
    std::vector<TitleOverrideRow> heldBack;
    for (const TitleOverrideRow& row : index->rows())
        (index->heldBack().contains(row.id) ? heldBack : inEffect).push_back(row);
    return MovieTitleOverrides(inEffect, heldBack);
}

}  // namespace vlx
