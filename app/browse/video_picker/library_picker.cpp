/*
 * Turns the library's episode, film and home media lists into picker items, and those items into
 * the flat rows of a grouped list. collectPickerItems filters, labels and groups; buildPickerRows
 * then arranges its result under headers and leaves out the children of folded ones. Both use one
 * LibraryPickerState, and collecting also writes to it: listed items by key, and show folders met
 * for the first time. The selection holds keys alone, so selectedPickerItems can still return an
 * item that the current search hides, if it was collected earlier.
 */
#include "app/browse/video_picker/library_picker.h"

#include "app/catalog/names/show_folders.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/count_text.h"
#include "app/core/optional_text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vlx {

namespace {

// These names are both the header text and the key under which the group's folding is stored.
const QString kMoviesGroup = QStringLiteral("Movies");
const QString kHomeVideosGroup = QStringLiteral("Home videos");
const QString kUngrouped = QStringLiteral("Ungrouped");

// "Unknown" passes like "OK"; every other status counts as unreadable.
bool isReadable(const QString& integrityStatus) {
    return integrityStatus == u"OK" || integrityStatus == u"Unknown";
}

// A video the picker may list at all, whatever the search says.
template <class Row>
bool isListable(const Row& row, bool hideSubtitled) {
    return !row.isMissing && isReadable(row.integrityStatus) && !(hideSubtitled && row.subtitlePath.has_value());
}

// The show's name wins, then the folder above the season folder, then "Ungrouped". A folder goes
// by its name in folderNames once there is one, and by its last path segment until then, so an
// episode's group can change between two collections.
QString episodeGroup(LibraryPickerState& state, const LibraryEpisode& episode) {
    const QString showName = trimmedOrEmpty(episode.showName);
    if (!showName.isEmpty()) return showName;
    const std::optional<QString> folder = showFolderAboveSeason(episode.filePath);
    if (!folder) return kUngrouped;
    // Lower case makes two spellings of one folder that differ only in case count as the same
    // folder.
    const QString folderKey = folder->toLower();
    // seenFolders keeps the folder after newFolders has been handed over, so a later collection
    // does not queue it again.
    if (!state.seenFolders.contains(folderKey)) {
        state.seenFolders.insert(folderKey);
        state.newFolders.append(*folder);
    }
    const auto named = state.folderNames.constFind(folderKey);
    return named != state.folderNames.cend() ? *named : lastSegmentOfPath(*folder).trimmed();
}

// The query must already be in lower case, as setQuery leaves it, since only the searched text is
// lowered here.
bool matchesQuery(const QString& query, const QString& searchText) {
    return query.isEmpty() || searchText.toLower().contains(query);
}

void sortByLabel(std::vector<LibraryPickerItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const LibraryPickerItem& a, const LibraryPickerItem& b) {
        return a.label.toLower() < b.label.toLower();
    });
}

QStringList keysOf(const std::vector<LibraryPickerItem>& items) {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(items.size()));
    for (const LibraryPickerItem& item : items) keys.append(item.key());
    return keys;
}

LibraryPickerRow headerRow(LibraryPickerRow::Shape shape, const QString& group, const QString& text,
                           QStringList keys) {
    LibraryPickerRow row;
    row.shape = shape;
    row.group = group;
    row.text = text;
    row.keys = std::move(keys);
    return row;
}

LibraryPickerRow itemRow(const LibraryPickerItem& item) {
    LibraryPickerRow row;
    row.shape = LibraryPickerRow::Shape::item;
    row.group = item.group;
    row.item = item;
    return row;
}

}  // namespace

QString pickerKindName(LibraryPickerItemKind kind) {
    switch (kind) {
        case LibraryPickerItemKind::episode:
            return QStringLiteral("episode");
        case LibraryPickerItemKind::movie:
            return QStringLiteral("movie");
        case LibraryPickerItemKind::home:
            return QStringLiteral("home");
    }
    // Reached only by a value outside the enumerators; each named kind has returned above.
    return QStringLiteral("movie");
}

// The kind is part of the key because ids come from separate lists: "episode:7" and "movie:7" are
// different items.
QString LibraryPickerItem::key() const {
    return pickerKindName(kind) + u':' + QString::number(id);
}

// The set answers lookups and the list keeps the order of adding, so both must change together.
// Adding a key again leaves it in its first place.
void PickerSelection::add(const QString& key) {
    if (keys_.contains(key)) return;
    keys_.insert(key);
    order_.append(key);
}

void PickerSelection::remove(const QString& key) {
    if (keys_.remove(key)) order_.removeOne(key);
}

void PickerSelection::clear() {
    keys_.clear();
    order_.clear();
}

void LibraryPickerState::setQuery(const QString& text) {
    query = text.trimmed().toLower();
}

void LibraryPickerState::toggleCollapsed(const QString& labelOrSeasonKey) {
    // remove returns false when the key was not there, and only then is it inserted, so each call
    // flips the state.
    if (!collapsed.remove(labelOrSeasonKey)) collapsed.insert(labelOrSeasonKey);
}

