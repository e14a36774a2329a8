#include "app/library/roots/duplicate_group_order.h"

#include <algorithm>

namespace vlx {
namespace {

bool nameBefore(const DuplicateListGroup& a, const DuplicateListGroup& b) {
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

}  // namespace

QString toString(DuplicateListOrder mode) {
    switch (mode) {
        case DuplicateListOrder::reclaimable:
            return QStringLiteral("DupSortMode.reclaimable");
        case DuplicateListOrder::name:
            return QStringLiteral("DupSortMode.name");
        case DuplicateListOrder::fileCount:
            return QStringLiteral("DupSortMode.fileCount");
    }
    return {};
}

std::vector<DuplicateListGroup> sortDuplicateGroups(std::vector<DuplicateListGroup> groups, DuplicateListOrder mode) {
    const auto before = [mode](const DuplicateListGroup& a, const DuplicateListGroup& b) {
        switch (mode) {
            case DuplicateListOrder::reclaimable:
                if (a.reclaimableBytes != b.reclaimableBytes) return a.reclaimableBytes > b.reclaimableBytes;
                return nameBefore(a, b);
            case DuplicateListOrder::name:
                return nameBefore(a, b);
            case DuplicateListOrder::fileCount:
                if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
                return a.reclaimableBytes > b.reclaimableBytes;
        }
        return false;
    };
    std::stable_sort(groups.begin(), groups.end(), before);
    return groups;
}

}  // namespace vlx
