/*
 * Removes a duplicate group from a scan and later undoes that. Both functions build the new group
 * list and the shifted recommendations aside and assign the two together at the end, so a position
 * always means the same group in both. What hiding returns is what restoring needs as its
 * arguments.
 */
#include "app/trash/duplicates/duplicate_group_hiding.h"

#include <algorithm>

namespace vlx {

std::optional<HiddenDuplicateGroup> hideDuplicateGroup(LastDuplicateScan& scan, const QString& key) {
    if (!scan.groups) return std::nullopt;
    const auto& groups = *scan.groups;
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const DuplicateGroup& group) { return group.key == key; });
    if (found == groups.end()) return std::nullopt;
    const int position = static_cast<int>(found - groups.begin());

    HiddenDuplicateGroup hidden{*found, position, std::nullopt};
    std::vector<DuplicateGroup> remaining = groups;
    remaining.erase(remaining.begin() + position);

    std::map<int, DuplicateRecommendation> shifted;
    // With position 2, the recommendation at 2 goes to the hidden group, the one at 3 moves to 2
    // and the one at 1 stays.
    for (const auto& [at, recommendation] : scan.recommendations) {
        if (at == position)
            hidden.recommendation = recommendation;
        else
            shifted.emplace(at > position ? at - 1 : at, recommendation);
    }
    scan.groups = std::move(remaining);
    scan.recommendations = std::move(shifted);
    return hidden;
}

void restoreDuplicateGroup(LastDuplicateScan& scan, int position, const DuplicateGroup& group,
                           const std::optional<DuplicateRecommendation>& recommendation) {
    std::vector<DuplicateGroup> groups = scan.groups.value_or(std::vector<DuplicateGroup>{});
    if (std::any_of(groups.begin(), groups.end(),
                    [&](const DuplicateGroup& listed) { return listed.key == group.key; }))
        return;
    // The list may have become shorter since the group was hidden: position 5 in a list of 3
    // becomes 3, which appends.
    const int at = std::clamp(position, 0, static_cast<int>(groups.size()));
    groups.insert(groups.begin() + at, group);

    std::map<int, DuplicateRecommendation> shifted;
    for (const auto& [from, kept] : scan.recommendations) shifted.emplace(from >= at ? from + 1 : from, kept);
    if (recommendation) shifted.insert_or_assign(at, *recommendation);
    scan.groups = std::move(groups);
    scan.recommendations = std::move(shifted);
}

}  // namespace vlx
