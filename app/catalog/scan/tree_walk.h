#pragma once

#include "app/catalog/scan/scan_file_system.h"

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace vlx {

// The bounds of the walk's queue: the listing pauses when this many files wait
// and goes on when fewer than `resumeBelow` wait. Once held workers are
// released, the bound can be higher (see WalkRules::workersHeld); the listing
// then goes on as far below it as `resumeBelow` is below `pauseAt`.
struct WalkQueueLimits {
    int pauseAt = 4096;
    int resumeBelow = 2048;
    // The bound while the rules' `workersHeld` says the workers cannot start
    // yet. The queue holds names only, so it costs about 7 MiB at most, however
    // large the library.
    int pauseAtWhileHeld = 65536;
};

struct WalkStats {
    int filesListed = 0;
    int largestQueue = 0;
};

// A folder of a walk as its files are handed out with it: its path and the
// entries of it that the walk's rules keep (sorted by name).
struct ListedFolder {
    QString path;
    std::vector<FsEntry> entries;
};

// A file that the walk hands to a worker, with its name and its folder (shared
// by the folder's files, freed with the last of them).
struct WalkedFile {
    QString path;
    QString name;
    std::shared_ptr<const ListedFolder> folder;
};

// The folders a walk leaves out with everything below them; empty: none.
using FolderSkip = std::function<bool(const QString& folder)>;

struct WalkRules {
    FolderSkip skipFolder;
    // The entries of a folder that its files carry along (in
    // WalkedFile::folder); empty: none. Only these stay in memory while the
    // folder's files wait, so that a large folder costs no more than its files.
    std::function<bool(const FsEntry& entry)> keepInFolder;
    // Whether the workers cannot start yet (they wait in `handle` for
    // something of their own); the listing then runs further ahead, up to
    // limits.pauseAtWhileHeld files, instead of waiting with them. Once they
    // are released, the most files that waited for them is the bound for the
    // rest of the walk (never less than limits.pauseAt), so that the listing
    // goes on while the workers catch up. Empty: never.
    std::function<bool()> workersHeld;
    WalkQueueLimits limits;
};

// Walks a folder tree: a listing thread (links never followed) feeds a bounded
// queue and `workers` threads hand each file to `handle`, until the listing is
// done and the queue empty, or `stop` fires (files still queued are then not
// handled). A folder that cannot be listed is logged as "scanLibraryRoot:
// skipping inaccessible path — <error>" and the rest of the tree is walked;
// folders that the rules skip are not listed at all. `rootEntries` is the
// root's own listing, already read. Every thread of the walk runs behind an
// exception barrier: the first failure of one stops the others and is thrown
// again on the calling thread once they have ended.
WalkStats walkRootTree(const ScanFileSystem& fileSystem, const QString& root, std::vector<FsEntry> rootEntries,
                       int workers, std::stop_token stop, const std::function<void(const WalkedFile& file)>& handle,
                       const WalkRules& rules = {});

// Lists a folder tree depth first without following links and calls `onFile`
// for every file, until it returns false or `stop` fires; folders that cannot
// be listed go to `onError` (may be empty). Yields whether it ran to the end.
bool listTreeFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(const QString& path)>& onFile,
                   const std::function<void(const QString& error)>& onError = {},
                   std::vector<FsEntry> rootEntries = {});

// Counts the files of the tree that indexing would look at (video, audio and
// image files that no skip rule or exclusion leaves out), reporting the
// running count after every 250th file with final = false, and the end count
// with final = true unless `stop` fired. Listing errors only shorten the count.
int countIndexableFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                        const std::function<bool(const QString& path)>& excluded,
                        const std::function<void(int count, bool final)>& onCount);

}  // namespace vlx
