#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/organise_layouts.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

// "Target path escapes source directory — possible path traversal"
QString targetEscapesFolderMessage();

// Where an item's file goes: the folder of `original_path`, then
// `destination_path` when the layouts move the item's kind and it is not empty,
// then `new_name`; absolute and clean, letter case kept. None without a name.
std::optional<QString> renameTargetPath(const MediaItem& item, const OrganiseLayoutChoice& layouts);

// Whether the item's target stays inside the folder of its file, at any depth.
// `new_name` must be one plain name (no "/", NUL, "." or ".."), every segment
// of the layout folder too; the clean target must lie below the folder segment
// by segment with letter case kept; and the deepest folder of the target that
// exists, links resolved, must still lie in the file's folder (links resolved
// too), so a layout folder that is a link pointing elsewhere is refused.
// Touches the disk.
//
// `realFolders` keeps the real path of each folder looked at (empty when it
// does not exist), for a caller that checks many items of a few folders at
// one moment: resolving links reads every segment of the path.
using RealFolderCache = QHash<QString, QString>;
bool targetStaysInFolder(const MediaItem& item, const OrganiseLayoutChoice& layouts, RealFolderCache& realFolders);

}  // namespace vlx
