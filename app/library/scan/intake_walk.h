#pragma once

#include "app/db/tables/media_items.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace vlx {

class Clock;
class ScanFileSystem;

// What one intake did not take, summed over its walks.
struct IntakeCounts {
    int alreadyQueued = 0;
    int notVideo = 0;
    int leftAlone = 0;
    int unreadable = 0;
    int gone = 0;

    IntakeCounts& operator+=(const IntakeCounts& other);
    bool operator==(const IntakeCounts&) const = default;
};

// What the entry callback reads and extends while a walk runs.
struct IntakeState {
    QSet<QString> knownPaths;   // canonical paths already in the Switching Yard
    QSet<QString> knownHashes;  // file hashes already in the Switching Yard
    std::vector<MediaItem> rows;
    IntakeCounts counts;
};

// Takes one file (and whether the user named it directly) into the state.
using IntakeEntryCallback = std::function<void(const QString& file, bool direct, IntakeState& state)>;

struct IntakeResult {
    std::vector<MediaItem> rows;
    IntakeCounts counts;
};

// Walks the paths dropped on the Switching Yard, one after another, on the
// calling thread: files go to the callback as given; folders are listed
// recursively without following links, their files that the scanner's skip
// rules leave alone are counted and the others go to the callback. A folder
// listing that gives no entry for `entryLimit`, or fails, counts one
// unreadable and ends that folder. Protected system folders are skipped.
IntakeResult collectIntakeFiles(const QStringList& paths, const QStringList& knownPaths, const QStringList& knownHashes,
                                const IntakeEntryCallback& entry, const ScanFileSystem& fileSystem,
                                std::chrono::milliseconds entryLimit = std::chrono::seconds(60));

// The Switching Yard's entry: refuses what is not a safe video (counted only
// when named directly), counts paths already queued, reads the hash and size
// (each within `limit`; a failure counts unreadable) and adds a "Pending" row,
// or a "Duplicate" one when the hash is already known.
IntakeEntryCallback switchingYardIntakeEntry(const Clock& clock,
                                             std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace vlx
