#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/db/tables/storage_tiers_sources.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// A kind a new destination may have: the stored value and its label.
struct StorageKindChoice {
    QString value;
    QString label;
};
// "ssd" SSD, "hdd" HDD, "network" Network, "jfs" JuiceFS.
const std::vector<StorageKindChoice>& storageTierKinds();
inline constexpr auto kDefaultStorageTierKind = "hdd";
// "smb" SMB, "nfs" NFS, "webdav" WebDAV, "jfs" JuiceFS.
const std::vector<StorageKindChoice>& remoteSourceKinds();
inline constexpr auto kDefaultRemoteSourceKind = "smb";

// What the user typed into "Add storage tier" and "Add remote source".
struct StorageTierEntry {
    QString name;
    QString mountPath;
    QString tierType = QString::fromLatin1(kDefaultStorageTierKind);
};
struct RemoteSourceEntry {
    QString name;
    QString sourceType = QString::fromLatin1(kDefaultRemoteSourceKind);
    QString mountPath;
    QString connectionString;  // optional
};

// Whether an entry can be stored; the refusal is the sentence the dialog
// shows: no name, a kind that is not offered, or a mount folder that no
// configured folder may be (`checkConfiguredFolder`). Names and paths are
// taken trimmed.
[[nodiscard]] Result<void> checkStorageTierEntry(const StorageTierEntry& entry);
[[nodiscard]] Result<void> checkRemoteSourceEntry(const RemoteSourceEntry& entry);

// Adds the storage tiers and remote sources that a conversion can move a
// source file to, from the quick-add dialogs. Blocking (the database, the
// folder checks): call it on a worker.
class StorageDestinationQuickAdd {
public:
    struct Services {
        LibraryDatabase& database;
        const SettingsStore& settings;
        OwnFolders own;
        PathAccessGuard& guard;
    };

    explicit StorageDestinationQuickAdd(Services services) : services_(std::move(services)) {}

    // Stores a new tier (sort order 0, not the default, no capacity or
    // colour), then collects the guard's folders again, so that a file can be
    // moved below the new mount at once. A tier stored while that collection
    // failed is still given back: the guard catches up with the next change.
    [[nodiscard]] Result<StorageTier> addStorageTier(const StorageTierEntry& entry);
    // Stores a new source (downloads and connection off, no connection string
    // when none was typed). The guard follows the table's change by itself.
    [[nodiscard]] Result<StorageSourceConfig> addRemoteSource(const RemoteSourceEntry& entry);

private:
    Services services_;
};

}  // namespace vlx
