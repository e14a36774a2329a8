#pragma once

// The record side of chosen names: the Track Record entry every chosen-name
// change writes, whether the library still uses a chosen name's identity,
// and the drop of the chosen names an old match leaves behind. These run
// inside the caller's transaction, so a change and its record are written
// together or not at all.

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace vlx {

class DbSession;

// The show or film whose chosen name is set or cleared, as the name chooser
// and fix match describe it.
struct ChosenNameRequest {
    QString kind;                  // "show" or "movie"
    QString serviceName;           // the name the item goes by at the service now
    std::optional<qint64> tvdbId;  // ids of 0 or less count as absent
    std::optional<qint64> tmdbId;
    std::optional<QString> path;  // the show folder, or the film's file path
    std::optional<QString> year;  // films only: the year as the library stores it, trimmed

    friend bool operator==(const ChosenNameRequest&, const ChosenNameRequest&) = default;
};

// The id when it is above 0: ids of 0 or less count as absent everywhere.
std::optional<qint64> positiveId(std::optional<qint64> id);

// A chosen name as one side of a change.
struct ChosenNameState {
    QString name;
    QString origin;

    friend bool operator==(const ChosenNameState&, const ChosenNameState&) = default;
};

// What a change did to one item's chosen name; the Track Record keeps it so
// that the change can be taken back.
struct ChosenNameRecord {
    QString kind;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    QString serviceName;
    std::optional<ChosenNameState> before;  // none: there was no chosen name
    std::optional<ChosenNameState> after;   // none: the item went back to the service's name
    QString reason;                         // "user" or "rematch"
};

// The `details` text of a "title_override" Track Record entry: a JSON object
// with "schemaVersion" 1, "kind", "tvdbId", "tmdbId", "serviceName",
// "before", "after" ({"name", "origin"} or null) and "reason", in that order.
QString chosenNameChangeDetails(const ChosenNameRecord& change);

// Saves one "title_override" Track Record entry for `change`, from
// `previousName` to `newName`, at `now`; yields the new entry's id. The
// entry's paths are the request's path, its folder the show folder itself or
// the folder holding the film.
DbResult<qint64> recordChosenNameChange(DbSession& session, const ChosenNameRequest& request,
                                        const ChosenNameRecord& change, const QString& newName,
                                        const QString& previousName, const QDateTime& now);

// Whether a library row still carries one of the ids: an episode's series ids
// for kind "show", a film's ids otherwise. No id above 0 answers false
// without a query.
DbResult<bool> isChosenNameStillUsed(DbSession& session, const QString& kind, std::optional<qint64> tvdbId,
                                     std::optional<qint64> tmdbId);

// After a rematch inside the caller's transaction: removes every chosen name
// of `kind` held by one of the old ids that no library row uses any more,
// each with a "title_override" Track Record entry (reason "rematch", the
// name as the state before) and an audit entry "title_override_dropped" on
// `path`. Yields the names removed, in table order. Both sets empty changes
// nothing.
DbResult<QStringList> dropChosenNamesOfOldMatch(DbSession& session, const QString& kind, const QString& path,
                                                const std::set<qint64>& oldTmdbIds, const std::set<qint64>& oldTvdbIds,
                                                const QDateTime& now);

}  // namespace vlx
