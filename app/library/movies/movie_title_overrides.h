#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/identify_attempts_title_overrides.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// The names users chose for films ("movie" rows of `title_overrides`), by
// TheTVDB id and by TMDB id.
class MovieTitleOverrides {
public:
    MovieTitleOverrides() = default;
    // Rows of other kinds are left out.
    explicit MovieTitleOverrides(const std::vector<TitleOverrideRow>& rows);

    bool isEmpty() const { return byTvdb_.isEmpty() && byTmdb_.isEmpty(); }
    const TitleOverrideRow* byTvdbId(qint64 id) const;
    const TitleOverrideRow* byTmdbId(qint64 id) const;

private:
    QHash<qint64, TitleOverrideRow> byTvdb_;
    QHash<qint64, TitleOverrideRow> byTmdb_;
};

// A film's chosen name: by its TheTVDB id first (when above 0), then by its
// TMDB id (when above 0) as long as that entry does not name another TheTVDB
// id than the film's.
std::optional<QString> movieTitleOverride(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                                          std::optional<qint64> tvdbId);

// Reads the film overrides (blocking: on the database worker).
DbResult<MovieTitleOverrides> loadMovieTitleOverrides(DbSession& session);

}  // namespace vlx
