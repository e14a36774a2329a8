/*
 * Looks up the name a user chose for a film, through two hashes filled from the same rows.
 * loadMovieTitleOverrides drops the held-back names before the hashes are built, so
 * movieTitleOverride needs no check for them.
 */
#include "app/library/movies/movie_title_overrides.h"

#include "app/library/chosen_names/chosen_name_index.h"

namespace vlx {

MovieTitleOverrides::MovieTitleOverrides(const std::vector<TitleOverrideRow>& rows) {
    for (const TitleOverrideRow& row : rows) {
        if (row.kind != u"movie") continue;
        // A row with both ids goes into both hashes. When two rows carry the same id, the later
        // one replaces the earlier.
        if (row.tvdbId && *row.tvdbId > 0) byTvdb_.insert(*row.tvdbId, row);
        if (row.tmdbId && *row.tmdbId > 0) byTmdb_.insert(*row.tmdbId, row);
    }
}

const TitleOverrideRow* MovieTitleOverrides::byTvdbId(qint64 id) const {
    const auto found = byTvdb_.constFind(id);
    // The pointer leads into the hash, so it holds only while this object lives and is not
    // assigned to.
    return found == byTvdb_.constEnd() ? nullptr : &*found;
}

const TitleOverrideRow* MovieTitleOverrides::byTmdbId(qint64 id) const {
    const auto found = byTmdb_.constFind(id);
    return found == byTmdb_.constEnd() ? nullptr : &*found;
}

std::optional<QString> movieTitleOverride(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                                          std::optional<qint64> tvdbId) {
    const qint64 filmTvdb = tvdbId.value_or(0);
    if (filmTvdb > 0) {
        if (const TitleOverrideRow* row = overrides.byTvdbId(filmTvdb)) return row->name;
    }
    if (tmdbId.value_or(0) > 0) {
        if (const TitleOverrideRow* row = overrides.byTmdbId(*tmdbId)) {
            const qint64 entryTvdb = row->tvdbId.value_or(0);
            // The TMDB match is refused only when both sides have a TheTVDB id and these differ: a
            // row with 70 does not name a film with 80, but does name a film without one.
            if (entryTvdb <= 0 || filmTvdb <= 0 || entryTvdb == filmTvdb) return row->name;
        }
    }
    return std::nullopt;
}

DbResult<MovieTitleOverrides> loadMovieTitleOverrides(DbSession& session) {
    // A chosen name held back for a clash is not shown: the film goes by the
    // service's name, as renames do.
    auto index = loadChosenNameIndex(session);
    if (!index) return tl::unexpected(index.error());
    std::vector<TitleOverrideRow> inEffect;
    for (const TitleOverrideRow& row : index->rows())
        if (!index->heldBack().contains(row.id)) inEffect.push_back(row);
    return MovieTitleOverrides(inEffect);
}

}  // namespace vlx
