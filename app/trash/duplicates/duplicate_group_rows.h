#pragma once

// What a duplicate group's card shows in its header: a title, one line that
// says how the copies differ, and the space that keeping one copy frees.
// Pure texts, rebuilt whenever the page is.

#include "app/trash/duplicates/duplicate_group.h"
#include "app/trash/duplicates/duplicate_recommendation.h"

#include <QString>

#include <optional>

namespace vlx {

// "<show> S03E12" or "<show>" for the first episode copy with a show name,
// "<title> (<year>)" or "<title>" for the first film copy with a title;
// otherwise the first copy's file name without its last extension.
QString rowTitle(const DuplicateGroup& group);

// "identical copies — 3 × 1.50 GB" for a content group; otherwise the
// copies' descriptors, "<n> × <descriptor>" when they are all alike, else
// the first three joined by " vs " and " +<n> more".
QString rowSubtitle(const DuplicateGroup& group);

// "<resolution> <CODEC> <size>" of what is known, "?" when nothing is.
QString copyDescriptor(const DuplicateGroupMember& copy);

// What keeping one copy frees: every copy's size less the kept one's (the
// recommended copy, else the largest), never below 0.
qint64 wastedBytes(const DuplicateGroup& group, const std::optional<DuplicateRecommendation>& recommendation);

struct DuplicateGroupRow {
    DuplicateGroupRow(DuplicateGroup group, std::optional<DuplicateRecommendation> recommendation);

    DuplicateGroup group;
    // Never set for a same-match group: its copies may be different cuts.
    std::optional<DuplicateRecommendation> recommendation;
    QString title;
    QString subtitle;
    qint64 wastedBytes = 0;
};

}  // namespace vlx
