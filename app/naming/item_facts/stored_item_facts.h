#pragma once

#include "app/db/db_session.h"
#include "app/naming/templates/item_facts.h"

#include <QString>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// The facts the library keeps for the file stored at `path` (exactly):
// - an episode row: show, season, episode, its title, the series' TMDB id;
// - a film row: title, year, TMDB id;
// - either: file size, resolution and video codec as probing stored them;
// - a Home media row: file size, resolution and date taken. Its title and
//   album are left out: the scan makes them up from the file and folder
//   names, and a file's own tags say better.
DbResult<ItemFacts> storedItemFacts(DbSession& session, const QString& path);

// storedItemFacts for a file as a caller names it: library rows hold the
// canonical path, so a path through a link is looked up in that form too.
// Blocking: it looks at the disk and waits for the database.
Result<ItemFacts> readStoredItemFacts(LibraryDatabase& database, const QString& path);

// The facts of a file for naming: what the library stored, and what the file
// itself tells for what the library lacks. The date taken goes the other
// way: the camera's own date beats the stored one, which the scan took from
// the name or the file time.
ItemFacts combinedItemFacts(const ItemFacts& stored, const ItemFacts& own);

}  // namespace vlx
