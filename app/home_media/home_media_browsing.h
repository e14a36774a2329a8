#pragma once

#include "app/db/tables/library_media_items.h"
#include "app/home_media/picture_routes.h"
#include "app/home_media/visible_selection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The four kinds of Home media, in the order of the page's kind chips.
const QStringList& homeMediaKinds();
// "Home videos", "Photos", "Music", "Other".
QString homeMediaKindLabel(const QString& kind);
// "video", "photo", "track", else "file".
QString homeMediaNoun(const QString& kind);

enum class HomeMediaSort { name, date, size, folder };
enum class HomeMediaGrouping { none, folder, album, year, month, day };
const std::vector<HomeMediaSort>& homeMediaSorts();
const std::vector<HomeMediaGrouping>& homeMediaGroupings();
QString homeMediaSortLabel(HomeMediaSort sort);
QString homeMediaGroupingLabel(HomeMediaGrouping grouping);
// The stored name of a grouping ("none", "folder", ...) and back; an unknown
// name gives `none`.
QString homeMediaGroupingName(HomeMediaGrouping grouping);
HomeMediaGrouping homeMediaGroupingNamed(const QString& name);

// The folder an item lies in: the directory of its display path, else of its
// file path.
QString homeMediaFolderOf(const LibraryMediaItem& item);
// The item's date: taken, else added.
std::optional<QDateTime> homeMediaDateOf(const LibraryMediaItem& item);

// Whether `a` comes before `b`: by name A to Z, newest date first (undated
// last), largest first, or folder A to Z; ties by name.
bool compareHomeMediaItems(HomeMediaSort sort, const LibraryMediaItem& a, const LibraryMediaItem& b);

// What the page shows of the rows: one kind, only missing files when asked,
// the search, in the chosen order.
struct HomeMediaChoices {
    QString kind = QStringLiteral("HomeVideo");
    QString search;
    HomeMediaSort sort = HomeMediaSort::date;
    bool missingOnly = false;
};
std::vector<LibraryMediaItem> visibleHomeMediaItems(const std::vector<LibraryMediaItem>& rows,
                                                    const HomeMediaChoices& choices);

// One group of the visible items: its fold key, header label (empty for the
// single group without grouping), jump label, its items' positions in the
// visible list and, for folder grouping, the folder.
struct HomeMediaGroupSection {
    QString key;
    QString label;
    QString jumpLabel;
    std::vector<int> items;
    std::optional<QString> folderPath;
};
std::vector<HomeMediaGroupSection> groupHomeMediaItems(const std::vector<LibraryMediaItem>& visible,
                                                       HomeMediaGrouping grouping);

// The first letter A-Z of the trimmed, upper-cased label, or "#" when a digit
// comes first or neither occurs.
QString jumpLabelOf(const QString& label);

struct HomeMediaJumpEntry {
    QString label;
    int group = 0;
};
// One entry per new jump label in group order; empty when three or more
// labels neither never decrease nor never increase.
std::vector<HomeMediaJumpEntry> homeMediaJumpIndex(const std::vector<HomeMediaGroupSection>& groups);

// Which entries a jump bar with room for `slots` shows: all when they fit,
// else `slots` picked evenly with the first and the last always there (one
// slot shows the first entry).
std::vector<int> jumpBarEntriesShown(int entries, int slots);

// "1 photo", "12 videos", "0 files".
QString homeMediaCountText(int count, const QString& kind);
// "Showing 3 home videos in 2 folders", "Showing 12 photos", "Showing 1 music file".
QString homeMediaSummary(const QString& kind, int shown, int folders);
// What the content says when it has no item to show.
QString homeMediaEmptyText(const QString& kind, bool kindHasRows, bool missingOnly, const QString& search);

// The selected items by file path. Paths that leave the view stay selected
// but are not counted. The count of selected items among the shown ones is
// recounted (`recountSelectedShown`) after every change, so reading it walks
// nothing.
class HomeMediaSelection {
public:
    void setVisible(QSet<QString> visible);
    bool isSelected(const QString& path) const { return items_.selected.contains(path); }
    void toggle(const QString& path);
    // All visible selected: deselects the visible ones; else selects them all.
    void toggleAll();
    void clear();
    int visibleCount() const { return static_cast<int>(items_.selectedShownCount); }
    // The visible selected paths in the order of `shown`.
    QStringList selectedVisible(const QStringList& shown) const;

private:
    VisibleSelection items_;
};

}  // namespace vlx
