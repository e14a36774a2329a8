#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// One group of duplicate files as the duplicates screen lists it.
struct DuplicateListGroup {
    QString name;         // what the screen calls the group
    QStringList members;  // one path per copy
    qint64 reclaimableBytes = 0;

    bool operator==(const DuplicateListGroup&) const = default;
};

// The duplicates screen's orders: most space to win back first, name A to Z,
// most copies first.
enum class DuplicateListOrder { reclaimable, name, fileCount };

// "DupSortMode.reclaimable", ...
QString toString(DuplicateListOrder mode);

// The groups in the screen's order. Names compare without regard to letter
// case; ties go to the name (reclaimable) or to the space (file count).
std::vector<DuplicateListGroup> sortDuplicateGroups(std::vector<DuplicateListGroup> groups, DuplicateListOrder mode);

}  // namespace vlx
