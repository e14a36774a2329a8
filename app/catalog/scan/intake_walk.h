#pragma once

#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>
#include <vector>

namespace vlx {

class ScanFileSystem;

// A Pending Switching Yard item for the video at `path`, film or episode as
// its root's kind and then its names say (`episodeOrFilmIn`).
MediaItem pendingYardItemAt(const std::vector<LibraryRoot>& libraryRoots, const QString& path);

// What one intake did not take, summed over its walks (all 0 at its start).
struct IntakeCounters {
    int already = 0;     // already in the Switching Yard
    int notVideo = 0;    // named by the user, but not an importable video
    int leftAlone = 0;   // inside a folder the library scanner skips
    int unreadable = 0;  // could not be read in time
    int missing = 0;     // no longer where the library last saw it

    int sum() const { return already + notVideo + leftAlone + unreadable + missing; }
    bool operator==(const IntakeCounters&) const = default;
};

IntakeCounters addIntakeCounters(const IntakeCounters& first, const IntakeCounters& second);

// What the Switching Yard holds already, as the walk sees it, and the
// library's roots, whose kinds say what a file in one of them is.
struct IntakeKnown {
    QSet<QString> paths;                 // canonical paths
    QHash<QString, QStringList> hashes;  // content hash -> canonical paths that hold it
    std::vector<LibraryRoot> libraryRoots;
    void add(const QString& canonicalPath, const QString& hash);
};

// What the entry callback reads and extends while a walk runs.
struct IntakeState {
    IntakeKnown known;
    std::vector<MediaItem> rows;
    QHash<QString, QString> duplicateOf;  // path of a "Duplicate" row -> the path whose bytes it repeats
    IntakeCounters counters;
};

// Takes one file (and whether the user named it directly) into the state.
using IntakeEntryCallback = std::function<void(const QString& file, bool direct, IntakeState& state)>;

struct IntakeResult {
    std::vector<MediaItem> rows;
    QHash<QString, QString> duplicateOf;
    IntakeCounters counters;
};

// Walks the paths dropped on the Switching Yard, one after another, on the
// calling thread: files go to the callback as given; folders are listed
// recursively without following links, their files that the scanner's skip
// rules leave alone are counted and the others go to the callback. A folder
// listing that gives no entry for `entryLimit`, or fails, counts one
// unreadable and ends that folder. Protected system folders are skipped. A
// stop request ends the walk before its next file.
IntakeResult collectIntakeFiles(const QStringList& paths, IntakeKnown known, const IntakeEntryCallback& entry,
                                const ScanFileSystem& fileSystem, std::stop_token stop = {},
                                std::chrono::milliseconds entryLimit = std::chrono::seconds(60));

}  // namespace vlx
