#pragma once

#include "app/core/json_fields.h"
#include "app/db/db_session.h"
#include "app/db/tables/media_items.h"
#include "app/naming/chosen_names.h"
#include "app/naming/proposed_names.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The show or film the user picked for an item, and for a show the season and
// episode the user gave.
struct ChosenMatch {
    Json candidate;  // "id", "name" or "title", a date, maybe "_tvdbOnly"
    StoredYardItemType type = YardItemType::Movie;  // Tv or Movie
    std::optional<int> season;
    std::optional<int> episode;
};

// Puts the user's match on the item in memory: the picked id (TheTVDB's for a
// TheTVDB-only pick, else the film database's), the pick as its one candidate,
// the type, and for a show the hand-set season and episode (both, else the
// file name's pair; a film's numbers stay as they are), all marked as the user's so
// that no later look-up or rename-time refresh replaces them. The name is then
// proposed from the pick: the item is "Ready" with it, or waits "Processing..."
// for a look-up when no name can be made yet (an episode without numbers).
// A name the user typed earlier gives way to the new match.
void applyChosenMatch(MediaItem& item, const ChosenMatch& match, const std::optional<ChosenNames>& chosen,
                      const ProposeOptions& options);

// The same on the stored item, saved; nothing when the item is gone.
// Blocking: call it off the UI thread.
DbResult<std::optional<MediaItem>> saveChosenMatch(DbSession& session, qint64 itemId, const ChosenMatch& match,
                                                   const ProposeOptions& options);

// Settles the type of an item the analysis could not tell, as the user's
// choice, and leaves it waiting for its look-up.
void applyChosenType(MediaItem& item, YardItemType type);

// Stores the item's version tag (nothing clears it). False when the row is gone.
DbResult<bool> saveVersionTag(DbSession& session, qint64 itemId, const std::optional<QString>& tag);

}  // namespace vlx
