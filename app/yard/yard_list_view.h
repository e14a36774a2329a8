#pragma once

#include "app/db/tables/media_items.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The Switching Yard list's filter: search text, type, status group, sort key
// ("oldname", "newname" or "status") and direction.
struct YardListFilter {
    QString search;
    QString type = QStringLiteral("All");
    QString status = QStringLiteral("All");
    QString sortKey = QStringLiteral("oldname");
    bool ascending = true;
    bool operator==(const YardListFilter&) const = default;
};

// The filter showing every type and status with no search, in the same order.
YardListFilter resetYardListFilter(YardListFilter filter);

// Type exactly, status by its group ("Ready", "Review", "Error", "No Action",
// "Duplicate"; any other value lets every status through), and the search in
// the file name or else the proposed name, letter case ignored.
bool itemPassesYardFilter(const YardListFilter& filter, const MediaItem& item);

// The items the list shows, in display order.
std::vector<MediaItem> yardShownItems(std::vector<MediaItem> items, const YardListFilter& filter);

// The selection reduced to the items still shown; the selection itself when
// every selected item is still shown, so watchers see no change.
QSet<qint64> visibleSelection(const QSet<qint64>& selection, const std::vector<MediaItem>& visible);

// The place, from 1, of each waiting or in-flight item among them in the
// given order; other items have none.
QHash<qint64, int> queuePositions(const std::vector<MediaItem>& items);
// "<text> <position> of <total>", or the text alone when there is no position
// or only one item.
QString queuePositionLabel(const QString& text, std::optional<int> position, int total);

}  // namespace vlx