// The stored name is used only when it differs from the path's last segment in case alone:
// "show.mkv" with a stored "Show.mkv" gives "Show.mkv", while a stored "Other.mkv" gives
// "show.mkv".
QString basenameWithPreferredCase(const QString& path, const QString& fileName) {
    const QString segment = lastSegmentOfPath(path);
    const QString stored = fileName.trimmed();
    return !stored.isEmpty() && segment.compare(stored, Qt::CaseInsensitive) == 0 ? stored : segment;
}

std::optional<QString> pickerEpisodeCode(const std::optional<int>& season, const std::optional<int>& episode) {
    if (!season || !episode) return std::nullopt;
    // Two digits are a minimum: season 1, episode 5 gives "S01E05", and episode 120 gives "E120"
    // in full.
    return QStringLiteral("S%1E%2").arg(*season, 2, 10, QLatin1Char('0')).arg(*episode, 2, 10, QLatin1Char('0'));
}

// The result holds episodes, then films, then home videos, each in the order of its source list.
// Sorting is left to buildPickerRows.
std::vector<LibraryPickerItem> collectPickerItems(LibraryPickerState& state,
                                                  const std::vector<LibraryEpisode>& episodes,
                                                  const std::vector<LibraryMovie>& movies,
                                                  const std::vector<LibraryMediaItem>& homeMedia,
                                                  const std::function<void(const QStringList&)>& lookUpFolderNames) {
    std::vector<LibraryPickerItem> items;
    for (const LibraryEpisode& episode : episodes) {
        if (!isListable(episode, state.hideSubtitled)) continue;
        LibraryPickerItem item;
        item.id = episode.id;
        item.kind = LibraryPickerItemKind::episode;
        item.path = episode.filePath;
        item.group = episodeGroup(state, episode);
        item.season = episode.season ? std::optional<int>(int(*episode.season)) : std::nullopt;
        item.episode = episode.episode ? std::optional<int>(int(*episode.episode)) : std::nullopt;
        const std::optional<QString> code = pickerEpisodeCode(item.season, item.episode);
        const QString title = trimmedOrEmpty(episode.episodeTitle);
        if (!code) {
            // Without both numbers the file's name is the label, even if the episode has a title.
            item.label = basenameWithPreferredCase(episode.filePath, episode.fileName);
        } else {
            item.label = title.isEmpty() ? *code : *code + QStringLiteral(" · ") + title;
        }
        // The group is searched too, so typing a show's name finds its episodes whatever their
        // titles are.
        if (!matchesQuery(state.query, item.group + u' ' + item.label + u' ' + episode.fileName)) continue;
        items.push_back(std::move(item));
    }
    // A film or a home video is listed by its title, or its file's name without one.
    const auto addTitled = [&](LibraryPickerItemKind kind, qint64 id, const QString& path, const QString& group,
                               const std::optional<QString>& title, const QString& fileName) {
        LibraryPickerItem item;
        item.id = id;
        item.kind = kind;
        item.path = path;
        item.group = group;
        item.label = trimmedOrEmpty(title);
        if (item.label.isEmpty()) item.label = basenameWithPreferredCase(path, fileName);
        // Unlike for episodes, the group name is not searched, so typing "movies" does not bring
        // up every film.
        if (matchesQuery(state.query, item.label + u' ' + fileName)) items.push_back(std::move(item));
    };
    for (const LibraryMovie& movie : movies) {
        if (!isListable(movie, state.hideSubtitled)) continue;
        addTitled(LibraryPickerItemKind::movie, movie.id, movie.filePath, kMoviesGroup, movie.title, movie.fileName);
    }
    for (const LibraryMediaItem& media : homeMedia) {
        // Home media is held back only when missing or of another type; the readability and
        // subtitle filters do not apply to it.
        if (media.isMissing || media.mediaType != u"HomeVideo") continue;
        addTitled(LibraryPickerItemKind::home, media.id, media.filePath, kHomeVideosGroup, media.title,
                  media.fileName);
    }
    // Items are added or replaced, and nothing is taken out here. An item selected under an
    // earlier search can thus still be found by its key.
    for (const LibraryPickerItem& item : items) state.itemIndex.insert(item.key(), item);
    if (!state.newFolders.isEmpty()) {
        // The list is emptied before the callback runs, so code called from it does not meet the
        // same folders again in newFolders.
        const QStringList folders = std::exchange(state.newFolders, {});
        if (lookUpFolderNames) lookUpFolderNames(folders);
    }
    return items;
}

