#pragma once

#include "app/catalog/scan/scan_file_system.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// The bounds of the walk's queue: the listing pauses when this many files wait
// and goes on when fewer than `resumeBelow` wait, so that memory stays flat
// however large the tree.
struct WalkQueueLimits {
    int pauseAt = 512;
    int resumeBelow = 256;
};

// The indexing workers of one walk: 3 on a machine with fewer than 8 logical
// processors, 6 on one with 8 or more.
int indexWorkerCountFor(int logicalProcessors);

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

// The folder listings that two passes over one tree share, when both go
// through it in the same order (depth first in name order, skipping the same
// folders): a scan's walk and its count pass. Each folder is listed by the
// pass that comes to it first and kept for the other, which takes it instead
// of listing the folder again; a pass that comes to a folder while the other
// lists it waits for that one listing. A listing that is not at the same
// place in both passes' order (the tree changed between them), or that would
// keep more than `mostKeptNames` names waiting, is listed by each pass
// itself. Safe from the two passes' threads.
class SharedTreeListings {
public:
    enum class Pass { walk, count };

    explicit SharedTreeListings(std::size_t mostKeptNames = 65536) : mostKept_(mostKeptNames) {}
    SharedTreeListings(const SharedTreeListings&) = delete;
    SharedTreeListings& operator=(const SharedTreeListings&) = delete;

    // The listing of `path`, the pass's folder number `index` (0 for the
    // root, counting up), sorted by name.
    Result<std::vector<FsEntry>> list(Pass pass, std::size_t index, const QString& path,
                                      const ScanFileSystem& fileSystem);
    // The pass has listed its folder `index` already (a walk's root, listed
    // before the walk): it is kept for the other pass as list() keeps its
    // own. Offered before the other pass starts, so that it is not listed twice.
    void offer(Pass pass, std::size_t index, const QString& path, const std::vector<FsEntry>& entries);
    // The pass lists nothing more: what was kept for it goes.
    void finish(Pass pass);

private:
    struct Kept {
        QString path;
        Pass listedBy = Pass::walk;
        bool listing = true;  // still being listed
        std::optional<Result<std::vector<FsEntry>>> result;
    };
    // Under the lock: whether a listing of folder `index` is kept for `other`.
    bool keepsFor(Pass other, std::size_t index) const;
    // Under the lock: lets go of a kept listing.
    void drop(std::map<std::size_t, Kept>::iterator kept);

    const std::size_t mostKept_;
    std::mutex mutex_;
    std::condition_variable listed_;
    std::map<std::size_t, Kept> kept_;
    std::size_t keptNames_ = 0;
    std::size_t next_[2] = {0, 0};  // each pass's next folder number
    bool finished_[2] = {false, false};
};

struct WalkRules {
    FolderSkip skipFolder;
    // The entries of a folder that its files carry along (in
    // WalkedFile::folder); empty: none. Only these stay in memory while the
    // folder's files wait, so that a large folder costs no more than its files.
    std::function<bool(const FsEntry& entry)> keepInFolder;
    WalkQueueLimits limits;
    // Listings shared with a count pass of the same tree; none: the walk lists every folder itself.
    SharedTreeListings* sharedListings = nullptr;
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
// With `sharedListings`, it shares its listings with a walk of the same tree.
int countIndexableFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                        const std::function<bool(const QString& path)>& excluded,
                        const std::function<void(int count, bool final)>& onCount,
                        SharedTreeListings* sharedListings = nullptr);

}  // namespace vlx
