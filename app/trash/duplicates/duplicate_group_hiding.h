#pragma once

// Taking one group out of the last duplicate scan and putting it back where
// it was. Recommendations are keyed by a group's position, so both move the
// positions of the recommendations after it.

#include "app/trash/duplicates/duplicate_scan_cache.h"

#include <QString>

#include <optional>

namespace vlx {

// A group taken out: what it was, where it stood and its recommendation.
struct HiddenDuplicateGroup {
    DuplicateGroup group;
    int position = 0;
    std::optional<DuplicateRecommendation> recommendation;

    bool operator==(const HiddenDuplicateGroup&) const = default;
};

// Takes the first group with `key` out of the scan's groups; the
// recommendations after it move one position down. The scan time and the
// seen paths stay. Nothing changes, and nothing is returned, when no group has
// the key or there are no groups.
std::optional<HiddenDuplicateGroup> hideDuplicateGroup(LastDuplicateScan& scan, const QString& key);

// Puts a group back at `position` (kept within the list); the recommendations
// from there on move one position up and the group's own, when given, takes
// its place. Nothing changes when a group with that key is already listed (a
// new scan found it again).
void restoreDuplicateGroup(LastDuplicateScan& scan, int position, const DuplicateGroup& group,
                           const std::optional<DuplicateRecommendation>& recommendation);

}  // namespace vlx
