#pragma once

#include "app/core/json_fields.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/yard/views/related_files.h"

#include <QString>

#include <functional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The other TV files of an item's folder, grouped by the show their names
// give, the item's own show first; `currentShow` is the show name of the
// item's own file name ("" when it gives none).
struct RelatedSiblingGrouping {
    std::vector<RelatedFilesGroup> groups;
    QString currentShow;
};

// The files of one show name, under its key: the name trimmed, without a
// trailing " - E12", in lower case; "Other" for names that give no show.
struct KeyedSiblingGroup {
    QString key;
    std::vector<MediaItem> items;
};

// Asks the metadata service for the series of a show name. Empty when no
// service may be asked (series look-ups are off).
using SeriesSearch = std::function<Lookup<std::vector<SearchHitRecord>>(const QString& showName)>;
// The search of `proxy` while the setting "use_tvdb" is on, else none.
SeriesSearch seriesSearchOf(VlxProxy& proxy, const SettingsStore& settings);

// The key of a show name (see KeyedSiblingGroup).
QString siblingGroupKey(const QString& showName);

// Groups whose names the service resolves to the same series become one,
// under the first one's key and in group order; the groups that resolved come
// first, then the others in their order. With one group or none, or without a
// search, nothing is asked and nothing changes. A failed search is logged and
// leaves that group alone.
std::vector<KeyedSiblingGroup> mergeGroupsBySeries(std::vector<KeyedSiblingGroup> groups,
                                                   const SeriesSearch& searchSeries);

// Groups `siblings` (the other files of the item's folder) for the dialog:
// only TV files, leaving out those already matched to `matchedName` (Ready
// or Local Ready, with an id, and a first stored candidate whose name is at
// least 90 similar).
RelatedSiblingGrouping groupRelatedSiblings(const MediaItem& item, const std::vector<MediaItem>& siblings,
                                            const QString& matchedName, const SeriesSearch& searchSeries);

// Reads the item with that id and groups the other TV items of its folder; no
// groups when the item is not there. Blocks on the database and the network:
// call it off the UI thread.
RelatedSiblingGrouping relatedSiblingGroups(LibraryDatabase& database, qint64 itemId, const QString& matchedName,
                                            const SeriesSearch& searchSeries);

}  // namespace vlx
