#pragma once

#include "app/db/tables/media_items.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// Items of the Switching Yard that seem to be the same episode, or that would
// be renamed to the same name.
struct SameEpisodeGroup {
    QString key;                  // "<show>-<season>-<episode>" or "target:<name in lower case>"
    std::vector<qint64> itemIds;  // in the order the items were read
};

// The groups of two or more among `tvItems`, in the order they were built:
// episode groups first by first appearance, then the name groups that no
// episode group already holds whole. Items take part while "Ready", "Local
// Ready" or "Review". With `onlyIds`, groups holding none of them are left out.
std::vector<SameEpisodeGroup> sameEpisodeGroups(const std::vector<MediaItem>& tvItems,
                                                const std::optional<QSet<qint64>>& onlyIds = std::nullopt);

// Whether the file name looks damaged: two video extensions at its end (a
// bracketed tag may stand between them), unbalanced brackets, or 13 or more
// full stops before its extension.
bool looksMalformedName(const QString& path);

// Blocking (worker thread). Compares the named TV items of the Yard; yields how many rows it changed.
// In each group the item whose path sorts first is kept ("Ready" again when it
// was marked); each other item becomes "Duplicate" when it is the same path or
// holds the same bytes (equal hashes confirmed by a full comparison), "Review"
// when its name looks malformed, else "Version Conflict". Missing hashes are
// computed and saved on the way. Reads whole files: call it outside database
// work, so the database waits for no disk.
Result<int> checkSameEpisodeDuplicates(LibraryDatabase& database);
// The same, limited to the groups that hold one of `onlyIds` (after a manual match).
Result<int> checkSameEpisodeDuplicates(LibraryDatabase& database, const QSet<qint64>& onlyIds);

}  // namespace vlx
