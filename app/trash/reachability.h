#pragma once

#include "app/core/storage_problem.h"

#include <QString>

#include <chrono>
#include <utility>
#include <vector>

namespace vlx {

// Counts, per unreachable folder, the items a long operation left alone
// because their storage could not be reached, so that its summary can say how
// many were skipped where. Lives for one run of that operation.
class UnreachableSkipTally {
public:
    struct Entry {
        StorageProblem problem;  // as first recorded for the folder
        int count = 0;
    };

    // Counts one skip in the problem's folder; answers the folder's count
    // before this skip.
    int recordSkip(const StorageProblem& problem);
    // By folder path, in the order the folders were first recorded.
    const std::vector<std::pair<QString, Entry>>& entries() const { return entries_; }
    int total() const;

private:
    std::vector<std::pair<QString, Entry>> entries_;
};

// True (and the skip counted) when the path's folder has one of `problems`.
bool skipIfUnreachable(const QString& path, const std::vector<StorageProblem>& problems, UnreachableSkipTally& tally);

// The items, in their order, whose path lies in no folder with a problem.
template <class Item, class PathOf>
std::vector<Item> onlyReachable(const std::vector<Item>& items, PathOf pathOf,
                                const std::vector<StorageProblem>& problems) {
    std::vector<Item> reachable;
    for (const Item& item : items) {
        if (!storageProblemForPath(pathOf(item), problems)) reachable.push_back(item);
    }
    return reachable;
}

// How long a scheduled backup waits after its n-th failure in a row before it
// tries again: 1 hour up to the first, 3 hours after the second, 6 after more.
std::chrono::hours backupRetryDelay(int failures);

}  // namespace vlx
