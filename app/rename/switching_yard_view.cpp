/*
 * Ranks, filters and sorts the rows of a list and trims the selection to match. visibleMediaItems
 * first drops the items the filter rejects, then sorts the rest, using the status rank when that
 * is the sort key; visibleSelection takes a list of shown items and keeps the selected ids found
 * in it.
 */
#include "app/rename/switching_yard_view.h"

#include <algorithm>

namespace vlx {

int switchingYardStatusRank(const QString& status) {
    if (status.contains(QLatin1String("Error")) || status.contains(QLatin1String("Conflict"))) {
        // "Version Conflict" has its own place below the duplicates.
        if (status != QLatin1String("Version Conflict")) return 0;
    }
    if (status == QLatin1String("Duplicate")) return 1;
    if (status == QLatin1String("Version Conflict")) return 2;
    if (status == QLatin1String("Ambiguous")) return 3;
    if (status == QLatin1String("Review")) return 4;
    if (status.contains(QLatin1String("Ready"))) return 5;
    if (status == QLatin1String("No Action")) return 6;
    return 7;
}

bool matchesSwitchingYardFilter(const SwitchingYardFilter& filter, const MediaItem& item) {
    if (filter.type != QLatin1String("All") && filter.type != item.type) return false;
    const QString& status = item.status;
    const QString& family = filter.statusFamily;
    const auto has = [&status](const char* word) { return status.contains(QLatin1String(word)); };
    // Stays true for "All" and for a family not named below. Families can overlap: "Version
    // Conflict" is shown under both "Error" and "Duplicate".
    bool statusMatches = true;
    if (family == QLatin1String("Ready")) {
        statusMatches = has("Ready");
    } else if (family == QLatin1String("Review")) {
        statusMatches = has("Review") || has("Ambiguous");
    } else if (family == QLatin1String("Error")) {
        statusMatches = has("Error") || has("Conflict");
    } else if (family == QLatin1String("No Action")) {
        statusMatches = has("No Action");
    } else if (family == QLatin1String("Duplicate")) {
        statusMatches = has("Duplicate") || has("Version Conflict");
    }
    if (!statusMatches) return false;
    if (filter.search.isEmpty()) return true;
    const QString needle = filter.search.toLower();
    if (item.fileName.toLower().contains(needle)) return true;
    // An item without a new name can only match by its file name.
    return item.newName && item.newName->toLower().contains(needle);
}

std::vector<MediaItem> visibleMediaItems(std::vector<MediaItem> items, const SwitchingYardFilter& filter) {
    std::erase_if(items, [&](const MediaItem& item) { return !matchesSwitchingYardFilter(filter, item); });
    const auto less = [&filter](const MediaItem& a, const MediaItem& b) {
        if (filter.sortKey == QLatin1String("newname")) {
            // A missing new name counts as empty text and so comes first when ascending.
            return a.newName.value_or(QString()).toLower() < b.newName.value_or(QString()).toLower();
        }
        if (filter.sortKey == QLatin1String("status")) {
            return switchingYardStatusRank(a.status) < switchingYardStatusRank(b.status);
        }
        return a.fileName.toLower() < b.fileName.toLower();
    };
    // Descending order swaps the arguments instead of reversing the result, so items that compare
    // equal keep their incoming order in both directions.
    std::stable_sort(items.begin(), items.end(), [&](const MediaItem& a, const MediaItem& b) {
        return filter.ascending ? less(a, b) : less(b, a);
    });
    return items;
}

QSet<qint64> visibleSelection(const QSet<qint64>& selection, const std::vector<MediaItem>& visible) {
    if (selection.isEmpty()) return selection;
    QSet<qint64> shown;
    for (const MediaItem& item : visible) {
        if (selection.contains(item.id)) shown.insert(item.id);
    }
    // shown holds only ids from the selection, so equal sizes mean equal sets.
    return shown.size() == selection.size() ? selection : shown;
}

}  // namespace vlx
