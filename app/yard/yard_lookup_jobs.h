#pragma once

#include "app/yard/enrichment_progress.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// One line of the Yard's look-ups as the Processing Center lists them.
struct YardLookupJob {
    QString title;
    QString text;
    bool operator==(const YardLookupJob&) const = default;
};

// One "Switching Yard lookup" per item being looked up ("<file> — <stage>"),
// then, while items wait, one "Switching Yard lookups" with how far the
// titles fetched ahead are, else the file's place in the batch sent, else how
// many wait.
std::vector<YardLookupJob> yardLookupJobs(const EnrichmentProgress::Snapshot& progress, int pendingCount,
                                          int batchTotal, const std::optional<std::pair<int, int>>& prefetch);

}  // namespace vlx