// Expects the items as collectPickerItems returns them. Show groups come first, sorted by name,
// then films, then home videos; a group without items gets no header.
std::vector<LibraryPickerRow> buildPickerRows(const LibraryPickerState& state,
                                              const std::vector<LibraryPickerItem>& items) {
    std::vector<LibraryPickerItem> films;
    std::vector<LibraryPickerItem> homeVideos;
    // Groups in the order first met, then sorted by label ignoring case.
    QStringList groupOrder;
    // A QHash has no dependable order, so groupOrder carries the order of the groups.
    QHash<QString, std::vector<LibraryPickerItem>> groups;
    for (const LibraryPickerItem& item : items) {
        if (item.kind == LibraryPickerItemKind::movie) {
            films.push_back(item);
            continue;
        }
        if (item.kind == LibraryPickerItemKind::home) {
            homeVideos.push_back(item);
            continue;
        }
        auto found = groups.find(item.group);
        if (found == groups.end()) {
            groupOrder.append(item.group);
            found = groups.insert(item.group, {});
        }
        found->push_back(item);
    }
    std::stable_sort(groupOrder.begin(), groupOrder.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });

    std::vector<LibraryPickerRow> rows;
    for (const QString& group : std::as_const(groupOrder)) {
        const std::vector<LibraryPickerItem>& episodes = groups[group];
        rows.push_back(headerRow(LibraryPickerRow::Shape::groupHeader, group, group, keysOf(episodes)));
        // The header already holds the keys of the whole group, so its counter and link cover the
        // episodes that folding hides.
        if (state.collapsed.contains(group)) continue;
        // The map walks seasons in ascending order. An episode without a season is filed under 0,
        // together with any stored as season 0, so "Unknown season" comes before season 1.
        std::map<int, std::vector<LibraryPickerItem>> seasons;
        for (const LibraryPickerItem& episode : episodes) seasons[episode.season.value_or(0)].push_back(episode);
        for (auto& [season, seasonEpisodes] : seasons) {
            // An episode without a number sorts as 0. The stable sort keeps episodes with equal
            // numbers, such as two files of one episode, in their collected order.
            std::stable_sort(seasonEpisodes.begin(), seasonEpisodes.end(),
                             [](const LibraryPickerItem& a, const LibraryPickerItem& b) {
                                 return a.episode.value_or(0) < b.episode.value_or(0);
                             });
            const QString text = season == 0 ? QStringLiteral("Unknown season") : QStringLiteral("Season %1").arg(season);
            LibraryPickerRow header =
                headerRow(LibraryPickerRow::Shape::seasonHeader, group, text, keysOf(seasonEpisodes));
            // The group is part of the key so that folding season 2 of one show leaves season 2 of
            // another open, for instance "Harbour#season2" and "Meadow#season2".
            header.seasonKey = group + QStringLiteral("#season") + QString::number(season);
            // Must be read before the header is moved into rows, since its seasonKey can no longer
            // be relied on after that.
            const bool open = !state.collapsed.contains(header.seasonKey);
            rows.push_back(std::move(header));
            if (!open) continue;
            for (const LibraryPickerItem& episode : seasonEpisodes) rows.push_back(itemRow(episode));
        }
    }
    if (!films.empty()) {
        // The keys are taken before the films are sorted by label, so they stand in collected
        // order, not in the order shown.
        rows.push_back(headerRow(LibraryPickerRow::Shape::groupHeader, kMoviesGroup, kMoviesGroup, keysOf(films)));
        if (!state.collapsed.contains(kMoviesGroup)) {
            sortByLabel(films);
            for (const LibraryPickerItem& film : films) rows.push_back(itemRow(film));
        }
    }
    if (!homeVideos.empty()) {
        rows.push_back(
            headerRow(LibraryPickerRow::Shape::groupHeader, kHomeVideosGroup, kHomeVideosGroup, keysOf(homeVideos)));
        if (!state.collapsed.contains(kHomeVideosGroup)) {
            sortByLabel(homeVideos);
            for (const LibraryPickerItem& video : homeVideos) rows.push_back(itemRow(video));
        }
    }
    return rows;
}

// Missing files are left out, as the picker would not list them in any case. Home media is not
// counted because its readability is not checked when collecting.
int countUnreadableLibraryFiles(const std::vector<LibraryEpisode>& episodes, const std::vector<LibraryMovie>& movies) {
    const auto unreadable = [](const auto& row) { return !row.isMissing && !isReadable(row.integrityStatus); };
    return static_cast<int>(std::count_if(episodes.begin(), episodes.end(), unreadable) +
                            std::count_if(movies.begin(), movies.end(), unreadable));
}

// Follows the order of selection.keys() and passes over a key that has no entry in the item index.
std::vector<LibraryPickerItem> selectedPickerItems(const LibraryPickerState& state) {
    std::vector<LibraryPickerItem> selected;
    for (const QString& key : state.selection.keys()) {
        const auto found = state.itemIndex.constFind(key);
        if (found != state.itemIndex.cend()) selected.push_back(*found);
    }
    return selected;
}

QString unreadableFilesNote(int count) {
    if (count <= 0) return {};
    const QString tail = QStringLiteral(" Cleanup → Unreadable files has the reason.");
    if (count == 1) return QStringLiteral("1 file is not listed because it will not open.") + tail;
    return QStringLiteral("%1 files are not listed because they will not open.").arg(groupDigits(count)) + tail;
}

}  // namespace vlx
