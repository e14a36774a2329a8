#include "app/rename/yard/yard_list_view.h"

#include "app/rename/yard/media_item_status.h"

#include <algorithm>

namespace vlx {

YardListFilter resetYardListFilter(YardListFilter filter) {
    filter.search.clear();
    filter.type = QStringLiteral("All");
    filter.status = QStringLiteral("All");
    return filter;
}

bool itemPassesYardFilter(const YardListFilter& filter, const MediaItem& item) {
    if (filter.type != QLatin1String("All") && filter.type != item.type) return false;
    const QString& status = item.status;
    const QString& group = filter.status;
    const auto has = [&status](const char* word) { return status.contains(QLatin1String(word)); };
    using namespace yard_status;
    bool statusMatches = true;
    if (group == QLatin1String(Ready)) {
        statusMatches = has(Ready);
    } else if (group == QLatin1String(Review)) {
        statusMatches = has(Review) || has(Ambiguous);
    } else if (group == QLatin1String(Error)) {
        statusMatches = has(Error) || has(Conflict);
    } else if (group == QLatin1String(NoAction)) {
        statusMatches = has(NoAction);
    } else if (group == QLatin1String(Duplicate)) {
        statusMatches = has(Duplicate) || has(VersionConflict);
    }
    if (!statusMatches) return false;
    if (filter.search.isEmpty()) return true;
    const QString needle = filter.search.toLower();
    if (item.fileName.toLower().contains(needle)) return true;
    return item.newName && item.newName->toLower().contains(needle);
}

std::vector<MediaItem> yardShownItems(std::vector<MediaItem> items, const YardListFilter& filter) {
    std::erase_if(items, [&](const MediaItem& item) { return !itemPassesYardFilter(filter, item); });
    const auto less = [&filter](const MediaItem& a, const MediaItem& b) {
        if (filter.sortKey == QLatin1String("newname")) {
            return a.newName.value_or(QString()).toLower() < b.newName.value_or(QString()).toLower();
        }
        if (filter.sortKey == QLatin1String("status")) {
            return statusSortRank(a.status) < statusSortRank(b.status);
        }
        return a.fileName.toLower() < b.fileName.toLower();
    };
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
    return shown.size() == selection.size() ? selection : shown;
}

QHash<qint64, int> queuePositions(const std::vector<MediaItem>& items) {
    QHash<qint64, int> positions;
    int next = 1;
    for (const MediaItem& item : items) {
        if (item.status == QLatin1String(yard_status::Pending) ||
            item.status == QLatin1String(yard_status::Processing)) {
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
