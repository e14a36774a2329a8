#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/chosen_names.h"
#include "app/naming/settings/naming_settings.h"

#include <QString>

#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// The change the overlay makes to one settled item, and what it read first.
struct ChosenNameChange {
    MediaItem item;  // with the new proposal and status
    std::optional<QString> oldName;
    StoredYardStatus oldStatus;
};

// The item's proposal with the chosen names laid over it, when that changes
// it; the status follows the target both ways between "Ready" and "No
// Action". Nothing for items that wait for, or are in, a look-up.
std::optional<ChosenNameChange> chosenNameChange(const MediaItem& item, const std::optional<ChosenNames>& chosen,
                                                 const NamingSettingsSnapshot& settings);

// Writes the changes, 200 rows per transaction, each only while its row still
// holds the name and status the change was made from; yields the rows written.
Result<int> writeChosenNameChanges(LibraryDatabase& database,
                                                  const std::vector<ChosenNameChange>& changes);

// Lays the user's chosen show and film names over the proposals of settled
// items, without a look-up, writing 200 rows per transaction. A row whose name
// or status changed after it was read keeps that newer state; items the user
// named are never touched. Yields the rows changed, 0 after a failure (which
// is logged). Blocking.
int overlayChosenNames(LibraryDatabase& database, const NamingSettingsSnapshot& settings);

}  // namespace vlx
