#pragma once

#include "app/browse/fix_match/fix_match_types.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The corrections the user makes to what a library item is. They change
// library rows only (no file moves) and each runs as ONE transaction on the
// database worker, on exactly the ids it is given: another show stored under
// the same name in another folder is never touched. Each reads its rows inside
// its transaction and updates only the columns it changes, so a probe or
// backfill that wrote other columns in between keeps its values.
//
// Each fix that changes anything writes one Track Record entry (source
// "Corvanta") whose details keep the earlier state of every row it changed,
// so the fix can be undone (see app/track_record/undo_match_changes.h),
// and after the commit one audit line (a failed audit line is only logged:
// the change it describes has happened). A fix whose rows all held its
// values already writes no entry; items that are gone write nothing at all
// and give `changed` 0.
//
// Change types and their details (compact JSON, "schemaVersion": 1):
// - "fix_match" (a show group, a film or an episode took another identity)
//   and "match_confirmed" (the user said the match is right):
//   {"schemaVersion", "fix": "show" | "film" | "episode" | "confirm",
//    "groups": [{"table", "wrote": {column: value}, "before": {column: value},
//                "ids": [row ids]}]}
//   "wrote" holds exactly the columns the fix set, "before" the same columns
//   as they were; rows with equal earlier values share a group. Undo puts
//   "before" back only on rows that still hold every "wrote" value.
// - "promote_home_video", "reclassify_movie", "reclassify_episode",
//   "dissolve_show" (rows left one table for another):
//   {"schemaVersion", "removed": {"table", "rows": [every column, id included]},
//    "added": {"table", "rows": [{"id", and the columns the fix wrote}]}}
//   Undo deletes the added rows and puts the removed rows back, only when
//   every added row is still as the fix wrote it (and, for a dissolved show,
//   every file is still where it was).
//
// The chosen names (title overrides) of an old identity that no library row
// carries any more are dropped in the same transaction; they are returned in
// `namesDropped` and recorded as "title_override" entries of their own.

// A show group took the picked series: every episode with these ids gets the
// picked name and series id (the other provider's id cleared) as a user match
// (status "Matched", source "user", confidence 100, notes cleared). The
// TheTVDB series cache or the TMDB series index is updated with the picked
// record, cached series no episode uses any more are removed, and failed
// look-ups of the group's old names are forgotten. `shownName` is the name the
// user saw the group under (audited with the stored names).
DbResult<FixOutcome> applyShowMatch(DbSession& session, const std::vector<qint64>& episodeIds, const QString& shownName,
                                    const MatchChoice& choice, const QDateTime& now);

// A film took the picked record: title, year (kept when the record has none),
// the picked provider's id (the other cleared), poster (kept when none) and the
// user match. Its failed look-up is forgotten.
DbResult<FixOutcome> applyFilmMatch(DbSession& session, qint64 movieId, const MatchChoice& choice,
                                    const QDateTime& now);

struct EpisodeFix {
    qint64 episodeId = 0;
    int season = 0;
    int episode = 0;
    std::optional<QString> showName;  // given and not blank: the episode moves to that show (trimmed)
    std::optional<qint64> tvdbId;     // the series of that show; none clears the id
    std::optional<qint64> tmdbId;
};
// One episode took other numbers (its episode title is cleared when they
// differ) and, with a show name, another show and its series ids; a user match.
DbResult<FixOutcome> applyEpisodeFix(DbSession& session, const EpisodeFix& fix, const QDateTime& now);

// What the user says is matched right: the rows the dialog shows, and what
// the audit line names.
struct MatchConfirmation {
    std::vector<qint64> episodeIds;   // a show's rows, or the one episode
    std::optional<qint64> movieId;
    QString showName;                 // the name the show is listed under; empty for a film or an episode
    std::optional<qint64> episodeId;  // an episode's own dialog
};
// The user says the current match is right: the episodes and the film become
// user matches; identities stay as they are. The "match_confirmed" audit line
// names the show, its stored names when it goes by two or more, the film and
// the episode; it is written whenever a row was found, already a user match
// or not.
DbResult<FixOutcome> markMatchConfirmed(DbSession& session, const MatchConfirmation& confirmation,
                                        const QDateTime& now);

enum class PromoteTo { tv, movie };
// Home videos with these `library_media_items` ids join TV (season and episode
// read from the file name, 1 when it has none) or Movies (year from the pick,
// else from the file name) under the picked name and id as user matches; their
// home rows are removed. A file that already has a row in the target table
// keeps that row.
DbResult<FixOutcome> promoteHomeVideos(DbSession& session, const std::vector<qint64>& itemIds, PromoteTo target,
                                       const MatchChoice& choice, const QDateTime& now);

// The episode becomes a film (title and year read from its file name), every
// fact of the file kept, match "Unknown". A film row that already holds the
// path stays as it is, and the episode row goes all the same.
DbResult<FixOutcome> reclassifyToMovie(DbSession& session, qint64 episodeId, const QDateTime& now);

// The film becomes an episode (`episodeFromFilm`), the same way round.
DbResult<FixOutcome> reclassifyToEpisode(DbSession& session, qint64 movieId, const QDateTime& now);

// Every film inside the show folder of this film's file (the folder above a
// season folder; "Show 2" is not inside "Show") becomes an episode, as one
// change with one Track Record entry. `changed` is the number of films.
DbResult<FixOutcome> reclassifyShowFolderToEpisodes(DbSession& session, qint64 movieId, const QDateTime& now);

// The episodes with these ids leave the library and come back as "Pending"
// Switching Yard items, so identification starts over; nothing on disk
// changes. Only files that exist are taken; the rows of missing files stay. A
// file already in the Switching Yard (under either spelling) gets no second
// item, but its row still goes. Blocking: checks the files, then runs one
// transaction through `database`. Call it from a worker thread.
DbResult<FixOutcome> dissolveShow(LibraryDatabase& database, const std::vector<qint64>& episodeIds,
                                  const QString& showName, const QDateTime& now);

// The library's shows by trimmed name, each with one representative episode:
// the first of its name, replaced by a later one only when the first has no
// TheTVDB series id and the later one has. Episodes without a name are left out.
std::map<QString, LibraryEpisode> libraryShowsByName(const std::vector<LibraryEpisode>& episodes);

}  // namespace vlx
