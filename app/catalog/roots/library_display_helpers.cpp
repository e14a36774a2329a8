#include "app/catalog/roots/library_display_helpers.h"

#include "app/catalog/names/path_text.h"

#include <algorithm>

namespace vlx {
namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The day an item shows: the one it was taken, else the one it was added.
std::optional<QDateTime> itemDate(const LibraryMediaItem& item) {
    return item.dateTaken ? item.dateTaken : item.addedAt;
}

bool containsLower(const std::optional<QString>& field, const QString& query) {
    return field && field->toLower().contains(query);
}

bool matchesSearch(const LibraryMediaItem& item, const QString& query) {
    if (item.fileName.toLower().contains(query) || item.filePath.toLower().contains(query)) return true;
    if (containsLower(item.title, query) || containsLower(item.album, query) || containsLower(item.artist, query) ||
        containsLower(item.genre, query)) {
        return true;
    }
    if (item.extension.toLower().contains(query) || containsLower(item.resolution, query)) return true;
    const std::optional<QDateTime> date = itemDate(item);
    return date && formatYmd(date->toLocalTime().date()).contains(query);
}

}  // namespace

QString formatShortDate(const std::optional<QDate>& date) {
    if (!date || !date->isValid()) return QStringLiteral("—");
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(kShortMonths[date->month() - 1]))
        .arg(date->day())
        .arg(date->year());
}

QString formatYmd(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString filterChipLabel(const QString& label, std::optional<int> count) {
    return count ? QStringLiteral("%1 (%2)").arg(label).arg(*count) : label;
}

QString displayNameOrFileStem(const LibraryMediaItem& item) {
    const QString title = item.title.value_or(QString()).trimmed();
    return title.isEmpty() ? withoutExtension(item.fileName) : title;
}

HomeMediaSortKey homeMediaSortKey(const LibraryMediaItem& item) {
    return {displayNameOrFileStem(item).toLower(), itemDate(item)};
}

std::vector<LibraryMediaItem> filterHomeMediaItems(const std::vector<LibraryMediaItem>& items,
                                                   const HomeMediaFilter& filter, const HomeMediaOrder& order) {
    const QString query = filter.search.trimmed().toLower();
    struct Kept {
        HomeMediaSortKey key;
        const LibraryMediaItem* item;
    };
    std::vector<Kept> kept;
    for (const LibraryMediaItem& item : items) {
        if (item.mediaType != filter.mediaKind) continue;
        if (filter.missingOnly && !item.isMissing) continue;
        if (!query.isEmpty() && !matchesSearch(item, query)) continue;
        kept.push_back({homeMediaSortKey(item), &item});
    }
    std::stable_sort(kept.begin(), kept.end(), [&](const Kept& a, const Kept& b) { return order(a.key, b.key); });
    std::vector<LibraryMediaItem> shown;
    shown.reserve(kept.size());
    for (const Kept& entry : kept) shown.push_back(*entry.item);
    return shown;
}

}  // namespace vlx
