/*
 * Turns a plain vector of items and a filter into what the list shows, with no state kept between
 * calls. yardShownItems drops the rows that itemPassesYardFilter rejects and sorts the rest, and
 * visibleSelection can then narrow a selection to such a result. Queue places ignore the filter:
 * they follow the order of the vector passed in, and queuePositionLabel turns one of them into
 * text.
 */
#include "app/yard/yard_list_view.h"

#include "app/yard/media_item_status.h"

#include <algorithm>

namespace vlx {

namespace {

// The statuses a group of the status filter shows; nothing for a value that
// names no group.
std::vector<YardStatus> statusGroupMembers(YardStatus group) {
    // The groups overlap: VersionConflict belongs to both Error and Duplicate, so such an item
    // shows up under either filter. A status such as Pending heads no group and gives an empty
    // list, which inStatusGroup takes as no restriction.
    switch (group) {
        case YardStatus::Ready:
            return {YardStatus::Ready, YardStatus::LocalReady};
        case YardStatus::Review:
            return {YardStatus::Review, YardStatus::Ambiguous};
        case YardStatus::Error:
            return {YardStatus::Error, YardStatus::Conflict, YardStatus::VersionConflict};
        case YardStatus::NoAction:
            return {YardStatus::NoAction};
        case YardStatus::Duplicate:
            return {YardStatus::Duplicate, YardStatus::VersionConflict};
        default:
            return {};
    }
}

// A value that names no group shows every status.
bool inStatusGroup(const StoredYardStatus& status, YardStatus group) {
    const std::vector<YardStatus> members = statusGroupMembers(group);
    if (members.empty()) return true;
    return std::ranges::any_of(members, [&status](YardStatus member) { return statusNames(status, member); });
}

}  // namespace

YardListFilter resetYardListFilter(YardListFilter filter) {
    filter.search.clear();
    filter.type = QStringLiteral("All");
    filter.status = QStringLiteral("All");
    return filter;
}

bool itemPassesYardFilter(const YardListFilter& filter, const MediaItem& item) {
    if (filter.type != QLatin1String("All") && StoredYardItemType::fromText(filter.type) != item.type) return false;
    const bool statusMatches = inStatusGroup(item.status, wordValue<YardStatus>(filter.status));
    if (!statusMatches) return false;
    if (filter.search.isEmpty()) return true;
    const QString needle = filter.search.toLower();
    if (item.fileName.toLower().contains(needle)) return true;
    // An item without a proposed name can match by its file name alone.
    return item.newName && item.newName->toLower().contains(needle);
}

std::vector<MediaItem> yardShownItems(std::vector<MediaItem> items, const YardListFilter& filter) {
    std::erase_if(items, [&](const MediaItem& item) { return !itemPassesYardFilter(filter, item); });
    const auto less = [&filter](const MediaItem& a, const MediaItem& b) {
        // A missing new name compares as an empty string, so those items come first when
        // ascending. Any key other than the two tested here sorts by file name.
        if (filter.sortKey == QLatin1String("newname")) {
            return a.newName.value_or(QString()).toLower() < b.newName.value_or(QString()).toLower();
        }
        if (filter.sortKey == QLatin1String("status")) {
            return statusSortRank(a.status) < statusSortRank(b.status);
        }
        return a.fileName.toLower() < b.fileName.toLower();
    };
    std::stable_sort(items.begin(), items.end(), [&](const MediaItem& a, const MediaItem& b) {
        // Descending swaps the arguments instead of negating the result. A negated comparison
        // would call two equal items less than each other, which the sort does not allow. With the
        // swap, ties keep their incoming order in both directions.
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
    // The shown ids are a subset of the selection, so equal sizes mean equal sets. Selecting 3 and
    // 7 with only 7 and 9 visible gives 7.
    return shown.size() == selection.size() ? selection : shown;
}

QHash<qint64, int> queuePositions(const std::vector<MediaItem>& items) {
    QHash<qint64, int> positions;
    int next = 1;
    for (const MediaItem& item : items) {
        // The counter advances only for queued items: Ready, Pending, Processing gives the second
        // item 1 and the third 2.
        if (item.status == YardStatus::Pending || item.status == YardStatus::Processing) {
            positions.insert(item.id, next++);
        }
    }
    return positions;
}

QString queuePositionLabel(const QString& text, std::optional<int> position, int total) {
    if (!position || *position < 1 || total <= 1) return text;
    return QStringLiteral("%1 %2 of %3").arg(text).arg(*position).arg(total);
}

}  // namespace vlx
