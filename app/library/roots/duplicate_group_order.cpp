#include "app/library/roots/duplicate_group_order.h"

#include <algorithm>

namespace vlx {
namespace {

bool nameBefore(const DuplicateGroup& a, const DuplicateGroup& b) {
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

}  // namespace

QString toString(DupSortMode mode) {
    switch (mode) {
        case DupSortMode::reclaimable:
            return QStringLiteral("DupSortMode.reclaimable");
        case DupSortMode::name:
            return QStringLiteral("DupSortMode.name");
        case DupSortMode::fileCount:
            return QStringLiteral("DupSortMode.fileCount");
    }
    return {};
}

std::vector<DuplicateGroup> sortDuplicateGroups(std::vector<DuplicateGroup> groups, DupSortMode mode) {
    const auto before = [mode](const DuplicateGroup& a, const DuplicateGroup& b) {
        switch (mode) {
            case DupSortMode::reclaimable:
                if (a.reclaimableBytes != b.reclaimableBytes) return a.reclaimableBytes > b.reclaimableBytes;
                return nameBefore(a, b);
            case DupSortMode::name:
                return nameBefore(a, b);
            case DupSortMode::fileCount:
                if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
                return a.reclaimableBytes > b.reclaimableBytes;
        }
        return false;
    };
    std::stable_sort(groups.begin(), groups.end(), before);
    return groups;
}

}  // namespace vlx
