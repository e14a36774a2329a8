/*
 * Chooses the words, chips, copy order and pick-two rows for a duplicate group's card. Most
 * functions map a group or copy straight to a value and keep no state. `PickTwoSelection` is the
 * exception: it remembers the order of ticks, so that a third tick can replace the oldest. Missing
 * sizes, resolutions and scores each have a fallback, so a copy that was never analyzed still gets
 * a full line.
 */
#include "app/trash/duplicates/duplicate_card_texts.h"

#include "app/core/formatters.h"

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

QString duplicateKindLabel(const DuplicateGroup& group) {
    switch (group.type) {
        case DuplicateGroupType::contentDuplicate:
            return u"Different name, same file"_s;
        case DuplicateGroupType::namingDuplicate:
            return u"Different file, same item"_s;
        case DuplicateGroupType::both:
            return u"Same file and same item"_s;
        case DuplicateGroupType::sameMatch:
            break;
    }
    // `all_of` is true for an empty range, so without the first test a group with no members would
    // be labelled as episodes.
    const bool allEpisodes = !group.members.empty() &&
                             std::all_of(group.members.begin(), group.members.end(),
                                         [](const DuplicateGroupMember& copy) { return copy.kind == u"episode"_s; });
    return allEpisodes ? u"Matched to the same episode"_s : u"Matched to the same film"_s;
}

// Types whose copies are byte-for-byte identical get a text that allows deleting one; the other
// two ask the user to compare first.
QString duplicateKindDescription(DuplicateGroupType type) {
    switch (type) {
        case DuplicateGroupType::contentDuplicate:
            return u"Same content hash — byte-for-byte identical. Only the filename differs, so a copy is safe to delete."_s;
        case DuplicateGroupType::namingDuplicate:
            return u"The same movie, episode, or photo — but a DIFFERENT file (another quality or version). Compare before deleting."_s;
        case DuplicateGroupType::both:
            return u"Byte-for-byte identical AND matched as the same item by name — the strongest kind of duplicate. A copy is safe to delete."_s;
        case DuplicateGroupType::sameMatch:
            break;
    }
    return u"The names read differently, but both files were identified as the same title. A wrong match would put two different titles together, so there is no recommendation. Compare before deleting."_s;
}

std::optional<VerdictChip> verdictChip(const std::optional<QString>& verdict) {
    if (!verdict || *verdict == u"unknown"_s) return std::nullopt;
    if (*verdict == u"good"_s) return VerdictChip{u"Good"_s, VerdictChipTone::good};
    if (*verdict == u"overCompressed"_s) return VerdictChip{u"Low"_s, VerdictChipTone::low};
    if (*verdict == u"largerThanNeeded"_s) return VerdictChip{u"Oversized"_s, VerdictChipTone::oversized};
    // A verdict word not listed above still gets a chip, "?", unlike "unknown", which gets none.
    return VerdictChip{u"?"_s, VerdictChipTone::unknownName};
}

QStringList variantResolutions(const DuplicateGroup& group) {
    if (!isResolutionVariant(group)) return {};
    QStringList labels;
    for (const auto& copy : group.members) {
        // Copies of 1080p, 4K and 1080p give "1080p", "4K".
        if (copy.resolution && !copy.resolution->isEmpty() && !labels.contains(*copy.resolution))
            labels.append(*copy.resolution);
    }
    return labels;
}

std::vector<DuplicateGroupMember> copiesBySizeDescending(const std::vector<DuplicateGroupMember>& copies) {
    std::vector<DuplicateGroupMember> sorted = copies;
    // Sizes 4, none, 9, 4 become 9, 4, 4, none, with the equal ones in their old order. Positions
    // in the result therefore no longer match those in the group.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DuplicateGroupMember& a, const DuplicateGroupMember& b) {
        return a.size.value_or(0) > b.size.value_or(0);
    });
    return sorted;
}

QString pickTwoDetail(const DuplicateGroupMember& copy) {
    const QString resolution = copy.resolution && !copy.resolution->isEmpty() ? *copy.resolution : u"Unknown res"_s;
    // The score is shown with one decimal, so 7.46 reads "Quality 7.5".
    const QString quality = copy.qualityScore ? u"Quality %1"_s.arg(*copy.qualityScore, 0, 'f', 1) : u"Not analyzed"_s;
    return u"%1 · %2 · %3"_s.arg(resolution, formatByteSize(copy.size.value_or(0)), quality);
}

PickTwoSelection::PickTwoSelection(int rowCount) : rowCount_(rowCount) {
    // Starts with the first two rows ticked. With a single row only that one is, and the selection
    // stays incomplete.
    for (int row = 0; row < std::min(2, rowCount); ++row) ticked_.push_back(row);
}

void PickTwoSelection::setTicked(int row, bool ticked) {
    if (row < 0 || row >= rowCount_) return;
    const auto found = std::find(ticked_.begin(), ticked_.end(), row);
    if (!ticked) {
        if (found != ticked_.end()) ticked_.erase(found);
        return;
    }
    // Ticking a ticked row again keeps its age; going on would list it twice or push out another
    // row.
    if (found != ticked_.end()) return;
    // With rows 0 and 1 ticked, ticking 3 leaves 1 and 3; ticking 0 next leaves 3 and 0, which
    // `pickedRows` returns as 0 and 3.
    if (ticked_.size() == 2) ticked_.erase(ticked_.begin());
    ticked_.push_back(row);
}

bool PickTwoSelection::isTicked(int row) const {
    return std::find(ticked_.begin(), ticked_.end(), row) != ticked_.end();
}

std::vector<int> PickTwoSelection::pickedRows() const {
    if (ticked_.size() != 2) return {};
    // Sorts a copy, because `ticked_` must keep the tick order for the next replacement.
    std::vector<int> rows = ticked_;
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The starting state is part of the key, so one group has two different keys, one expanded and one
// collapsed.
QString duplicateCardKey(const QString& groupKey, bool startsExpanded) {
    return groupKey + u'|' + (startsExpanded ? u"true"_s : u"false"_s);
}

}  // namespace vlx
