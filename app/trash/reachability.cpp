#include "app/trash/reachability.h"

#include <algorithm>

namespace vlx {

int UnreachableSkipTally::recordSkip(const StorageProblem& problem) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const auto& entry) { return entry.first == problem.folderPath; });
    if (found == entries_.end()) {
        entries_.emplace_back(problem.folderPath, Entry{problem, 0});
        found = std::prev(entries_.end());
    }
    return found->second.count++;
}

int UnreachableSkipTally::total() const {
    int sum = 0;
    for (const auto& entry : entries_) sum += entry.second.count;
    return sum;
}

bool skipIfUnreachable(const QString& path, const std::vector<StorageProblem>& problems, UnreachableSkipTally& tally) {
    const auto problem = storageProblemForPath(path, problems);
    if (!problem) return false;
    tally.recordSkip(*problem);
    return true;
}

std::chrono::hours backupRetryDelay(int failures) {
    if (failures <= 1) return std::chrono::hours(1);
    if (failures == 2) return std::chrono::hours(3);
    return std::chrono::hours(6);
}

}  // namespace vlx
