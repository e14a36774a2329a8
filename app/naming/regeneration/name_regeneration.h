#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/chosen_names.h"
#include "app/naming/settings/naming_settings.h"

#include <QString>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// What a regeneration run did.
struct NameRegenerationCounts {
    int saved = 0;
    // Rows another writer changed while the run worked on them: their newer
    // version stands.
    int keptNewer = 0;
};

// Makes the proposed names and folders of the Switching Yard's items again
// under `settings` (the naming settings of the moment the run starts): every
// episode from its file name, or from the season and episode the user set by
// hand, every film's folder from its name parts. Items in "Error" and items
// whose name the user typed are left alone. Each item is saved by itself as
// soon as it is done, unless its row changed since it was read. Blocks on the
// database: run it off the UI thread. The first failure to read or save ends
// the run.
Result<NameRegenerationCounts> regenerateNames(LibraryDatabase& database,
                                                              const NamingSettingsSnapshot& settings);

// Saves the regenerated item unless its row no longer holds `read`: another
// writer (enrichment, a rename run, the user) changed it meanwhile, and that
// newer version stands. Yields whether it saved.
Result<bool> saveRegeneratedItem(LibraryDatabase& database, const MediaItem& read,
                                                MediaItem regenerated);

// One item's regeneration in memory; true when the item is to be saved.
// Without chosen names (they could not be read) the proposal uses the match's
// own names.
bool regenerateItemName(MediaItem& item, const NamingSettingsSnapshot& settings,
                        const std::optional<ChosenNames>& chosen);

}  // namespace vlx
