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
// TheTVDB id and by TMDB id: those in force, and apart from them those held
// back because another film of the year goes by the name.
class MovieTitleOverrides {
public:
    // Film names found by the two ids.
    struct ByIds {
        QHash<qint64, TitleOverrideRow> byTvdb;
        QHash<qint64, TitleOverrideRow> byTmdb;
    };

    MovieTitleOverrides() = default;
    // Rows of other kinds are left out.
    explicit MovieTitleOverrides(const std::vector<TitleOverrideRow>& rows,
                                 const std::vector<TitleOverrideRow>& heldBack = {});

    bool isEmpty() const { return inForce_.byTvdb.isEmpty() && inForce_.byTmdb.isEmpty(); }
    const ByIds& inForce() const { return inForce_; }
    const ByIds& heldBack() const { return heldBack_; }

private:
    ByIds inForce_;
    ByIds heldBack_;
};

// A film's chosen name: by its TheTVDB id first (when above 0), then by its
// TMDB id (when above 0) as long as that entry does not name another TheTVDB
// id than the film's.
std::optional<QString> movieTitleOverride(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                                          std::optional<qint64> tvdbId);

// Whether the film's chosen name, found by the same rule, is held back for a
// clash, so that the film goes by the service's name.
bool movieNameConflict(const MovieTitleOverrides& overrides, std::optional<qint64> tmdbId,
                       std::optional<qint64> tvdbId);

// Reads the film overrides (blocking: on the database worker).
DbResult<MovieTitleOverrides> loadMovieTitleOverrides(DbSession& session);

}  // namespace vlx
