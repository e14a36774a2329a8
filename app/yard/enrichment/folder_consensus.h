#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QString>

#include "app/base/result.h"

#include <atomic>
#include <optional>
#include <vector>

namespace vlx {

// The show the TV items of one folder agree on, and the items that point
// elsewhere and are to follow it.
struct FolderConsensus {
    qint64 showId = 0;
    std::vector<qint64> repointed;
};

// Decides one folder: the rows are its "TV" items (the folder is that of
// their paths). The show is the one a user chose by hand, else the one of an
// item already confirmed ("Ready", "Local Ready"), else the one most items
// vote for, if at least half of them do. Nothing when the folder does not
// agree, or is not named after the show, or no item needs to follow.
std::optional<FolderConsensus> decideFolderConsensus(const QString& folder, const std::vector<MediaItem>& rows);

// Groups the Yard's "TV" items by folder, and gives every item that must
// follow its folder's show that show's identifier and a new look-up.
// Blocking; stops between items when `stop` is set.
Result<void> applyFolderConsensus(const EnrichmentParts& parts, const std::atomic_bool& stop);

}  // namespace vlx
