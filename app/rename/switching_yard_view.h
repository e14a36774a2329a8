#pragma once

#include "app/db/tables/media_items.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

// The Switching Yard list's filter: search text, type, status family, sort key
// ("oldname", "newname" or "status") and direction.
struct SwitchingYardFilter {
    QString search;
    QString type = QStringLiteral("All");
    QString statusFamily = QStringLiteral("All");
    QString sortKey = QStringLiteral("oldname");
    bool ascending = true;
};

// Errors and conflicts first, then duplicates, version conflicts, ambiguous
// matches, reviews, ready items, items with nothing to do, and the rest.
int switchingYardStatusRank(const QString& status);

bool matchesSwitchingYardFilter(const SwitchingYardFilter& filter, const MediaItem& item);

// The items the list shows, in display order.
std::vector<MediaItem> visibleMediaItems(std::vector<MediaItem> items, const SwitchingYardFilter& filter);

// The selection reduced to the items still shown; the selection itself when
// every selected item is still shown, so watchers see no change.
QSet<qint64> visibleSelection(const QSet<qint64>& selection, const std::vector<MediaItem>& visible);

}  // namespace vlx
