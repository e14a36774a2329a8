#pragma once

// What a duplicate group's card says about its group and copies: the kind's
// label and description, the quality chip of a copy, the resolutions of a
// group kept on purpose, the order copies are compared in and the pick-two
// choice. Pure values; the card draws them.

#include "app/trash/duplicates/duplicate_group.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// "Matched to the same episode" for a same-match group of episodes only,
// "Matched to the same film" for any other same-match group.
QString duplicateKindLabel(const DuplicateGroup& group);
QString duplicateKindDescription(DuplicateGroupType type);

enum class VerdictChipTone { good, low, oversized, unknownName };
struct VerdictChip {
    QString text;
    VerdictChipTone tone = VerdictChipTone::unknownName;

    bool operator==(const VerdictChip&) const = default;
};
// No chip for "unknown" or no verdict.
std::optional<VerdictChip> verdictChip(const std::optional<QString>& verdict);

// The distinct non-empty resolutions in copy order when the group is a
// resolution variant, else empty.
QStringList variantResolutions(const DuplicateGroup& group);

// The copies largest first (no size counts 0), ties in group order.
std::vector<DuplicateGroupMember> copiesBySizeDescending(const std::vector<DuplicateGroupMember>& copies);

// "<resolution> · <size> · <quality>" under a copy in the pick-two dialog.
QString pickTwoDetail(const DuplicateGroupMember& copy);

// The ticks of the pick-two dialog over copies in row order: never more than
// two; ticking a third unticks the one ticked earliest.
class PickTwoSelection {
public:
    explicit PickTwoSelection(int rowCount);
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;
    bool isComplete() const { return ticked_.size() == 2; }
    // The two ticked rows in row order; empty unless exactly two are ticked.
    std::vector<int> pickedRows() const;

private:
    int rowCount_ = 0;
    std::vector<int> ticked_;  // in the order they were ticked
};

// The card's identity: "<group key>|true" or "<group key>|false".
QString duplicateCardKey(const QString& groupKey, bool startsExpanded);

}  // namespace vlx
