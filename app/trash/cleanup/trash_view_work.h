#pragma once

#include "app/trash/cleanup/cleanup_batch.h"
#include "app/trash/trash_listing.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;
class ProcessingCenter;
class SettingsStore;

// What the Trash view shows after one read: the roots, the retention and the
// trashed files, newest first. On a failure `error` says why and what was
// not read stays empty (roots, entries) or absent (retention).
struct TrashLoad {
    QStringList rootPaths;
    std::optional<int> retentionDays;
    std::vector<TrashEntry> entries;
    QString error;
};
// Reads the library roots, the trash retention and the trash. Blocking.
TrashLoad loadTrashForView(LibraryDatabase& database, const SettingsStore& settings);

// Puts the entries back one after the other as one batch; an entry whose
// origin is unknown, or that cannot be put back, fails with its reason.
// Blocking.
CleanupBatchResult restoreTrashEntries(ProcessingCenter& center, LibraryDatabase& database,
                                       const std::vector<TrashEntry>& entries, const QStringList& rootPaths,
                                       std::stop_token stop);
// Deletes the entries from the trash for good as one batch, each a journalled
// step. Blocking.
CleanupBatchResult deleteTrashEntries(ProcessingCenter& center, LibraryDatabase& database,
                                      const std::vector<TrashEntry>& entries, std::stop_token stop);

}  // namespace vlx
