#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// Moving films of the library to its TV episodes when the user says they are
// episodes. Only the library rows move: the files stay where they are.

// The episode row of a film's file. Every fact of the file carries over; the
// show, season, episode and episode title come from reading the name as an
// episode, the show folder's name standing in when the name gives no show.
// The film's own ids name a film, not a series, so they stay behind. The
// user chose the kind, so the row is marked as the user's (match_source
// "user"): later scans keep it with the episodes.
LibraryEpisode episodeFromFilm(const LibraryMovie& film);

// The films whose files lie inside `folder` at any depth, in path order. The
// folder is a bound parameter compared with its separator at the end, so
// "Show 2" is not inside "Show" and "%" or "_" in a name match only
// themselves; the rows found are checked against the same prefix again.
DbResult<std::vector<LibraryMovie>> filmsInFolder(DbSession& session, const QString& folder);

// The Track Record's change type of a move to TV that earlier versions wrote;
// its details keep every film row as it was, so that the Track Record can put
// the films back.
inline constexpr const char* kFilmToTvChange = "film_to_tv";

// What putting back the films of a "film_to_tv" entry did.
struct FilmsPutBack {
    int restored = 0;
    QStringList messages;  // one sentence per film that stays a TV episode
};

// Puts the films a "film_to_tv" entry's `details` recorded back as they were,
// ids and matches included, and takes away the episode rows the move made.
// A film whose episode row was renamed, moved or removed since stays as it
// is now, with a sentence; a film row already back at its path is kept.
// Nothing when the details cannot be read. Call it inside a transaction.
DbResult<std::optional<FilmsPutBack>> putFilmsBack(DbSession& session, const QString& details);

}  // namespace vlx
