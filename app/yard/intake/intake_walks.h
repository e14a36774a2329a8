#pragma once

#include "app/catalog/scan/intake_walk.h"
#include "app/yard/intake/intake_entry.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;
class ScanFileSystem;

struct IntakeWalkOptions {
    std::chrono::milliseconds pathLimit = std::chrono::seconds(900);    // the whole walk of one given path
    std::chrono::milliseconds listingLimit = std::chrono::seconds(60);  // between two entries of a folder listing
    // Runs on the walk's thread; a walk past its limit is left to end on its
    // own, so the callback must own what it uses.
    IntakeEntryCallback entry = switchingYardIntakeEntry();
    // Must outlive every walk, also a late one.
    const ScanFileSystem* fileSystem = nullptr;  // the local file system when null
    // Asked to stop, a walk ends before its next file and the paths not yet
    // walked are skipped; what was found by then is kept.
    std::stop_token stop;
};

// Blocking. The canonical paths of every item of the Switching Yard and the
// content hashes they hold ("Sidecar" rows included, so their files count as
// already in the Yard), and the library's roots.
Result<IntakeKnown> loadYardPathsAndHashes(LibraryDatabase& database);

// Blocking. Walks one given path on a one-off thread and waits at most the
// path limit; a late walk is stopped and its result discarded, leaving one
// unreadable and nothing else.
IntakeResult walkIntakePath(const QString& path, const IntakeKnown& known, const IntakeWalkOptions& options);

// Blocking, one transaction: inserts the new items (each gets its id); each
// "Duplicate" among them then carries the identification of the item whose
// file it repeats (`duplicateOf`: its path -> that file's path).
Result<void> insertIntakeItems(LibraryDatabase& database, std::vector<MediaItem>& items,
                                              const QHash<QString, QString>& duplicateOf);

struct IntakeRunResult {
    int added = 0;
    IntakeCounters counters;
    bool stopped = false;  // the user stopped the walks; `added` is what they had found
    QList<qint64> ids;     // of the items inserted, in their order
};

// Blocking (worker thread). Walks the paths one after another, each seeing
// what the earlier ones added, and inserts everything in one transaction, also
// after a stop, so each file found is either a whole item or not taken at all.
// `pathWalked` hears each path with the number of items its walk found.
Result<IntakeRunResult> runIntakeWalks(
    LibraryDatabase& database, const QStringList& paths,
    const std::function<void(const QString& path, int found)>& pathWalked = {}, const IntakeWalkOptions& options = {});

}  // namespace vlx
