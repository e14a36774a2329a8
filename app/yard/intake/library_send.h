#pragma once

#include "app/catalog/scan/intake_walk.h"
#include "app/db/db_session.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// A match the user made in the library, carried over to the Yard's new item.
struct LibraryUserMatch {
    YardItemType type = YardItemType::Movie;  // Movie or Tv
    qint64 tvdbId = 0;
    QString candidatesJson;  // one candidate flagged "_userMatch"
    std::optional<int> season;
    std::optional<int> episode;
};

// The user matches of the library rows at these paths (films, then episodes,
// the last row read winning), 500 paths per statement.
DbResult<QHash<QString, LibraryUserMatch>> collectUserMatches(DbSession& session, const QStringList& paths);

// Puts a user match on a new item: type, identifier, candidate, manual
// override; an episode's season and episode only when they differ from what
// the file name reads as.
void applyUserMatch(MediaItem& item, const LibraryUserMatch& match);

struct LibraryAdmission {
    IntakeCounters counters;
    int added = 0;
    int batchTotal = 0;  // "Pending" items before the send plus the new ones
};

// Blocking (worker thread). Creates "Pending" items straight from library
// files: each path is taken at the path the user sees (its display path, else
// its letter case on disk); files already in the Yard count as already, files
// no longer on disk as missing. All items are inserted in one transaction, so
// a failure leaves none.
Result<LibraryAdmission> admitLibraryFiles(LibraryDatabase& database, const QStringList& paths);

}  // namespace vlx
