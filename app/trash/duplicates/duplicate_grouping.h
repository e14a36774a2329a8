#pragma once

#include "app/trash/duplicates/duplicate_group.h"

#include <vector>

namespace vlx {

// The groups of one detection and how many candidate paths were folded into
// another copy as hard links of one file.
struct DuplicateGrouping {
    std::vector<DuplicateGroup> groups;
    int foldedPathCount = 0;
};

// Folds hard links (members sharing a file identity) into the first of them
// in path order, which lists the others as its other paths, and then groups
// the copies: equal content hashes, then equal name keys (split where the
// file titles say the files are different episodes or films), then equal
// match keys for what no earlier group covers. Content groups that a name
// group agrees with become `both`.
DuplicateGrouping groupDuplicateCandidates(std::vector<DuplicateGroupMember> members);

// The words of a file name that follow its episode tag or year, lower case,
// without release words; the whole name when it has neither.
QString duplicateFileTitle(const QString& fileName);
// Whether two file titles name the same thing: equal, either empty, or
// sharing at least 40 % of their words.
bool fileTitlesSimilar(const QString& a, const QString& b);

}  // namespace vlx
