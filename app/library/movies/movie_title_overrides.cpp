#include "app/library/movies/movie_title_overrides.h"

namespace vlx {

MovieTitleOverrides::MovieTitleOverrides(const std::vector<TitleOverrideRow>& rows) {
    for (const TitleOverrideRow& row : rows) {
        if (row.kind != u"movie") continue;
        if (row.tvdbId && *row.tvdbId > 0) byTvdb_.insert(*row.tvdbId, row);
        if (row.tmdbId && *row.tmdbId > 0) byTmdb_.insert(*row.tmdbId, row);
    }
}

const TitleOverrideRow* MovieTitleOverrides::byTvdbId(qint64 id) const {
    const auto found = byTvdb_.constFind(id);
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
            if (entryTvdb <= 0 || filmTvdb <= 0 || entryTvdb == filmTvdb) return row->name;
        }
    }
    return std::nullopt;
}

DbResult<MovieTitleOverrides> loadMovieTitleOverrides(DbSession& session) {
    auto rows = allTitleOverrides(session);
    if (!rows) return tl::unexpected(rows.error());
    return MovieTitleOverrides(*rows);
}

}  // namespace vlx
