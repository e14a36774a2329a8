#pragma once

#include "app/db/db_error.h"
#include "app/identify/match_confidence.h"

#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// The confidence of a show's series match from what the caches hold: the
// cached series' aired season count, its cached episode list (the newest row
// of each season and episode) and the show's episode rows (user matches
// included), scored as a `Dressed` name with one candidate.
DbResult<MatchConfidenceResult> scoreShowFromCache(DbSession& session, const QString& showName, qint64 seriesId);

// Writes a film's confidence: `match_confidence`, the unsure notes and
// `match_source` "auto" on the `library_movies` row with that id, unless the
// user chose that row's match.
DbResult<void> writeFilmConfidence(DbSession& session, qint64 filmId, const MatchConfidenceResult& result);

// Writes a show's confidence on every episode row of the show name that has a
// series id and was not matched by the user: the percent and the unsure notes
// when at least one check was made, both cleared when none was; `match_source`
// "auto" in both cases.
DbResult<void> writeShowConfidence(DbSession& session, const QString& showName, const MatchConfidenceResult& result);

// A confidence as the rows hold it.
struct StoredConfidence {
    int percent = 0;
    std::optional<QString> notes;
    bool operator==(const StoredConfidence&) const = default;
};
// The lowest percent, with its notes, among the show's episode rows that have
// a series id and were not matched by the user; nothing when none has one.
DbResult<std::optional<StoredConfidence>> lowestShowConfidence(DbSession& session, const QString& showName);
// Puts a stored confidence on the same rows as `writeShowConfidence` does.
DbResult<void> writeShowConfidence(DbSession& session, const QString& showName, const StoredConfidence& stored);

}  // namespace vlx
