#pragma once

#include "app/catalog/integrity/integrity_pass_services.h"

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <stop_token>

namespace vlx {

// What one scan did with the library's rows.
struct IntegrityScanCounts {
    int checked = 0;
    // Left alone: "OK" since their last check, and on disk still of the size
    // and time they were indexed with.
    int unchanged = 0;
    int excluded = 0;
    int unreachable = 0;
    int flagged = 0;
    int purged = 0;
};

struct IntegrityScanOptions {
    // Called after each row planned or checked, from the scan's threads.
    std::function<void(int done, int total)> onProgress;
    // Where files in folders that cannot be reached are counted; a fresh
    // report when none is given.
    UnreachableFilesReport* report = nullptr;
    // Where the counts go when the scan ends well; may be null.
    IntegrityScanCounts* counts = nullptr;
};

// The pass over the whole library that keeps every row's integrity stamp
// current: it checks the rows that are new, not "OK", changed since their
// check, or whose file on disk differs in size or time from what was indexed,
// four at a time, writes the stamps in batches of 100, deletes the rows of
// files that are gone from folders that can be reached, and reports flagged
// files. Runs on the calling worker thread (which it blocks) and four
// threads of its own; shown in the Processing Center as "Integrity scan".
class IntegrityScan {
public:
    explicit IntegrityScan(IntegrityPassServices services);

    // Yields the number of flagged files. Fails when another integrity pass
    // runs, when the library cannot be read or written (the entry is marked
    // failed first), and when stopped.
    Result<int> runIntegrityScan(const IntegrityScanOptions& options = {}, std::stop_token stop = {});

private:
    IntegrityPassServices services_;
};

}  // namespace vlx
