#pragma once

#include "app/db/tables/library_media_items.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// Small pieces of library presentation that the screens of several features
// share, each with its exact text.

// "Mar 14, 2026"; the dash (U+2014) for no date.
QString formatShortDate(const std::optional<QDate>& date);

// "2026-03-14".
QString formatYmd(const QDate& date);

// A filter chip's text: the label, then " (<count>)" when a count is given.
QString filterChipLabel(const QString& label, std::optional<int> count);

// What a Home media item is called: its title when it has one, else its file
// name without the extension.
QString displayNameOrFileStem(const LibraryMediaItem& item);

// What the Home media views sort by: the name in lower case and the date the
// item was taken, else the date it was added.
struct HomeMediaSortKey {
    QString name;
    std::optional<QDateTime> date;
};
HomeMediaSortKey homeMediaSortKey(const LibraryMediaItem& item);
// The view's current order: whether `a` comes before `b`.
using HomeMediaOrder = std::function<bool(const HomeMediaSortKey& a, const HomeMediaSortKey& b)>;

// What a Home media view shows: one media kind ("Image", "HomeVideo", ...),
// optionally only the missing items, and a search text.
struct HomeMediaFilter {
    QString mediaKind;
    bool missingOnly = false;
    QString search;
};

// The items the view shows, in its order. The search (trimmed, any letter
// case) looks in the file name, path, title, album, artist, genre, extension,
// resolution and the date ("2021-03" finds March 2021) taken, else added.
std::vector<LibraryMediaItem> filterHomeMediaItems(const std::vector<LibraryMediaItem>& items,
                                                   const HomeMediaFilter& filter, const HomeMediaOrder& order);

}  // namespace vlx
