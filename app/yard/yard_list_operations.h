#pragma once

#include "app/catalog/scan/file_kinds.h"
#include "app/db/db_session.h"
#include "app/db/tables/media_items.h"
#include "app/naming/engine/profile_naming.h"
#include "app/yard/analysis/file_parameter_naming.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class SwitchingYardState;

// The Yard's items (every row but the "Sidecar" bookkeeping rows) in id
// order, and how many of them wait for a look-up.
struct YardItems {
    std::vector<MediaItem> items;
    int pendingCount = 0;
};
DbResult<YardItems> readYardItems(DbSession& session);

// Empties the Yard: every row of media_items, bookkeeping rows included (their
// media relations go with them), after an audit entry naming how many, in one
// transaction, so a failed delete leaves neither. The season episode lists
// kept from earlier look-ups go too, so the next look-ups read them afresh.
// Files on disk are not touched. Yields the count.
DbResult<int> clearYardList(DbSession& session, const QDateTime& now);
// The same, then the Yard's selection emptied. Blocking: call it off the UI thread.
Result<int> clearYardList(LibraryDatabase& database, SwitchingYardState& state, const QDateTime& now);

// The oldest row (bookkeeping rows included) whose path names the same file
// as `path` once both are absolute and clean; letter case counts.
DbResult<std::optional<MediaItem>> findItemByPathLoosely(DbSession& session, const QString& path);

// The options with which files of a kind that is not looked up online are
// named from their own metadata: the settings, and the rename profiles
// "naming_rules_<kind>" lists, in its order (an id listed twice applies twice,
// an id without a profile adds nothing).
DbResult<LocalNamingOptions> localNamingOptions(DbSession& session, const SettingsStore& settings,
                                                LibraryFileKind kind);

// Names a file from its own metadata, or gives nothing.
using FileBasedNamer = std::function<std::optional<QString>(const QString& path)>;

// The namer of files of `kind` under that kind's local naming options as they
// are now (read with their profiles when the namer is made); without a pixel
// reader photos get no size. Rules that read {meta:K} get the facts the
// library keeps for the file, so the namer must not outlive `database`.
// Blocking: call it off the UI thread.
Result<FileBasedNamer> fileBasedNamer(LibraryDatabase& database, const SettingsStore& settings,
                                                     LibraryFileKind kind, PixelSizeReader pixelSize);

// The name a file that is not a video gets from its own metadata under its
// kind's local naming options as they are now; none for a video, a file
// whose kind cannot be told or one that gives no name. Blocking: call it off
// the UI thread.
Result<std::optional<QString>> fileBasedNameOf(LibraryDatabase& database, const SettingsStore& settings,
                                               const QString& path, PixelSizeReader pixelSize);

// Names the items that are not videos again from their files: "Ready" and
// "No Action" items whose name the user did not type. A name that is missing
// or equals the file name gives "No Action" without a name; otherwise the
// name and "Ready", or "No Action" when the file is already at its target
// under `organiseKey`. `namerFor` is asked once per kind; when it fails the
// run stops there, leaving the names of that kind as they were. An item
// changed by someone else meanwhile keeps that change. Blocking: call it off
// the UI thread. Yields how many items changed.
Result<int> rederiveFileBasedNames(LibraryDatabase& database, const QString& organiseKey,
                                   const std::function<Result<FileBasedNamer>(LibraryFileKind kind)>& namerFor);
// The same with each kind's namer as fileBasedNamer makes it and the organise
// layouts of `settings`: what follows a change of the local naming options.
Result<int> rederiveFileBasedNames(LibraryDatabase& database, const SettingsStore& settings,
                                   PixelSizeReader pixelSize);

}  // namespace vlx
