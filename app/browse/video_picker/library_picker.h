#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The library's readable videos as a multi-select list grouped by show and
// season, films and home videos each in a group of their own: the source
// picker of subtitle generation. The dialog that holds the picker owns its state.

enum class LibraryPickerItemKind { episode, movie, home };

// "episode", "movie" or "home".
QString pickerKindName(LibraryPickerItemKind kind);

// One selectable video.
struct LibraryPickerItem {
    qint64 id = 0;  // row id in library_episodes, library_movies or library_media_items
    LibraryPickerItemKind kind = LibraryPickerItemKind::episode;
    QString label;
    QString path;
    QString group;  // the show group of an episode, "Movies" for a film, "Home videos" for a home video
    std::optional<int> season;
    std::optional<int> episode;

    // The kind's name, ":" and the id ("episode:17", "movie:4").
    QString key() const;

    friend bool operator==(const LibraryPickerItem&, const LibraryPickerItem&) = default;
};

// One line of the list.
struct LibraryPickerRow {
    enum class Shape { groupHeader, seasonHeader, item };

    Shape shape = Shape::item;
    QString group;      // the group the row belongs to (every shape)
    QString text;       // group label, or "Season <n>" / "Unknown season"
    QString seasonKey;  // "<group label>#season<n>" for a season header
    QStringList keys;   // a header's item keys
    LibraryPickerItem item;  // an item row's video
};

// Keys in the order they were added, each once.
class PickerSelection {
public:
    bool contains(const QString& key) const { return keys_.contains(key); }
    void add(const QString& key);
    void remove(const QString& key);
    void clear();
    bool isEmpty() const { return order_.isEmpty(); }
    const QStringList& keys() const { return order_; }

private:
    QStringList order_;
    QSet<QString> keys_;
};

// What the picker keeps between builds. Items are never removed from the
// index, so keys selected before a search narrowed the list still resolve.
struct LibraryPickerState {
    PickerSelection selection;
    QHash<QString, LibraryPickerItem> itemIndex;
    QString query;  // trimmed, in lower case
    bool hideSubtitled = false;
    QSet<QString> collapsed;  // group labels and season keys
    QSet<QString> seenFolders;  // lower-cased show folders met so far
    QStringList newFolders;     // show folders met for the first time, not looked up yet
    QHash<QString, QString> folderNames;  // lower-cased show folder -> name as stored on disk

    void setQuery(const QString& text);
    void toggleCollapsed(const QString& labelOrSeasonKey);
};

// The last segment of the path, or `fileName` (surrounding white space cut)
// when it equals that segment ignoring letter case (the name the library
// stored wins over the path's).
QString basenameWithPreferredCase(const QString& path, const QString& fileName);

// "S01E02" when both numbers are there, each with at least two digits.
std::optional<QString> pickerEpisodeCode(const std::optional<int>& season, const std::optional<int>& episode);

// The videos that pass the filters (present, readable, without a subtitle
// when those are hidden, matching the search): episodes in list order, then
// films, then the home videos among `homeMedia` (present; their rows record
// neither a subtitle nor a check of the file, so those filters pass them).
// Show folders met for the first time are recorded and, when there are any,
// handed to `lookUpFolderNames` and forgotten from `newFolders`.
std::vector<LibraryPickerItem> collectPickerItems(LibraryPickerState& state,
                                                  const std::vector<LibraryEpisode>& episodes,
                                                  const std::vector<LibraryMovie>& movies,
                                                  const std::vector<LibraryMediaItem>& homeMedia,
                                                  const std::function<void(const QStringList&)>& lookUpFolderNames);

// The rows in display order: show groups by label (ignoring case), each with
// its seasons ascending and their episodes by number, then "Movies" with the
// films by label, then "Home videos" by label. Collapsed groups and seasons
// keep their header only.
std::vector<LibraryPickerRow> buildPickerRows(const LibraryPickerState& state,
                                              const std::vector<LibraryPickerItem>& items);

// Present rows whose integrity status is neither "OK" nor "Unknown".
int countUnreadableLibraryFiles(const std::vector<LibraryEpisode>& episodes, const std::vector<LibraryMovie>& movies);

// The selected items in the order they were selected; keys the index does
// not know are skipped.
std::vector<LibraryPickerItem> selectedPickerItems(const LibraryPickerState& state);

// "1 file is not listed because it will not open. …" and the plural; empty
// for 0.
QString unreadableFilesNote(int count);

}  // namespace vlx
